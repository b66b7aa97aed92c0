import QtQuick
import Tivora.Components
import Tivora.Scanner

// Whether the chosen event's tickets can be checked without internet, what waits for
// upload, the connection, and the download or sync action.
Rectangle {
    id: root

    property alias eventUuid: status.eventUuid

    objectName: "offlineStatusBar"
    // Two lines of hint at most (how to unlock is a long one).
    implicitHeight: Math.max(64, texts.implicitHeight + 2 * Theme.spaceMedium)
    radius: Theme.radius
    color: Qt.rgba(1, 1, 1, 0.06)
    Accessible.role: Accessible.StatusBar
    Accessible.name: status.title + ". " + status.hint + (status.plainNotice !== "" ? ". " + status.plainNotice : "")

    OfflineStatusModel {
        id: status

        readonly property bool asking: askingPlainConsent

        onAskingChanged: asking ? plainConsent.open() : plainConsent.close()
    }

    // Without a credential store the download asks before anything is stored unencrypted.
    ConfirmDialog {
        id: plainConsent

        title: qsTrId("scanner.offline.plainTitle")
        message: qsTrId("scanner.offline.plainMessage")
        confirmLabel: qsTrId("scanner.offline.plainAction")
        // The keyboard starts on Cancel: Enter alone does not agree.
        destructive: true
        onConfirmed: status.agreeToPlainStorage()
        onCancelled: status.declinePlainStorage()
    }

    Icon {
        id: icon

        anchors.left: parent.left
        anchors.leftMargin: Theme.space
        anchors.verticalCenter: parent.verticalCenter
        name: status.locked ? "lock" : status.hasManifest ? "wifi-off" : "download"
        color: status.hasManifest && !status.locked ? "#9CA3AF" : "#FCD34D"
    }

    Column {
        id: texts

        anchors.left: icon.right
        anchors.leftMargin: Theme.spaceMedium
        anchors.right: action.left
        anchors.rightMargin: Theme.spaceSmall
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        Row {
            width: parent.width
            spacing: Theme.spaceSmall

            TextLabel {
                objectName: "offlineTitle"
                width: Math.min(implicitWidth, parent.width - connection.width - parent.spacing)
                text: status.title
                color: Theme.onDark
                font.pixelSize: Theme.fontSmall
                font.weight: Font.DemiBold
            }

            Row {
                id: connection

                anchors.verticalCenter: parent.verticalCenter
                spacing: 4

                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 6
                    height: 6
                    radius: 3
                    color: status.online ? "#4ade80" : "#FCD34D"
                }

                TextLabel {
                    objectName: "connectionMark"
                    text: status.online ? qsTrId("scanner.offline.online") : qsTrId("scanner.offline.offline")
                    color: Qt.rgba(1, 1, 1, 0.6)
                    font.pixelSize: Theme.fontExtraSmall
                    font.capitalization: Font.SmallCaps
                }
            }
        }

        TextLabel {
            objectName: "offlineHint"
            width: parent.width
            text: status.hint
            color: Qt.rgba(1, 1, 1, 0.6)
            font.pixelSize: Theme.fontExtraSmall
            wrapMode: Text.Wrap
            maximumLineCount: 2
        }

        TextLabel {
            objectName: "offlinePlainNotice"
            width: parent.width
            visible: text !== ""
            text: status.plainNotice
            color: "#FCD34D"
            font.pixelSize: Theme.fontExtraSmall
            wrapMode: Text.Wrap
        }
    }

    Pressable {
        id: action

        objectName: "offlineAction"
        anchors.right: parent.right
        anchors.rightMargin: Theme.spaceMedium
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: Math.max(72, label.implicitWidth + 2 * Theme.spaceMedium)
        implicitHeight: 34
        focusRadius: height / 2
        interactive: status.actionEnabled
        opacity: status.actionEnabled || status.working ? 1 : 0.5
        Accessible.name: status.actionLabel
        onClicked: status.runAction()

        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: status.actionHighlighted ? Theme.primary : Qt.rgba(1, 1, 1, 0.12)
        }

        TextLabel {
            id: label

            anchors.centerIn: parent
            visible: !status.working
            text: status.actionLabel
            color: Theme.onDark
            font.pixelSize: Theme.fontSmall
            font.weight: Font.DemiBold
        }

        Spinner {
            anchors.centerIn: parent
            width: 18
            height: 18
            color: Theme.onDark
            visible: status.working
        }
    }
}
