import QtQuick
import QtQuick.Controls.Basic

// The activity indicator of every loading state.
BusyIndicator {
    id: root

    property color color: Theme.primary

    running: visible
    implicitWidth: 36
    implicitHeight: 36

    contentItem: Item {
        implicitWidth: root.implicitWidth
        implicitHeight: root.implicitHeight

        Rectangle {
            id: ring

            anchors.fill: parent
            radius: width / 2
            color: "transparent"
            border.width: Math.max(3, width / 10)
            border.color: Qt.rgba(root.color.r, root.color.g, root.color.b, 0.2)
        }

        Item {
            anchors.fill: parent

            RotationAnimator on rotation {
                from: 0
                to: 360
                duration: 900
                loops: Animation.Infinite
                running: root.running
            }

            Rectangle {
                width: ring.border.width * 1.6
                height: width
                radius: width / 2
                color: root.color
                x: (parent.width - width) / 2
                y: ring.border.width / 2 - height / 2 + height / 4
            }
        }
    }
}
