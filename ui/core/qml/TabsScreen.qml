import QtQuick
import Tivora.Core
import Tivora.Components

// The signed-in area: sidebar beside the content from 1024 px, a tab bar below it under
// that. The tab screens live in one place so a layout switch keeps the tab and its state.
Rectangle {
    id: root

    property string path
    readonly property bool desktop: App.layout.isDesktop
    readonly property bool fullWidth: path === "/scanner" || path.startsWith("/scanner/")

    objectName: "tabsScreen"
    color: Theme.background

    DesktopSidebar {
        id: sidebar

        visible: root.desktop
        height: parent.height
        currentPath: root.path
    }

    Item {
        id: area

        anchors.left: root.desktop ? sidebar.right : parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: root.desktop ? parent.bottom : tabBar.top

        TabContent {
            readonly property int maxWidth: root.desktop && !root.fullWidth ? 1280 : area.width
            readonly property int padding: root.desktop && !root.fullWidth ? 8 : 0

            width: Math.min(maxWidth, area.width - 2 * padding)
            height: area.height
            x: (area.width - width) / 2
            currentPath: root.path
        }
    }

    BottomTabBar {
        id: tabBar

        visible: !root.desktop
        width: parent.width
        anchors.bottom: parent.bottom
        currentPath: root.path
    }
}
