pragma ComponentBehavior: Bound
import QtQuick
import Tivora.Components

// The camera square: black behind the video, a rounded outline, four corner brackets and
// a scan line sweeping up and down; while busy the line goes back to the top and hides.
Rectangle {
    id: root

    property int side: 320
    property bool busy: false
    // The colour around the square, laid over the video's corners.
    property color backdrop: "#0a0a0a"
    default property alias video: videoArea.data

    width: side
    height: side
    radius: 24
    color: "black"
    clip: true

    Item {
        id: videoArea

        anchors.fill: parent
    }

    // Clipping cuts the video square; this rounds its corners (inner radius = radius).
    Rectangle {
        anchors.fill: parent
        anchors.margins: -root.radius
        radius: root.radius * 2
        color: "transparent"
        border.width: root.radius
        border.color: root.backdrop
    }

    Item {
        id: frame

        anchors.centerIn: parent
        width: root.side - 24
        height: width

        Rectangle {
            anchors.fill: parent
            radius: 18
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.18)
        }

        Repeater {
            model: 4

            Item {
                id: corner

                required property int index
                readonly property bool atRight: index % 2 === 1
                readonly property bool atBottom: index >= 2

                width: 28
                height: 28
                x: corner.atRight ? frame.width - width : 0
                y: corner.atBottom ? frame.height - height : 0

                Rectangle {
                    width: parent.width
                    height: 4
                    radius: 2
                    y: corner.atBottom ? parent.height - height : 0
                    color: Theme.success
                }

                Rectangle {
                    width: 4
                    height: parent.height
                    radius: 2
                    x: corner.atRight ? parent.width - width : 0
                    color: Theme.success
                }
            }
        }

        Rectangle {
            id: line

            objectName: "scanLine"
            width: parent.width
            height: 2
            color: "#34D399"
            opacity: 0.85
            visible: !root.busy

            SequentialAnimation on y {
                id: sweep

                running: !root.busy
                loops: Animation.Infinite

                NumberAnimation {
                    from: 0
                    to: frame.height - 4
                    duration: 1400
                    easing.type: Easing.InOutQuad
                }
                NumberAnimation {
                    from: frame.height - 4
                    to: 0
                    duration: 1400
                    easing.type: Easing.InOutQuad
                }
            }

            NumberAnimation {
                id: home

                target: line
                property: "y"
                to: 0
                duration: 200
            }
        }
    }

    onBusyChanged: {
        if (busy)
            home.start()
    }
}
