pragma ComponentBehavior: Bound
import QtQuick
import Tivora.Core

// One screen per tab, made when first shown and kept while the tabs live.
Item {
    id: root

    property string currentPath

    Repeater {
        model: App.tabs

        Loader {
            required property var modelData

            anchors.fill: parent
            visible: root.currentPath === modelData.path
            active: visible || item !== null
            source: modelData.screen
        }
    }
}
