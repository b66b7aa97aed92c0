pragma ComponentBehavior: Bound
import QtQuick
import Tivora.Components

// Camera, manual entry and history, as three equal segments.
Rectangle {
    id: root

    property string mode

    signal modeChosen(string chosen)

    implicitHeight: 48
    radius: Theme.radius
    color: Qt.rgba(1, 1, 1, 0.08)

    Row {
        anchors.fill: parent
        anchors.margins: 4

        Repeater {
            model: [
                { id: "camera", key: "scanner.mode.camera" },
                { id: "manual", key: "scanner.mode.manual" },
                { id: "history", key: "scanner.mode.history" }
            ]

            Pressable {
                id: segment

                required property var modelData
                readonly property bool current: root.mode === modelData.id

                objectName: "mode-" + modelData.id
                width: parent.width / 3
                height: parent.height
                Accessible.role: Accessible.PageTab
                Accessible.name: label.text
                Accessible.selected: current
                onClicked: root.modeChosen(segment.modelData.id)

                Rectangle {
                    anchors.fill: parent
                    radius: Theme.radius - 4
                    color: segment.current ? Theme.onDark : "transparent"
                }

                TextLabel {
                    id: label

                    anchors.centerIn: parent
                    text: qsTrId(segment.modelData.key)
                    color: segment.current ? Theme.ink : Qt.rgba(1, 1, 1, 0.75)
                    font.weight: Font.DemiBold
                    font.pixelSize: Theme.fontSmall
                }
            }
        }
    }
}
