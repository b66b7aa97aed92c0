import QtQuick

// A rounded pill whose colours follow its tone: success, warning, danger or neutral.
Rectangle {
    id: root

    property string tone: "neutral"
    property string label

    implicitWidth: caption.implicitWidth + 2 * Theme.spaceSmall + 4
    implicitHeight: caption.implicitHeight + Theme.spaceTiny + 2
    radius: height / 2
    color: Theme.toneFill(tone)
    Accessible.role: Accessible.StaticText
    Accessible.name: label

    TextLabel {
        id: caption

        anchors.centerIn: parent
        text: root.label
        color: Theme.toneInk(root.tone)
        font.pixelSize: Theme.fontExtraSmall
        font.weight: Font.DemiBold
    }
}
