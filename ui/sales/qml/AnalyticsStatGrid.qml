pragma ComponentBehavior: Bound
import QtQuick
import Tivora.Components

// Large figure cards two per row, or as many placeholder blocks while they load.
Grid {
    id: root

    // [{label, value, subLabel, delta}]
    property var cards: []
    property bool pending

    columns: 2
    columnSpacing: Theme.spaceMedium
    rowSpacing: Theme.spaceMedium

    readonly property real cellWidth: (width - columnSpacing) / 2

    Repeater {
        model: root.pending ? root.cards.length : 0

        Skeleton {
            width: root.cellWidth
            height: 112
        }
    }

    Repeater {
        model: root.pending ? [] : root.cards

        StatCard {
            required property var modelData

            objectName: "statCard"
            width: root.cellWidth
            size: "large"
            label: modelData.label
            value: modelData.value
            subLabel: modelData.subLabel ?? ""
            delta: modelData.delta ?? null
        }
    }
}
