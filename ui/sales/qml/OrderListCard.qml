import QtQuick
import Tivora.Components

// One order of the list: number, buyer, e-mail, event and tickets at the left; total, status
// and age at the right.
Pressable {
    id: card

    // Filled from the list model's roles.
    required property string signature
    required property string number
    required property string name
    required property string email
    required property string detailLine
    required property string total
    required property string statusLabel
    required property string statusTone
    required property string age
    property bool selected: false
    // The keyboard's place in the list.
    property bool current: false

    objectName: "orderCard"
    implicitHeight: Math.max(92, Math.max(left.implicitHeight, right.implicitHeight) + 2 * Theme.spaceMedium)
    Accessible.role: Accessible.Button
    Accessible.name: number + " " + name

    Rectangle {
        anchors.fill: parent
        radius: Theme.radius
        color: card.selected ? Qt.rgba(Theme.primaryLight.r, Theme.primaryLight.g, Theme.primaryLight.b, 0.35)
                             : (card.hovered || card.current ? Theme.backgroundTertiary : Theme.background)
        border.width: card.current && !card.selected ? 2 : 1
        border.color: card.selected || card.current ? Theme.primary : Theme.line
    }

    Column {
        id: left

        anchors.left: parent.left
        anchors.leftMargin: Theme.space
        anchors.right: right.left
        anchors.rightMargin: Theme.spaceMedium
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        TextLabel {
            width: parent.width
            text: card.number
            color: Theme.inkSecondary
            font.pixelSize: Theme.fontExtraSmall
        }

        TextLabel {
            objectName: "orderName"
            width: parent.width
            text: card.name
            font.weight: Font.DemiBold
        }

        TextLabel {
            width: parent.width
            visible: card.email.length > 0
            text: card.email
            color: Theme.inkSecondary
            font.pixelSize: Theme.fontSmall
        }

        TextLabel {
            width: parent.width
            text: card.detailLine
            color: Theme.inkSecondary
            font.pixelSize: Theme.fontSmall
        }
    }

    Column {
        id: right

        anchors.right: parent.right
        anchors.rightMargin: Theme.space
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.spaceTiny

        TextLabel {
            anchors.right: parent.right
            text: card.total
            font.weight: Font.DemiBold
        }

        StatusBadge {
            anchors.right: parent.right
            tone: card.statusTone
            label: card.statusLabel
        }

        TextLabel {
            anchors.right: parent.right
            visible: card.age.length > 0
            text: card.age
            color: Theme.inkSecondary
            font.pixelSize: Theme.fontExtraSmall
        }
    }
}
