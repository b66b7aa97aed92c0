pragma ComponentBehavior: Bound
import QtQuick
import Tivora.Core
import QtQuick.Controls.Basic
import Tivora.Components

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

    onWidthChanged: App.layout.width = width
    onHeightChanged: App.layout.height = height
    Component.onCompleted: {
        App.layout.width = width
        App.layout.height = height
    }

    // The navigation stack: every screen stays alive while covered, the top one shows.
    Repeater {
        id: stack

        model: App.router

        Loader {
            required property int index
            required property string path
            required property string screen
            required property var params

            anchors.fill: parent
            visible: index === stack.count - 1
            source: screen
            onLoaded: {
                if (item.hasOwnProperty("path"))
                    item.path = Qt.binding(() => path)
                if (item.hasOwnProperty("params"))
                    item.params = Qt.binding(() => params)
            }
        }
    }

    DesktopUpdateProvider {}

    ToastHost {
        anchors.top: parent.top
        anchors.topMargin: Theme.space
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(420, parent.width - 2 * Theme.space)
        z: 10
    }
}
