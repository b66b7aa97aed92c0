pragma ComponentBehavior: Bound
import QtQuick
import Tivora.Components

// Labelled bars measured against the largest value, with the value at the right of each label.
Column {
    id: root

    // [{label, value}]
    property alias entries: bars.entries
    // "count" (compact) or "money" (in `currency`)
    property alias valueFormat: bars.valueFormat
    property alias currency: bars.currency
    property alias language: bars.language
    property color color: Theme.primary

    spacing: Theme.spaceMedium

    BarListModel {
        id: bars
    }

    Repeater {
        model: bars

        Column {
            id: entry

            required property string label
            required property string valueText
            required property int percent
            required property bool faded

            width: root.width
            spacing: Theme.spaceTiny

            Item {
                width: parent.width
                height: caption.implicitHeight

                TextLabel {
                    id: caption

                    objectName: "barLabel"
                    width: Math.min(implicitWidth, parent.width * 0.7)
                    text: entry.label
                    font.pixelSize: Theme.fontSmall
                }

                TextLabel {
                    objectName: "barValue"
                    anchors.right: parent.right
                    width: Math.min(implicitWidth, parent.width * 0.3 - Theme.spaceSmall)
                    horizontalAlignment: Text.AlignRight
                    text: entry.valueText
                    font.pixelSize: Theme.fontSmall
                    font.weight: Font.DemiBold
                }
            }

            Rectangle {
                id: track

                width: parent.width
                height: 8
                radius: height / 2
                color: Theme.backgroundSecondary

                Rectangle {
                    objectName: "bar"
                    width: track.width * entry.percent / 100
                    height: track.height
                    radius: height / 2
                    color: root.color
                    opacity: entry.faded ? 0.4 : 1
                }
            }
        }
    }
}
