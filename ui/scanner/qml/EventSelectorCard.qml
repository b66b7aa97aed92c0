import QtQuick
import Tivora.Components
import Tivora.Scanner

// The event the scanner checks for, or the prompt to pick one; opens the selector.
Pressable {
    id: root

    required property ScannerEventChoice choice
    readonly property bool hasEvent: choice.effectiveUuid.length > 0
    readonly property bool listEmpty: choice.empty && !hasEvent

    signal openRequested()

    objectName: "eventSelectorCard"
    interactive: !listEmpty
    opacity: listEmpty ? 0.5 : 1
    implicitHeight: 68
    Accessible.name: hasEvent ? qsTrId("scanner.events.changeA11y") : qsTrId("scanner.events.openSelectorA11y")
    onClicked: root.openRequested()

    Rectangle {
        anchors.fill: parent
        radius: Theme.radius
        color: root.hasEvent ? Qt.rgba(1, 1, 1, 0.1) : Qt.rgba(1, 1, 1, 0.06)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.1)
        clip: true

        Rectangle {
            visible: root.hasEvent
            width: 4
            height: parent.height
            color: Theme.primary
        }
    }

    Item {
        id: lead

        anchors.left: parent.left
        anchors.leftMargin: Theme.space
        anchors.verticalCenter: parent.verticalCenter
        width: 20
        height: 20

        Icon {
            anchors.centerIn: parent
            name: "calendar"
            color: Theme.onDark
            visible: !(root.choice.loading && !root.hasEvent)
        }

        Spinner {
            anchors.fill: parent
            color: Theme.onDark
            visible: root.choice.loading && !root.hasEvent
        }
    }

    Column {
        anchors.left: lead.right
        anchors.leftMargin: Theme.spaceMedium
        anchors.right: trailing.left
        anchors.rightMargin: Theme.spaceSmall
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        Row {
            width: parent.width
            spacing: Theme.spaceSmall

            TextLabel {
                objectName: "selectedEventName"
                width: Math.min(implicitWidth, parent.width - (autoBadge.visible ? autoBadge.width + parent.spacing : 0))
                text: root.hasEvent ? root.choice.effectiveName
                    : root.listEmpty ? qsTrId("scanner.events.emptyTitle") : qsTrId("scanner.events.selectPrompt")
                color: Theme.onDark
                font.weight: Font.DemiBold
            }

            Rectangle {
                id: autoBadge

                objectName: "autoBadge"
                visible: root.choice.autoSelected
                anchors.verticalCenter: parent.verticalCenter
                width: autoText.implicitWidth + 12
                height: autoText.implicitHeight + 4
                radius: height / 2
                color: Theme.primary

                TextLabel {
                    id: autoText

                    anchors.centerIn: parent
                    text: qsTrId("scanner.events.autoBadge")
                    color: Theme.onDark
                    font.pixelSize: Theme.fontExtraSmall
                }
            }
        }

        TextLabel {
            width: parent.width
            text: root.hasEvent ? root.choice.effectiveDateLine
                : root.choice.loading ? qsTrId("scanner.events.loadingTitle")
                : root.listEmpty ? qsTrId("scanner.events.empty") : qsTrId("scanner.events.selectHint")
            color: Qt.rgba(1, 1, 1, 0.6)
            font.pixelSize: Theme.fontSmall
        }
    }

    Row {
        id: trailing

        anchors.right: parent.right
        anchors.rightMargin: Theme.spaceSmall
        anchors.verticalCenter: parent.verticalCenter
        spacing: 0

        IconButton {
            objectName: "clearEventButton"
            visible: root.choice.chosen
            icon: "x"
            color: Theme.onDark
            label: qsTrId("scanner.events.clear")
            onClicked: root.choice.clear()
        }

        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron-down"
            color: Qt.rgba(1, 1, 1, 0.6)
        }
    }
}
