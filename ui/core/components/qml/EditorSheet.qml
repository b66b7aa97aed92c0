import QtQuick
import QtQuick.Controls.Basic as Controls
import Tivora.Components

// The editor of a sub-record: Cancel, title and Save over a scrolling form; a spinner while saving.
// Saving does not close the sheet: the screen closes it when the change went through. A record
// that is shown only has no Save at all.
BottomSheet {
    id: root

    property string title
    property bool saving: false
    property bool canSave: true
    property bool savable: true
    default property alias content: body.data

    signal saveRequested()

    maxHeight: SheetLayout.editorMaxHeight(parent ? parent.height : 0)
    naturalHeight: header.height + body.implicitHeight + 2 * Theme.spaceLarge
    // A press beside the form must not throw the typed values away, nor may a save under way
    // be left behind.
    closePolicy: saving ? Controls.Popup.NoAutoClose : Controls.Popup.CloseOnEscape

    SheetHeader {
        id: header

        width: parent.width
        title: root.title
        leadingLabel: qsTrId("common.cancel")
        trailingLabel: root.savable ? qsTrId("common.save") : ""
        trailingBusy: root.saving
        trailingEnabled: root.canSave
        leadingEnabled: !root.saving
        onLeadingClicked: root.close()
        onTrailingClicked: root.saveRequested()
    }

    Flickable {
        y: header.height
        width: parent.width
        height: parent.height - header.height
        contentHeight: body.implicitHeight + 2 * Theme.spaceLarge
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: body

            x: Theme.space
            y: Theme.spaceLarge
            width: parent.width - 2 * Theme.space
            spacing: Theme.space
        }
    }
}
