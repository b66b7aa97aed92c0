pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Controls
import QtQuick.Dialogs
import QtQuick.Templates as T
import Tivora.Core
import Tivora.Components
import Tivora.Events

// The event card's vertical photos and videos: upload (file dialog or drop), order, delete,
// preview. Every change is sent at once; the list follows the service's answer.
Rectangle {
    id: screen

    property var params: ({})
    property int rowToDelete: -1

    objectName: "eventCoverScreen"
    color: Theme.background

    CoverMediaModel {
        id: covers

        objectName: "coverMediaModel"
        uuid: screen.params.uuid ?? ""
    }

    component Hint: TextLabel {
        color: Theme.inkSecondary
        font.pixelSize: Theme.fontSmall
        wrapMode: Text.Wrap
        elide: Text.ElideNone
    }

    FileDialog {
        id: picker

        objectName: "coverPicker"
        title: qsTrId("cover.upload.dialogTitle")
        fileMode: FileDialog.OpenFile
        nameFilters: [covers.fileFilter]
        onAccepted: covers.upload(picker.selectedFile)
    }

    DropArea {
        anchors.fill: parent
        enabled: !covers.busy
        onDropped: drop => {
            if (drop.hasUrls && covers.upload(drop.urls[0]))
                drop.acceptProposedAction();
        }
    }

    Flickable {
        id: page

        anchors.fill: parent
        contentHeight: content.height + 2 * Theme.spaceLarge
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Controls.ScrollBar.vertical: Controls.ScrollBar {}

        Column {
            id: content

            x: Math.max(Theme.space, (page.width - width) / 2)
            y: Theme.space
            width: Math.min(page.width - 2 * Theme.space, 640)
            spacing: Theme.space

            Row {
                spacing: Theme.spaceSmall

                IconButton {
                    objectName: "coverBack"
                    icon: "arrow-left"
                    color: Theme.ink
                    label: qsTrId("common.back")
                    onClicked: App.router.back()
                }

                TextLabel {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTrId("cover.title")
                    font.pixelSize: Theme.fontTitle
                    font.weight: Font.DemiBold
                }
            }

            TextLabel {
                width: parent.width
                text: qsTrId("cover.heading")
                font.pixelSize: 28
                font.weight: Font.Bold
                wrapMode: Text.Wrap
                elide: Text.ElideNone
            }

            Hint {
                width: parent.width
                text: qsTrId("cover.subtitle")
            }

            Button {
                objectName: "coverUpload"
                width: parent.width
                label: qsTrId("cover.uploadMedia")
                icon: "upload"
                loading: covers.uploading
                disabled: covers.busy
                opacity: covers.busy ? 0.5 : 1
                onClicked: picker.open()
            }

            Column {
                objectName: "coverUploadProgress"
                width: parent.width
                spacing: Theme.spaceSmall
                visible: covers.uploading

                Row {
                    width: parent.width

                    TextLabel {
                        objectName: "coverUploadPercent"
                        width: parent.width - cancelUpload.width
                        anchors.verticalCenter: parent.verticalCenter
                        text: covers.uploadText
                        font.pixelSize: Theme.fontSmall
                    }

                    LinkButton {
                        id: cancelUpload

                        objectName: "coverUploadCancel"
                        label: qsTrId("cover.upload.cancel")
                        onClicked: covers.cancelUpload()
                    }
                }

                Controls.ProgressBar {
                    width: parent.width
                    from: 0
                    to: 1
                    value: covers.uploadFraction
                }
            }

            Rectangle {
                width: parent.width
                height: tip.height + 2 * Theme.space
                radius: Theme.radius
                color: Theme.primaryLight

                Row {
                    id: tip

                    x: Theme.space
                    y: Theme.space
                    width: parent.width - 2 * Theme.space
                    spacing: Theme.spaceMedium

                    Icon {
                        name: "video"
                        color: Theme.primary
                    }

                    Column {
                        width: tip.width - Theme.iconSize - tip.spacing
                        spacing: Theme.spaceTiny

                        TextLabel {
                            width: parent.width
                            text: qsTrId("cover.tip.title")
                            font.weight: Font.DemiBold
                            wrapMode: Text.Wrap
                            elide: Text.ElideNone
                        }

                        Hint {
                            width: parent.width
                            text: qsTrId("cover.tip.body")
                        }
                    }
                }
            }

            SectionState {
                objectName: "coverError"
                width: parent.width
                visible: covers.failed
                icon: "alert-triangle"
                title: qsTrId("common.error")
                description: qsTrId("cover.errorBody")
                actionLabel: qsTrId("common.retry")
                actionHandler: () => covers.retry()
            }

            Repeater {
                model: covers.loading ? 2 : 0

                Skeleton {
                    width: content.width
                    height: 140
                }
            }

            SectionState {
                objectName: "coverEmpty"
                width: parent.width
                visible: covers.empty
                icon: "image"
                title: qsTrId("cover.empty.title")
                description: qsTrId("cover.empty.body")
            }

            Repeater {
                objectName: "coverRows"
                model: covers

                EventCoverRow {
                    id: coverRow

                    objectName: "coverRow" + coverRow.index
                    width: content.width
                    busy: covers.busy
                    onPreviewRequested: preview.show(coverRow.url, coverRow.isVideo)
                    onMoveRequested: step => covers.move(coverRow.index, step)
                    onDeleteRequested: {
                        screen.rowToDelete = coverRow.index;
                        deleteConfirm.open();
                    }
                }
            }
        }
    }

    ConfirmDialog {
        id: deleteConfirm

        objectName: "coverDeleteConfirm"
        title: qsTrId("cover.deleteConfirmTitle")
        message: qsTrId("cover.deleteConfirmBody")
        confirmLabel: qsTrId("common.delete")
        destructive: true
        onConfirmed: covers.remove(screen.rowToDelete)
    }

    Controls.Popup {
        objectName: "coverUploadFailed"
        parent: T.Overlay.overlay
        modal: true
        focus: true
        visible: covers.alertText !== ""
        closePolicy: Controls.Popup.CloseOnEscape | Controls.Popup.CloseOnPressOutside
        padding: Theme.spaceLarge
        width: parent ? Math.min(Theme.dialogWidth, parent.width - 2 * Theme.space) : Theme.dialogWidth
        x: parent ? (parent.width - width) / 2 : 0
        y: parent ? (parent.height - height) / 2 : 0
        onClosed: covers.dismissAlert()

        T.Overlay.modal: Backdrop {}

        background: Rectangle {
            radius: Theme.radiusSheet
            color: Theme.background
        }

        Column {
            width: parent.width
            spacing: Theme.spaceMedium
            Accessible.role: Accessible.AlertMessage
            Accessible.name: qsTrId("cover.toast.uploadFailed")

            TextLabel {
                width: parent.width
                text: qsTrId("cover.toast.uploadFailed")
                font.pixelSize: Theme.fontTitle
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }

            TextLabel {
                objectName: "coverUploadFailedText"
                width: parent.width
                text: covers.alertText
                color: Theme.inkSecondary
                wrapMode: Text.Wrap
                elide: Text.ElideNone
            }

            Button {
                objectName: "coverUploadFailedOk"
                width: parent.width
                label: qsTrId("common.close")
                onClicked: covers.dismissAlert()
            }
        }
    }

    EventCoverPreview {
        id: preview

        timeText: covers.playbackTime(preview.positionMs, preview.durationMs)
    }
}
