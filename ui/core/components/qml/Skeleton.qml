import QtQuick

// A grey placeholder block that pulses while a first load runs.
Rectangle {
    id: root

    radius: Theme.radius
    color: Theme.backgroundSecondary
    implicitWidth: 120
    implicitHeight: 16

    SequentialAnimation on opacity {
        running: root.visible
        loops: Animation.Infinite

        NumberAnimation {
            from: 1
            to: 0.5
            duration: 800
            easing.type: Easing.InOutQuad
        }

        NumberAnimation {
            from: 0.5
            to: 1
            duration: 800
            easing.type: Easing.InOutQuad
        }
    }
}
