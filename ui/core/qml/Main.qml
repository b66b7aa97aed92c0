import QtQuick
import QtQuick.Controls.Basic

ApplicationWindow {
    id: window

    objectName: "mainWindow"
    title: "Tivora"
    width: 1280
    height: 840
    minimumWidth: 960
    minimumHeight: 640
    visible: true
    color: Theme.background

    // Always light, whatever the system's scheme.
    palette.window: Theme.background
    palette.windowText: Theme.ink
    palette.base: Theme.background
    palette.text: Theme.ink
    palette.button: Theme.backgroundSecondary
    palette.buttonText: Theme.ink
    palette.highlight: Theme.primary
    palette.highlightedText: Theme.background

    StartScreen {
        anchors.fill: parent
    }
}
