import QtQuick
import Tivora.Components

// One ticket of the order: its code (else its name), name and price, check-in, and its
// item's e-mail and PDF.
Rectangle {
    id: root

    property string title
    property string subtitle
    property bool checkedIn: false
    property string checkinLine
    property bool sending: false
    property bool downloading: false
    property bool canDownload: false

    signal mailClicked()
    signal downloadClicked()

    implicitHeight: texts.implicitHeight + 2 * Theme.spaceMedium
    radius: Theme.radius
    color: Theme.backgroundTertiary
    border.width: 1
    border.color: Theme.line

    Column {
        id: texts

        anchors.left: parent.left
        anchors.right: actions.left
        anchors.margins: Theme.spaceMedium
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        TextLabel {
            objectName: "ticketTitle"
            width: parent.width
            text: root.title
            font.weight: Font.DemiBold
        }

        TextLabel {
            width: parent.width
            text: root.subtitle
            color: Theme.inkSecondary
            font.pixelSize: Theme.fontSmall
        }

        TextLabel {
            objectName: "ticketCheckin"
            width: parent.width
            text: root.checkinLine
            color: root.checkedIn ? Theme.success : Theme.inkSecondary
            font.pixelSize: Theme.fontSmall
        }
    }

    Row {
        id: actions

        anchors.right: parent.right
        anchors.rightMargin: Theme.spaceSmall
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.spaceTiny

        Item {
            width: 36
            height: 36

            IconButton {
                objectName: "ticketMailButton"
                anchors.fill: parent
                visible: !root.sending
                icon: "mail"
                label: qsTrId("orderDetail.sendTicketEmail")
                onClicked: root.mailClicked()
            }

            Spinner {
                objectName: "ticketMailSpinner"
                anchors.centerIn: parent
                width: 20
                height: 20
                visible: root.sending
            }
        }

        Item {
            width: 36
            height: 36

            IconButton {
                objectName: "ticketDownloadButton"
                anchors.fill: parent
                visible: !root.downloading
                interactive: root.canDownload
                opacity: interactive ? 1 : 0.4
                icon: "download"
                label: qsTrId("orderDetail.downloadTicketPdf")
                onClicked: root.downloadClicked()
            }

            Spinner {
                objectName: "ticketDownloadSpinner"
                anchors.centerIn: parent
                width: 20
                height: 20
                visible: root.downloading
            }
        }
    }
}
