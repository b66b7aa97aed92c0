pragma ComponentBehavior: Bound
import QtQuick
import Tivora.Core
import Tivora.Components

// The wide layout's navigation: brand, the five tabs, and the profile card at the bottom.
Rectangle {
    id: root

    property string currentPath

    objectName: "desktopSidebar"
    width: 256
    color: Theme.backgroundTertiary

    Rectangle {
        anchors.right: parent.right
        width: 1
        height: parent.height
        color: Theme.line
    }

    BrandMark {
        x: Theme.spaceLarge
        y: Theme.spaceLarge
        size: 30
    }

    Column {
        y: 88
        x: Theme.spaceMedium
        width: parent.width - 2 * Theme.spaceMedium
        spacing: Theme.spaceTiny

        Repeater {
            model: App.tabs

            SidebarEntry {
                required property var modelData

                objectName: "sidebar:" + modelData.path
                width: parent.width
                icon: modelData.icon
                label: qsTrId(modelData.labelKey)
                active: App.router.isActivePath(modelData.path, root.currentPath)
                onClicked: App.router.push(modelData.path)
            }
        }
    }

    Pressable {
        objectName: "sidebarProfile"
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Theme.space
        x: Theme.spaceMedium
        width: parent.width - 2 * Theme.spaceMedium
        height: 60
        onClicked: App.router.push("/profile")

        Avatar {
            id: avatar

            anchors.verticalCenter: parent.verticalCenter
            x: Theme.spaceSmall
            name: App.session.userName
        }

        Column {
            anchors.left: avatar.right
            anchors.leftMargin: Theme.spaceMedium
            anchors.right: chevron.left
            anchors.rightMargin: Theme.spaceSmall
            anchors.verticalCenter: parent.verticalCenter

            TextLabel {
                width: parent.width
                text: App.session.userName || "—"
                font.pixelSize: Theme.fontSmall
                font.weight: Font.DemiBold
            }

            TextLabel {
                width: parent.width
                text: App.session.userEmail
                color: Theme.inkTertiary
                font.pixelSize: Theme.fontExtraSmall
            }
        }

        Icon {
            id: chevron

            anchors.right: parent.right
            anchors.rightMargin: Theme.spaceSmall
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron-right"
            color: Theme.inkTertiary
            size: 16
        }
    }
}
