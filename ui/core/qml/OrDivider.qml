import QtQuick
import Tivora.Core
import Tivora.Components

// A line with "or with email" in its middle.
Item {
    implicitHeight: 24

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        height: 1
        color: Theme.line
    }

    Rectangle {
        anchors.centerIn: parent
        width: label.implicitWidth + 2 * Theme.spaceMedium
        height: parent.height
        color: Theme.background

        TextLabel {
            id: label

            anchors.centerIn: parent
            text: qsTrId("auth.login.orEmail")
            color: Theme.inkSecondary
            font.pixelSize: Theme.fontSmall
        }
    }
}
