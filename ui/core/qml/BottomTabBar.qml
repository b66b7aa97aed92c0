pragma ComponentBehavior: Bound
import QtQuick
import Tivora.Core
import Tivora.Components

// The narrow layout's five tabs.
Rectangle {
    id: root

    property string currentPath

    objectName: "bottomTabBar"
    height: 64
    color: Theme.background

    Rectangle {
        width: parent.width
        height: 1
        color: Theme.line
    }

    Row {
        anchors.fill: parent

        Repeater {
            model: App.tabs

            Pressable {
                id: tab

                required property var modelData
                readonly property bool active: App.router.isActivePath(modelData.path, root.currentPath)
                readonly property color tint: active ? Theme.primary : Theme.inkTertiary

                objectName: "tab:" + modelData.path
                width: root.width / 5
                height: root.height
                Accessible.name: qsTrId(modelData.labelKey)
                onClicked: App.router.push(modelData.path)

                Column {
                    anchors.centerIn: parent
                    spacing: Theme.spaceTiny

                    Icon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: tab.modelData.icon
                        color: tab.tint
                        size: 22
                    }

                    TextLabel {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: qsTrId(tab.modelData.labelKey)
                        color: tab.tint
                        font.pixelSize: Theme.fontExtraSmall
                    }
                }
            }
        }
    }
}
