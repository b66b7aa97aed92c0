import QtQuick

// A sheet's top row: an optional link at the left, the title, a link (or a spinner) at the right.
Item {
    id: root

    property string title
    property string leadingLabel
    property string trailingLabel
    property bool trailingBusy: false
    property bool trailingEnabled: true
    property bool leadingEnabled: true

    signal leadingClicked()
    signal trailingClicked()

    implicitWidth: 320
    implicitHeight: Theme.controlHeight

    LinkButton {
        id: leading

        objectName: "sheetLeading"
        anchors.left: parent.left
        anchors.leftMargin: Theme.space
        anchors.verticalCenter: parent.verticalCenter
        visible: root.leadingLabel !== ""
        interactive: root.leadingEnabled
        label: root.leadingLabel
        fontSize: Theme.fontBody
        onClicked: root.leadingClicked()
    }

    TextLabel {
        // Centred between links when there is one at the left, else at the left.
        readonly property real side: Math.max(leading.visible ? leading.width : 0, trailing.width, busy.width)
                                     + 2 * Theme.space

        x: leading.visible ? side : Theme.space
        width: root.width - x - side
        height: root.height
        text: root.title
        font.pixelSize: Theme.fontTitle
        font.weight: Font.DemiBold
        horizontalAlignment: leading.visible ? Text.AlignHCenter : Text.AlignLeft
        Accessible.role: Accessible.Heading
        Accessible.name: root.title
    }

    LinkButton {
        id: trailing

        objectName: "sheetTrailing"
        anchors.right: parent.right
        anchors.rightMargin: Theme.space
        anchors.verticalCenter: parent.verticalCenter
        visible: root.trailingLabel !== "" && !root.trailingBusy
        interactive: root.trailingEnabled
        label: root.trailingLabel
        fontSize: Theme.fontBody
        strong: true
        onClicked: root.trailingClicked()
    }

    Spinner {
        id: busy

        anchors.right: parent.right
        anchors.rightMargin: Theme.space
        anchors.verticalCenter: parent.verticalCenter
        width: 24
        height: 24
        visible: root.trailingBusy
    }

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Theme.line
    }
}
