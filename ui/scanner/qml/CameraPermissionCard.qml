import QtQuick
import Tivora.Components

// Shown when no camera can be used; manual entry and history still work.
Rectangle {
    id: root

    signal continueClicked()

    objectName: "cameraPermissionCard"
    implicitHeight: content.implicitHeight + 2 * Theme.spaceLarge
    radius: 24
    color: Qt.rgba(1, 1, 1, 0.06)

    Column {
        id: content

        x: Theme.spaceLarge
        y: Theme.spaceLarge
        width: parent.width - 2 * Theme.spaceLarge
        spacing: Theme.spaceMedium

        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "camera"
            size: 32
            color: Theme.onDark
        }

        TextLabel {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: qsTrId("scanner.permissionPromptTitle")
            color: Theme.onDark
            font.pixelSize: Theme.fontTitle
            font.weight: Font.DemiBold
        }

        TextLabel {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            elide: Text.ElideNone
            text: qsTrId("scanner.permissionPromptDescription")
            color: Qt.rgba(1, 1, 1, 0.7)
        }

        Button {
            objectName: "cameraContinue"
            width: parent.width
            label: qsTrId("scanner.permissionContinue")
            onClicked: root.continueClicked()
        }
    }
}
