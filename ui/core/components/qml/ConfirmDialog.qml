import QtQuick
import QtQuick.Controls.Basic as Controls
import QtQuick.Templates as T

// Asks before a destructive or irreversible action. Only the action button confirms; Cancel,
// Escape and a press outside all cancel. The keyboard starts on Cancel when the action is
// destructive, so Enter alone never confirms it; Tab reaches the action.
Controls.Popup {
    id: root

    property string title
    property string message
    property string confirmLabel: qsTrId("common.confirm")
    property bool destructive: false
    property bool confirming: false

    signal confirmed()
    signal cancelled()

    function confirm() {
        root.confirming = true;
        root.close();
        root.confirmed();
    }

    parent: T.Overlay.overlay
    modal: true
    focus: true
    closePolicy: Controls.Popup.CloseOnEscape | Controls.Popup.CloseOnPressOutside
    padding: Theme.spaceLarge
    width: parent ? Math.min(Theme.dialogWidth, parent.width - 2 * Theme.space) : Theme.dialogWidth
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    onAboutToShow: root.confirming = false
    onOpened: (root.destructive ? cancelButton : actionButton).forceActiveFocus()
    onClosed: {
        if (!root.confirming)
            root.cancelled();
    }

    T.Overlay.modal: Backdrop {}

    background: Rectangle {
        radius: Theme.radiusSheet
        color: Theme.background
    }

    Column {
        width: parent.width
        spacing: Theme.spaceMedium
        Accessible.role: Accessible.Dialog
        Accessible.name: root.title

        TextLabel {
            width: parent.width
            text: root.title
            font.pixelSize: Theme.fontTitle
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
        }

        TextLabel {
            width: parent.width
            text: root.message
            visible: root.message !== ""
            color: Theme.inkSecondary
            wrapMode: Text.Wrap
        }

        Row {
            width: parent.width
            spacing: Theme.spaceMedium
            topPadding: Theme.spaceMedium

            Button {
                id: cancelButton

                objectName: "confirmCancel"
                width: (parent.width - parent.spacing) / 2
                label: qsTrId("common.cancel")
                variant: "outline"
                onClicked: root.close()
            }

            Button {
                id: actionButton

                objectName: "confirmAction"
                width: (parent.width - parent.spacing) / 2
                label: root.confirmLabel
                variant: root.destructive ? "danger-outline" : "primary"
                onClicked: root.confirm()
            }
        }
    }
}
