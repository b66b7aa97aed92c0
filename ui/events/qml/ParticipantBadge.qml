import QtQuick
import Tivora.Components

// The check-in state of a participant: "entered" green with a check, "partial" amber with a
// clock, "notEntered" grey.
Rectangle {
    id: root

    property string kind
    property string label

    readonly property string tone: kind === "entered" ? "success" : kind === "partial" ? "warning" : "neutral"

    implicitWidth: content.implicitWidth + 2 * Theme.spaceSmall
    implicitHeight: content.implicitHeight + Theme.spaceTiny
    radius: height / 2
    color: Theme.toneFill(tone)
    Accessible.role: Accessible.StaticText
    Accessible.name: label

    Row {
        id: content

        anchors.centerIn: parent
        spacing: Theme.spaceTiny

        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: root.kind === "entered" ? "check" : "clock"
            color: Theme.toneInk(root.tone)
            size: 12
            visible: root.kind !== "notEntered"
        }

        TextLabel {
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            color: Theme.toneInk(root.tone)
            font.pixelSize: Theme.fontExtraSmall
            font.weight: Font.DemiBold
        }
    }
}
