pragma ComponentBehavior: Bound
import QtQuick
import Tivora.Components
import Tivora.Scanner

// Entered, sold and the check-in share of the chosen event.
Rectangle {
    id: root

    property alias eventUuid: stats.eventUuid
    property bool shown: true

    objectName: "checkinStats"
    visible: shown && stats.loaded
    implicitHeight: 72
    radius: Theme.radius
    color: Qt.rgba(1, 1, 1, 0.06)

    CheckinStatsModel {
        id: stats
    }

    Row {
        anchors.fill: parent

        Repeater {
            model: [
                { value: stats.entered, key: "scanner.stats.entered" },
                { value: stats.sold, key: "scanner.stats.sold" },
                { value: stats.percent, key: "scanner.stats.percent" }
            ]

            Column {
                id: cell

                required property var modelData

                width: parent.width / 3
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2

                TextLabel {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: cell.modelData.value
                    color: Theme.onDark
                    font.pixelSize: Theme.fontStat
                    font.weight: Font.Bold
                }

                TextLabel {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTrId(cell.modelData.key)
                    color: Qt.rgba(1, 1, 1, 0.6)
                    font.pixelSize: Theme.fontExtraSmall
                }
            }
        }
    }
}
