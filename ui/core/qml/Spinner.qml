import QtQuick

// The activity indicator of every loading state: a faint ring with a turning dot.
Item {
    id: root

    property color color: Theme.primary
    readonly property real stroke: Math.max(3, width / 10)

    implicitWidth: 36
    implicitHeight: 36
    Accessible.role: Accessible.Animation
    Accessible.name: "busy"

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        border.width: root.stroke
        border.color: Qt.rgba(root.color.r, root.color.g, root.color.b, 0.2)
    }

    Item {
        anchors.fill: parent

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
            running: root.visible
        }

        Rectangle {
            width: root.stroke * 1.6
            height: width
            radius: width / 2
            color: root.color
            x: (parent.width - width) / 2
            y: root.stroke / 2 - height / 2
        }
    }
}
