import QtQuick
import Tivora.Components

// A figure on a card: label, value shrinking to fit, sub-label and a change indicator.
Rectangle {
    id: root

    property string label
    property string value
    property string subLabel
    // {direction: "up" | "down" | "flat", value: text}; null for none.
    property var delta: null
    property string size: "default"

    readonly property bool large: size === "large"
    readonly property var deltaLooks: ({
        "up": { icon: "arrow-up", color: Theme.success },
        "down": { icon: "arrow-down", color: Theme.danger },
        "flat": { icon: "minus", color: Theme.inkSecondary }
    })
    readonly property var deltaLook: delta ? (deltaLooks[delta.direction] ?? deltaLooks["flat"]) : null
    readonly property int valueSize: large ? Theme.fontStatLarge : Theme.fontStat

    radius: Theme.radius
    color: Theme.background
    border.width: 1
    border.color: Theme.line
    implicitWidth: 180
    implicitHeight: Math.max(large ? 112 : 0, column.implicitHeight + 2 * Theme.space)

    Column {
        id: column

        x: Theme.space
        y: Theme.space
        width: root.width - 2 * Theme.space
        spacing: Theme.spaceTiny

        TextLabel {
            width: parent.width
            text: root.label
            color: Theme.inkSecondary
            font.pixelSize: Theme.fontSmall
        }

        TextLabel {
            objectName: "statValue"
            width: parent.width
            height: root.valueSize * 1.3
            text: root.value
            font.pixelSize: root.valueSize
            font.weight: Font.Bold
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Math.floor(root.valueSize * 0.7)
            maximumLineCount: 1
        }

        TextLabel {
            width: parent.width
            text: root.subLabel
            visible: root.subLabel !== ""
            color: Theme.inkSecondary
            font.pixelSize: Theme.fontExtraSmall
        }

        Row {
            spacing: Theme.spaceTiny
            visible: root.deltaLook !== null

            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: root.deltaLook ? root.deltaLook.icon : ""
                color: root.deltaLook ? root.deltaLook.color : Theme.inkSecondary
                size: 16
            }

            TextLabel {
                anchors.verticalCenter: parent.verticalCenter
                text: root.delta ? root.delta.value : ""
                color: root.deltaLook ? root.deltaLook.color : Theme.inkSecondary
                font.pixelSize: Theme.fontSmall
                font.weight: Font.DemiBold
            }
        }
    }
}
