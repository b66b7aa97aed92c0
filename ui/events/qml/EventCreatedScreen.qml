import QtQuick
import QtQuick.Controls.Basic
import Tivora.Core
import Tivora.Components
import Tivora.Events

// What creation ended in: published or a draft, the public link, and ways to enrich it.
Rectangle {
    id: screen

    property string path
    property var params: ({})

    readonly property string uuid: params.uuid ?? ""
    readonly property string eventUrl: params.eventUrl ?? ""
    readonly property string eventName: params.eventName ?? ""
    readonly property bool published: params.published !== "0"

    objectName: "eventCreatedScreen"
    color: Theme.background

    function go(target: string) {
        if (screen.uuid !== "")
            App.router.replace("/events/" + encodeURIComponent(screen.uuid) + target)
    }

    PublicLinkActions {
        id: link

        eventUrl: screen.eventUrl
    }

    Flickable {
        id: page

        anchors.fill: parent
        contentHeight: content.height + 2 * Theme.spaceLarge
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: content

            x: Math.max(Theme.space, (page.width - width) / 2)
            y: Theme.space
            width: Math.min(page.width - 2 * Theme.space, 640)
            spacing: Theme.space

            IconButton {
                objectName: "closeButton"
                icon: "x"
                color: Theme.ink
                label: qsTrId("common.close")
                onClicked: App.router.replace("/events")
            }

            Rectangle {
                width: parent.width
                height: result.implicitHeight + 2 * Theme.spaceLarge
                radius: Theme.radius
                color: Theme.backgroundTertiary
                border.width: 1
                border.color: Theme.line

                Column {
                    id: result

                    x: Theme.spaceLarge
                    y: Theme.spaceLarge
                    width: parent.width - 2 * Theme.spaceLarge
                    spacing: Theme.spaceMedium

                    Rectangle {
                        width: 56
                        height: 56
                        radius: 28
                        color: screen.published ? Theme.success : Theme.inkTertiary

                        Icon {
                            anchors.centerIn: parent
                            name: screen.published ? "check" : "edit-2"
                            color: Theme.onDark
                            size: 26
                        }
                    }

                    TextLabel {
                        objectName: "resultTitle"
                        width: parent.width
                        text: screen.published ? qsTrId("eventCreate.success.title") : qsTrId("eventCreate.success.titleDraft")
                        font.pixelSize: 24
                        font.weight: Font.Bold
                    }

                    Column {
                        width: parent.width
                        spacing: Theme.spaceSmall
                        visible: screen.published && screen.eventUrl !== ""

                        TextLabel {
                            text: qsTrId("eventCreate.success.eventPage")
                            color: Theme.inkSecondary
                            font.weight: Font.DemiBold
                        }

                        Rectangle {
                            width: parent.width
                            height: 48
                            radius: Theme.radius
                            color: Theme.backgroundSecondary

                            TextLabel {
                                objectName: "resultLink"
                                anchors.left: parent.left
                                anchors.right: linkButtons.left
                                anchors.margins: Theme.spaceMedium
                                anchors.verticalCenter: parent.verticalCenter
                                text: screen.eventUrl
                                elide: Text.ElideMiddle
                            }

                            Row {
                                id: linkButtons

                                anchors.right: parent.right
                                anchors.rightMargin: Theme.spaceSmall
                                anchors.verticalCenter: parent.verticalCenter

                                IconButton {
                                    objectName: "copyResultLink"
                                    icon: "copy"
                                    label: qsTrId("eventCreate.success.copy")
                                    onClicked: link.copy()
                                }

                                IconButton {
                                    objectName: "openResultLink"
                                    icon: "external-link"
                                    label: qsTrId("eventCreate.success.openInNewTab")
                                    onClicked: link.open()
                                }
                            }
                        }
                    }

                    TextLabel {
                        objectName: "resultDescription"
                        width: parent.width
                        wrapMode: Text.Wrap
                        elide: Text.ElideNone
                        color: Theme.inkSecondary
                        text: !screen.published ? qsTrId("eventCreate.success.draftDescription")
                            : screen.eventUrl === "" && screen.eventName !== ""
                              ? App.i18n.t("eventCreate.success.descriptionWithName", { name: screen.eventName })
                              : qsTrId("eventCreate.success.description")
                    }
                }
            }

            Rectangle {
                width: parent.width
                height: enrich.implicitHeight + 2 * Theme.spaceLarge
                radius: Theme.radius
                color: Theme.background
                border.width: 1
                border.color: Theme.line

                Column {
                    id: enrich

                    x: Theme.spaceLarge
                    y: Theme.spaceLarge
                    width: parent.width - 2 * Theme.spaceLarge
                    spacing: Theme.spaceMedium

                    Icon {
                        name: "zap"
                        color: Theme.warning
                        size: 24
                    }

                    TextLabel {
                        width: parent.width
                        text: qsTrId("eventCreate.success.enrichTitle")
                        font.pixelSize: Theme.fontTitle
                        font.weight: Font.Bold
                        wrapMode: Text.Wrap
                        elide: Text.ElideNone
                    }

                    TextLabel {
                        width: parent.width
                        text: qsTrId("eventCreate.success.enrichDescription")
                        color: Theme.inkSecondary
                        wrapMode: Text.Wrap
                        elide: Text.ElideNone
                    }

                    Row {
                        width: parent.width
                        spacing: Theme.spaceMedium

                        QuickActionTile {
                            objectName: "photosTile"
                            width: (parent.width - parent.spacing) / 2
                            implicitHeight: 128
                            icon: "image"
                            label: qsTrId("eventCreate.success.enrichPhotosTitle")
                            line: qsTrId("eventCreate.success.enrichPhotosDescription")
                            onClicked: screen.go("/cover")
                        }

                        QuickActionTile {
                            objectName: "descriptionTile"
                            width: (parent.width - parent.spacing) / 2
                            implicitHeight: 128
                            icon: "align-left"
                            label: qsTrId("eventCreate.success.enrichDescriptionTitle")
                            line: qsTrId("eventCreate.success.enrichDescriptionText")
                            onClicked: screen.go("/description")
                        }
                    }

                    Button {
                        objectName: "addInformationButton"
                        width: parent.width
                        variant: "dark"
                        icon: "edit-2"
                        label: qsTrId("eventCreate.success.addInformation")
                        onClicked: screen.go("/edit")
                    }

                    Button {
                        objectName: "backToEventsButton"
                        width: parent.width
                        variant: "outline"
                        label: qsTrId("eventCreate.success.backToEvents")
                        onClicked: App.router.replace("/events")
                    }
                }
            }
        }
    }
}
