pragma ComponentBehavior: Bound
import QtQuick
import Tivora.Components

// Top event rows, three placeholders while they load, or the "no top events" state.
Column {
    id: root

    property var rows: []
    property bool pending

    spacing: Theme.spaceSmall

    Repeater {
        model: root.pending ? 3 : 0

        SkeletonRow {
            width: root.width
            blockHeight: 48
        }
    }

    Repeater {
        model: root.pending ? [] : root.rows

        TopEventRow {
            required property var modelData

            width: root.width
            row: modelData
        }
    }

    SectionState {
        objectName: "topEmpty"
        width: root.width
        visible: !root.pending && root.rows.length === 0
        icon: "award"
        title: qsTrId("analytics.empty.topTitle")
        description: qsTrId("analytics.empty.topDescription")
    }
}
