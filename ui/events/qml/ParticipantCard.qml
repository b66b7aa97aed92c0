pragma ComponentBehavior: Bound
import QtQuick
import Tivora.Core
import Tivora.Components

// One participant: who, how to reach them, tickets and orders; pressing the top opens the
// contact chips, the answers and the way to the buyer's profile.
Rectangle {
    id: card

    required property int index
    required property string participantKey
    required property string displayName
    required property string initials
    required property string colorBackground
    required property string colorText
    required property string email
    required property string phone
    required property string telegram
    required property string badge
    required property string badgeLabel
    required property string ticketsLabel
    required property string ordersLabel
    required property string lastOrder
    required property var answers
    required property var actions
    required property bool expandable
    required property string buyerRoute

    property ContactActions contacts
    // The list's keyboard cursor is on this card.
    property bool current: false
    property bool expanded: false

    function toggle() {
        card.expanded = !card.expanded;
    }

    objectName: "participantCard"
    implicitHeight: body.implicitHeight
    radius: Theme.radius
    color: Theme.background
    border.width: card.current ? Theme.focusWidth : 1
    border.color: card.current ? Theme.primary : Theme.line

    Column {
        id: body

        width: parent.width

        Pressable {
            id: top

            objectName: "participantToggle"
            width: parent.width
            height: topRow.implicitHeight + 2 * Theme.space
            Accessible.name: card.expanded ? qsTrId("eventParticipants.collapse") : qsTrId("eventParticipants.expand")
            onClicked: card.toggle()

            Row {
                id: topRow

                x: Theme.space
                y: Theme.space
                width: parent.width - 2 * Theme.space
                spacing: Theme.spaceMedium

                Rectangle {
                    objectName: "participantAvatar"
                    width: 48
                    height: 48
                    radius: 24
                    color: card.colorBackground

                    TextLabel {
                        anchors.centerIn: parent
                        text: card.initials
                        color: card.colorText
                        font.weight: Font.DemiBold
                    }
                }

                Column {
                    width: topRow.width - 48 - side.width - 2 * topRow.spacing
                    spacing: 2

                    TextLabel {
                        objectName: "participantName"
                        width: parent.width
                        text: card.displayName
                        font.weight: Font.DemiBold
                    }

                    TextLabel {
                        objectName: "participantEmail"
                        width: parent.width
                        visible: text !== ""
                        text: card.email
                        color: Theme.inkSecondary
                        font.pixelSize: Theme.fontSmall
                    }

                    TextLabel {
                        width: parent.width
                        visible: text !== ""
                        text: card.phone
                        color: Theme.inkSecondary
                        font.pixelSize: Theme.fontSmall
                    }

                    Item {
                        width: 1
                        height: Theme.spaceTiny
                        visible: card.badge !== ""
                    }

                    ParticipantBadge {
                        objectName: "participantBadge"
                        visible: card.badge !== ""
                        kind: card.badge
                        label: card.badgeLabel
                    }
                }

                Row {
                    id: side

                    spacing: Theme.spaceSmall

                    Column {
                        spacing: 2

                        TextLabel {
                            anchors.right: parent.right
                            text: card.ticketsLabel
                            font.pixelSize: Theme.fontSmall
                            font.weight: Font.DemiBold
                        }

                        TextLabel {
                            anchors.right: parent.right
                            text: card.ordersLabel
                            color: Theme.inkSecondary
                            font.pixelSize: Theme.fontExtraSmall
                        }

                        TextLabel {
                            anchors.right: parent.right
                            visible: text !== ""
                            text: card.lastOrder
                            color: Theme.inkTertiary
                            font.pixelSize: Theme.fontExtraSmall
                        }
                    }

                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: card.expanded ? "chevron-up" : "chevron-down"
                        color: Theme.inkSecondary
                        visible: card.expandable
                    }
                }
            }
        }

        Column {
            objectName: "participantDetails"
            width: parent.width
            visible: card.expanded
            leftPadding: Theme.space
            rightPadding: Theme.space
            bottomPadding: Theme.space
            spacing: Theme.spaceMedium

            Rectangle {
                width: parent.width - 2 * Theme.space
                height: 1
                color: Theme.line
            }

            Flow {
                width: parent.width - 2 * Theme.space
                spacing: Theme.spaceSmall
                visible: card.actions.length > 0

                Repeater {
                    model: card.actions

                    Pressable {
                        id: chip

                        required property var modelData

                        objectName: "contactChip_" + modelData.kind
                        width: chipText.implicitWidth + 2 * Theme.space
                        height: 36
                        focusRadius: height / 2
                        Accessible.name: modelData.label
                        onClicked: card.contacts.open(chip.modelData.kind, chip.modelData.value)

                        Rectangle {
                            anchors.fill: parent
                            radius: height / 2
                            color: Theme.primaryLight
                        }

                        TextLabel {
                            id: chipText

                            anchors.centerIn: parent
                            text: chip.modelData.label
                            color: Theme.primary
                            font.pixelSize: Theme.fontSmall
                            font.weight: Font.DemiBold
                        }
                    }
                }
            }

            TextLabel {
                width: parent.width - 2 * Theme.space
                visible: card.actions.length === 0
                text: qsTrId("eventParticipants.noContacts")
                color: Theme.inkSecondary
                font.pixelSize: Theme.fontSmall
                wrapMode: Text.Wrap
            }

            TextLabel {
                objectName: "participantTelegram"
                width: parent.width - 2 * Theme.space
                visible: card.telegram !== ""
                text: qsTrId("eventParticipants.contact.contact_telegram") + ": " + card.telegram
                font.pixelSize: Theme.fontSmall
            }

            Column {
                id: answerList

                width: parent.width - 2 * Theme.space
                spacing: Theme.spaceSmall
                visible: card.answers.length > 0

                TextLabel {
                    text: qsTrId("eventParticipants.answersTitle")
                    color: Theme.inkSecondary
                    font.pixelSize: Theme.fontExtraSmall
                    font.weight: Font.DemiBold
                }

                Repeater {
                    model: card.answers

                    Rectangle {
                        id: answer

                        required property var modelData

                        width: answerList.width
                        height: answerText.implicitHeight + 2 * Theme.spaceMedium
                        radius: Theme.radius - 4
                        color: Theme.backgroundTertiary
                        border.width: 1
                        border.color: Theme.line

                        Column {
                            id: answerText

                            x: Theme.spaceMedium
                            y: Theme.spaceMedium
                            width: parent.width - 2 * Theme.spaceMedium
                            spacing: 2

                            TextLabel {
                                width: parent.width
                                text: answer.modelData.label
                                color: Theme.inkSecondary
                                font.pixelSize: Theme.fontExtraSmall
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                            }

                            TextLabel {
                                width: parent.width
                                text: answer.modelData.value
                                font.pixelSize: Theme.fontSmall
                                wrapMode: Text.Wrap
                            }
                        }
                    }
                }
            }

            Button {
                objectName: "openBuyerCard"
                width: parent.width - 2 * Theme.space
                variant: "outline"
                label: qsTrId("eventParticipants.openBuyerCard")
                onClicked: App.router.push(card.buyerRoute)
            }
        }
    }
}
