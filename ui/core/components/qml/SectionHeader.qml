import QtQuick

// A section's title with an optional action link at the right.
Item {
    id: root

    property string title
    property string actionLabel
    property var actionHandler: null

    implicitWidth: 280
    implicitHeight: Math.max(titleText.implicitHeight, action.implicitHeight)

    TextLabel {
        id: titleText

        anchors.left: parent.left
        anchors.right: action.visible ? action.left : parent.right
        anchors.rightMargin: action.visible ? Theme.space : 0
        anchors.verticalCenter: parent.verticalCenter
        text: root.title
        font.weight: Font.DemiBold
        Accessible.role: Accessible.Heading
        Accessible.name: root.title
    }

    ActionLink {
        id: action

        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        label: root.actionLabel
        handler: root.actionHandler
    }
}
