import QtQuick

// A text link: section actions and the links of sheet headers.
Pressable {
    id: root

    property string label
    property color color: Theme.primary
    property int fontSize: Theme.fontSmall
    property bool strong: false

    focusRadius: Theme.spaceTiny
    opacity: interactive ? 1 : 0.6
    implicitWidth: caption.implicitWidth
    implicitHeight: Math.max(caption.implicitHeight, 32)
    Accessible.name: label

    TextLabel {
        id: caption

        anchors.fill: parent
        text: root.label
        color: root.color
        font.pixelSize: root.fontSize
        font.weight: root.strong ? Font.DemiBold : Font.Normal
        horizontalAlignment: Text.AlignHCenter
    }
}
