import QtQuick
import Tivora.Components

// The activity indicator of every loading state: a faint ring with a turning arc.
Item {
    id: root

    property color color: Theme.primary
    readonly property real stroke: Math.max(2, width / 10)

    implicitWidth: 36
    implicitHeight: 36
    Accessible.role: Accessible.Animation
    Accessible.name: qsTrId("common.loading")

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        border.width: root.stroke
        border.color: Qt.rgba(root.color.r, root.color.g, root.color.b, 0.2)
    }

    SpinnerArc {
        anchors.fill: parent
        color: root.color
        lineWidth: root.stroke
        span: 100

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
            running: root.visible
        }
    }
}
