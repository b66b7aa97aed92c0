import QtQuick
import Tivora.Components

// A full-width bar of one of five variants; loading puts a spinner in place of the content.
Pressable {
    id: root

    property string label
    property string variant: "primary"
    property bool loading: false
    property bool disabled: false
    property string icon
    property color iconColor: Theme.onDark

    readonly property var looks: ({
        "primary": { fill: Theme.primary, border: "transparent", ink: Theme.onDark, spinner: Theme.onDark },
        "secondary": { fill: Theme.backgroundSecondary, border: "transparent", ink: Theme.ink, spinner: Theme.primary },
        "dark": { fill: Theme.ink, border: "transparent", ink: Theme.onDark, spinner: Theme.onDark },
        "outline": { fill: Theme.background, border: Theme.line, ink: Theme.ink, spinner: Theme.primary },
        "danger-outline": { fill: "transparent", border: Theme.danger, ink: Theme.danger, spinner: Theme.primary }
    })
    readonly property var look: looks[variant] ?? looks["primary"]

    interactive: !loading && !disabled
    opacity: interactive ? 1 : 0.6
    implicitWidth: content.implicitWidth + 2 * Theme.spaceLarge
    implicitHeight: Theme.controlHeight
    Accessible.name: label

    Rectangle {
        anchors.fill: parent
        radius: Theme.radius
        color: root.look.fill
        border.width: 1
        border.color: root.look.border
    }

    Row {
        id: content

        anchors.centerIn: parent
        spacing: Theme.spaceSmall
        visible: !root.loading

        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: root.icon
            color: root.iconColor
            visible: root.icon !== ""
        }

        TextLabel {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, root.width - 2 * Theme.space)
            text: root.label
            color: root.look.ink
            font.weight: Font.DemiBold
        }
    }

    Spinner {
        objectName: "buttonSpinner"
        anchors.centerIn: parent
        width: 24
        height: 24
        color: root.look.spinner
        visible: root.loading
    }
}
