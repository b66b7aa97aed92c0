import QtQuick
import Tivora.Core
import QtQuick.Controls.Basic
import Tivora.Components

// Entries to every secondary area, the profile card and sign-out.
Rectangle {
    id: root

    objectName: "moreScreen"
    color: Theme.background

    MoreViewModel {
        id: more
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 2 * Theme.spaceLarge
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column

            x: Theme.space
            y: Theme.spaceLarge
            width: parent.width - 2 * Theme.space
            spacing: Theme.spaceMedium

            TextLabel {
                text: qsTrId("more.title")
                font.pixelSize: 28
                font.bold: true
            }

            Pressable {
                objectName: "deletionBanner"
                visible: more.deletionScheduled
                width: parent.width
                height: banner.implicitHeight + 2 * Theme.space
                onClicked: App.router.push("/settings/delete-account")

                Rectangle {
                    anchors.fill: parent
                    radius: Theme.radius
                    color: Theme.dangerBackground
                }

                Row {
                    id: banner

                    x: Theme.space
                    y: Theme.space
                    width: parent.width - 2 * Theme.space
                    spacing: Theme.spaceMedium

                    Icon {
                        name: "alert-triangle"
                        color: Theme.danger
                    }

                    Column {
                        width: parent.width - 32

                        TextLabel {
                            width: parent.width
                            text: qsTrId("more.deletionBannerTitle")
                            color: Theme.danger
                            font.weight: Font.DemiBold
                        }

                        TextLabel {
                            width: parent.width
                            text: qsTrId("more.deletionBannerBody")
                            color: Theme.danger
                            font.pixelSize: Theme.fontSmall
                            wrapMode: Text.WordWrap
                        }
                    }
                }
            }

            Pressable {
                objectName: "profileCard"
                width: parent.width
                height: 80
                onClicked: App.router.push("/profile")

                Rectangle {
                    anchors.fill: parent
                    radius: Theme.radius
                    color: Theme.backgroundTertiary
                    border.color: Theme.line
                }

                Avatar {
                    id: avatar

                    x: Theme.space
                    anchors.verticalCenter: parent.verticalCenter
                    size: 48
                    name: more.name
                }

                Column {
                    anchors.left: avatar.right
                    anchors.leftMargin: Theme.spaceMedium
                    anchors.right: parent.right
                    anchors.rightMargin: Theme.spaceLarge * 2
                    anchors.verticalCenter: parent.verticalCenter

                    TextLabel {
                        width: parent.width
                        text: more.name || "—"
                        font.weight: Font.DemiBold
                    }

                    TextLabel {
                        width: parent.width
                        text: more.email
                        color: Theme.inkSecondary
                        font.pixelSize: Theme.fontSmall
                    }
                }

                Icon {
                    anchors.right: parent.right
                    anchors.rightMargin: Theme.space
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron-right"
                    color: Theme.inkTertiary
                }
            }

            SectionHeader {
                width: parent.width
                title: qsTrId("more.sectionManagement")
            }

            MoreRow {
                width: parent.width
                icon: "file-text"
                label: qsTrId("more.orders")
                onClicked: App.router.push("/orders")
            }

            MoreRow {
                width: parent.width
                icon: "user"
                label: qsTrId("more.buyers")
                onClicked: App.router.push("/buyers")
            }

            MoreRow {
                width: parent.width
                icon: "star"
                label: qsTrId("more.reviews")
                badge: more.reviewsBadge
                onClicked: App.router.push("/reviews")
            }

            MoreRow {
                width: parent.width
                icon: "users"
                label: qsTrId("more.team")
                onClicked: App.router.push("/team")
            }

            SectionHeader {
                width: parent.width
                title: qsTrId("more.sectionAccount")
            }

            MoreRow {
                width: parent.width
                icon: "credit-card"
                label: qsTrId("more.payments")
                onClicked: App.router.push("/payments")
            }

            MoreRow {
                width: parent.width
                icon: "bell"
                label: qsTrId("more.notifications")
                onClicked: App.router.push("/notifications")
            }

            MoreRow {
                width: parent.width
                icon: "settings"
                label: qsTrId("more.settings")
                onClicked: App.router.push("/settings")
            }

            MoreRow {
                width: parent.width
                icon: "help-circle"
                label: qsTrId("more.support")
                badge: more.supportBadge
                onClicked: App.router.push("/support")
            }

            Button {
                objectName: "signOutButton"
                width: parent.width
                variant: "danger-outline"
                icon: "log-out"
                iconColor: Theme.danger
                label: qsTrId("more.logout")
                onClicked: more.signOut()
            }
        }
    }
}
