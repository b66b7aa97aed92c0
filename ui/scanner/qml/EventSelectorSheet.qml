pragma ComponentBehavior: Bound
import QtQuick
import Tivora.Components
import Tivora.Scanner

// The scannable events: "All events" first, then each event with its next date.
BottomSheet {
    id: sheet

    required property ScannerEventChoice choice

    naturalHeight: content.implicitHeight + Theme.space

    Column {
        id: content

        width: parent.width
        spacing: Theme.spaceSmall

        SheetHeader {
            width: parent.width
            title: qsTrId("scanner.selectEvent")
            leadingLabel: qsTrId("common.cancel")
            onLeadingClicked: sheet.close()
        }

        TextLabel {
            x: Theme.space
            width: parent.width - 2 * Theme.space
            wrapMode: Text.WordWrap
            elide: Text.ElideNone
            text: sheet.choice.storedOnly ? qsTrId("scanner.selector.storedHint") : qsTrId("scanner.events.modalSubtitle")
            color: Theme.inkSecondary
            font.pixelSize: Theme.fontSmall
        }

        Spinner {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 28
            height: 28
            visible: sheet.choice.loading
        }

        SectionState {
            width: parent.width
            visible: sheet.choice.empty
            icon: "calendar"
            title: qsTrId("scanner.events.emptyTitle")
            description: qsTrId("scanner.events.empty")
        }

        EventRow {
            objectName: "allEventsRow"
            width: parent.width
            visible: sheet.choice.events.length > 0
            title: qsTrId("scanner.allEvents")
            subtitle: qsTrId("scanner.events.allEventsHint")
            current: sheet.choice.effectiveUuid.length === 0
            onClicked: {
                sheet.close()
                sheet.choice.clear()
            }
        }

        Rectangle {
            width: parent.width
            height: 1
            visible: sheet.choice.events.length > 0
            color: Theme.line
        }

        // Not a header: this Qt cannot make a view's bound header component.
        ListView {
            id: list

            objectName: "scannerEventList"
            width: parent.width
            height: Math.min(contentHeight, 440 - 61)
            visible: sheet.choice.events.length > 0
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: sheet.choice.events
            delegate: EventRow {
                required property var modelData

                width: ListView.view.width
                title: modelData.name
                subtitle: modelData.dateLine
                current: modelData.current
                onClicked: {
                    // Closing first: choosing rebuilds the list, and this row with it.
                    const uuid = modelData.uuid
                    sheet.close()
                    sheet.choice.choose(uuid)
                }
            }
        }
    }

    component EventRow: Pressable {
        id: row

        property string title
        property string subtitle
        property bool current

        implicitHeight: 60
        Accessible.name: title

        Rectangle {
            anchors.fill: parent
            color: row.hovered ? Theme.backgroundTertiary : "transparent"
        }

        Column {
            anchors.left: parent.left
            anchors.leftMargin: Theme.space
            anchors.right: mark.left
            anchors.rightMargin: Theme.spaceSmall
            anchors.verticalCenter: parent.verticalCenter

            TextLabel {
                width: parent.width
                text: row.title
                font.weight: Font.DemiBold
            }

            TextLabel {
                width: parent.width
                text: row.subtitle
                color: Theme.inkSecondary
                font.pixelSize: Theme.fontSmall
            }
        }

        Icon {
            id: mark

            anchors.right: parent.right
            anchors.rightMargin: Theme.space
            anchors.verticalCenter: parent.verticalCenter
            name: "check"
            color: Theme.primary
            visible: row.current
        }
    }
}
