import QtQuick
import QtQuick.Controls.Basic as Controls
import QtQuick.Templates as T
import Tivora.Core
import Tivora.Components

// The update offer, mounted once over the whole window. Enter presses the main button and
// Escape means Later; while the update downloads and installs neither dismisses it.
Controls.Popup {
    id: root

    readonly property DesktopUpdateModel update: App.update
    readonly property bool downloading: update.state === "downloading"
    readonly property bool blocked: update.pendingCheckins > 0 && !downloading

    objectName: "desktopUpdateDialog"
    parent: T.Overlay.overlay
    visible: update.state !== "idle"
    modal: true
    focus: true
    closePolicy: Controls.Popup.NoAutoClose
    padding: Theme.spaceLarge
    width: parent ? Math.min(448, parent.width - 2 * Theme.space) : 448
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    onOpened: content.forceActiveFocus()

    T.Overlay.modal: Backdrop {}

    background: Rectangle {
        radius: Theme.radiusSheet
        color: Theme.background
    }

    Column {
        id: content

        width: parent.width
        spacing: Theme.spaceMedium
        focus: true
        Accessible.role: Accessible.Dialog
        Accessible.name: title.text
        Keys.onEscapePressed: root.update.later()
        Keys.onReturnPressed: root.update.install()
        Keys.onEnterPressed: root.update.install()

        TextLabel {
            id: title

            objectName: "updateTitle"
            width: parent.width
            text: App.i18n.t("desktopUpdate.title", { version: root.update.version })
            font.pixelSize: Theme.fontTitle
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
        }

        TextLabel {
            objectName: "updateNotes"
            width: parent.width
            text: root.update.notes !== "" ? root.update.notes : qsTrId("desktopUpdate.subtitle")
            color: Theme.inkSecondary
            wrapMode: Text.Wrap
            maximumLineCount: 6
        }

        Column {
            width: parent.width
            spacing: Theme.spaceSmall
            visible: root.downloading

            Controls.ProgressBar {
                objectName: "updateProgress"
                width: parent.width
                palette.dark: Theme.primary
                from: 0
                to: 100
                value: Math.max(0, root.update.percent)
                indeterminate: root.update.percent < 0
            }

            TextLabel {
                objectName: "updateProgressText"
                width: parent.width
                text: root.update.percent >= 0
                      ? App.i18n.t("desktopUpdate.downloadingPercent", { percent: root.update.percent })
                      : qsTrId("desktopUpdate.downloading")
                color: Theme.inkSecondary
            }
        }

        TextLabel {
            objectName: "updatePending"
            width: parent.width
            visible: root.blocked
            text: App.i18n.t("desktopUpdate.pendingCheckins", { count: root.update.pendingCheckins })
            color: Theme.warning
            wrapMode: Text.Wrap
        }

        TextLabel {
            objectName: "updateError"
            width: parent.width
            visible: root.update.state === "error"
            text: qsTrId("desktopUpdate.error")
            color: Theme.danger
            wrapMode: Text.Wrap
        }

        Column {
            width: parent.width
            spacing: Theme.spaceSmall
            topPadding: Theme.spaceSmall

            Button {
                objectName: "updateInstall"
                width: parent.width
                label: root.update.state === "error" ? qsTrId("desktopUpdate.retry") : qsTrId("desktopUpdate.installNow")
                loading: root.downloading
                disabled: !root.update.canInstall
                onClicked: root.update.install()
            }

            Button {
                objectName: "updateLater"
                width: parent.width
                visible: !root.downloading
                label: qsTrId("desktopUpdate.later")
                variant: "outline"
                onClicked: root.update.later()
            }
        }
    }
}
