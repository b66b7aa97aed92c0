import QtQuick

// A rounded pill whose colours follow its tone: success, warning, danger or neutral.
Rectangle {
    id: root

    property string tone: "neutral"
    property string label

    readonly property var looks: ({
        "success": { fill: Theme.successBackground, ink: Theme.success },
        "warning": { fill: Theme.warningBackground, ink: Theme.warning },
        "danger": { fill: Theme.dangerBackground, ink: Theme.danger },
        "neutral": { fill: Theme.backgroundSecondary, ink: Theme.inkSecondary }
    })
    readonly property var look: looks[tone] ?? looks["neutral"]

    implicitWidth: caption.implicitWidth + 2 * Theme.spaceSmall + 4
    implicitHeight: caption.implicitHeight + Theme.spaceTiny + 2
    radius: height / 2
    color: look.fill
    Accessible.role: Accessible.StaticText
    Accessible.name: label

    TextLabel {
        id: caption

        anchors.centerIn: parent
        text: root.label
        color: root.look.ink
        font.pixelSize: Theme.fontExtraSmall
        font.weight: Font.DemiBold
    }
}
