import QtQuick

// An on/off switch that does not change itself: pressing reports the value the screen should set.
Pressable {
    id: root

    property bool checked: false
    property bool disabled: false
    property string label

    signal toggled(bool newValue)

    interactive: !disabled
    opacity: disabled ? 0.5 : 1
    focusRadius: height / 2
    implicitWidth: 48
    implicitHeight: 28
    Accessible.role: Accessible.CheckBox
    Accessible.name: label
    Accessible.checkable: true
    Accessible.checked: checked
    onClicked: root.toggled(!root.checked)

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: root.checked ? Theme.primary : Theme.inkTertiary

        Behavior on color {
            ColorAnimation {
                duration: Theme.motion
                easing.type: Easing.InOutQuad
            }
        }
    }

    Item {
        id: knob

        readonly property real inset: 2

        width: root.height - 2 * inset
        height: width
        y: inset
        x: root.checked ? root.width - width - inset : inset

        Behavior on x {
            NumberAnimation {
                duration: Theme.motion
                easing.type: Easing.InOutQuad
            }
        }

        Rectangle {
            anchors.fill: parent
            anchors.topMargin: 1
            anchors.bottomMargin: -1
            radius: width / 2
            color: Theme.shadow
        }

        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: Theme.onDark
        }
    }
}
