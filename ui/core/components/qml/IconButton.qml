import QtQuick
import Tivora.Components

// A glyph that acts; `label` is what assistive technology announces.
Pressable {
    id: root

    property string icon
    property color color: Theme.inkSecondary
    property string label

    focusRadius: width / 2
    implicitWidth: 36
    implicitHeight: 36
    Accessible.name: label

    Icon {
        anchors.centerIn: parent
        name: root.icon
        color: root.color
    }
}
