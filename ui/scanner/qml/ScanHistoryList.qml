pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Tivora.Components
import Tivora.Scanner

// Recent scans, newest first; F5 or the refresh button reloads.
Column {
    id: root

    property alias eventUuid: history.eventUuid

    spacing: Theme.spaceSmall

    ScanHistoryModel {
        id: history
    }

    Shortcut {
        sequences: ["F5", "Ctrl+R"]
        enabled: root.visible
        onActivated: history.refetch()
    }

    Item {
        width: parent.width
        height: 36

        TextLabel {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTrId("scanner.history.title")
            color: Theme.onDark
            font.pixelSize: Theme.fontTitle
            font.weight: Font.DemiBold
        }

        IconButton {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            icon: "refresh-cw"
            color: Theme.onDark
            label: qsTrId("events.refresh")
            onClicked: history.refetch()
        }
    }

    Repeater {
        model: history.loading ? 5 : 0

        Rectangle {
            width: root.width
            height: 60
            radius: Theme.radius
            color: Qt.rgba(1, 1, 1, 0.06)
        }
    }

    SectionState {
        objectName: "historyError"
        width: parent.width
        visible: !history.loading && history.errorText !== ""
        darkBackground: true
        icon: "alert-triangle"
        title: qsTrId("common.error")
        description: history.errorText
        actionLabel: qsTrId("common.retry")
        actionHandler: () => history.refetch()
    }

    Column {
        objectName: "historyEmpty"
        width: parent.width
        topPadding: Theme.spaceLarge
        spacing: Theme.spaceSmall
        visible: !history.loading && history.count === 0 && history.errorText === ""

        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "clock"
            size: 32
            color: Qt.rgba(1, 1, 1, 0.6)
        }

        TextLabel {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: qsTrId("scanner.history.emptyTitle")
            color: Theme.onDark
            font.weight: Font.DemiBold
        }

        TextLabel {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            elide: Text.ElideNone
            text: qsTrId("scanner.history.emptyDescription")
            color: Qt.rgba(1, 1, 1, 0.6)
            font.pixelSize: Theme.fontSmall
        }
    }

    ListView {
        objectName: "scanHistory"
        width: parent.width
        height: Math.max(0, root.height - 44)
        visible: history.count > 0
        clip: true
        spacing: Theme.spaceSmall
        boundsBehavior: Flickable.StopAtBounds
        model: history
        ScrollBar.vertical: ScrollBar {}

        delegate: Rectangle {
            id: row

            required property string title
            required property string detail
            required property string order
            required property string tone
            required property string icon

            readonly property color ink: Theme.toneInk(tone)
            readonly property color fill: Theme.toneFill(tone)

            width: ListView.view.width
            height: 60
            radius: Theme.radius
            color: Qt.rgba(1, 1, 1, 0.06)

            Rectangle {
                id: badge

                anchors.left: parent.left
                anchors.leftMargin: Theme.spaceMedium
                anchors.verticalCenter: parent.verticalCenter
                width: 32
                height: 32
                radius: 16
                color: row.fill

                Icon {
                    anchors.centerIn: parent
                    name: row.icon
                    size: 16
                    color: row.ink
                }
            }

            Column {
                anchors.left: badge.right
                anchors.leftMargin: Theme.spaceMedium
                anchors.right: orderText.left
                anchors.rightMargin: Theme.spaceSmall
                anchors.verticalCenter: parent.verticalCenter

                TextLabel {
                    width: parent.width
                    text: row.title
                    color: Theme.onDark
                    font.weight: Font.DemiBold
                }

                TextLabel {
                    width: parent.width
                    text: row.detail
                    color: Qt.rgba(1, 1, 1, 0.6)
                    font.pixelSize: Theme.fontSmall
                }
            }

            TextLabel {
                id: orderText

                anchors.right: parent.right
                anchors.rightMargin: Theme.spaceMedium
                anchors.verticalCenter: parent.verticalCenter
                text: row.order
                color: Qt.rgba(1, 1, 1, 0.6)
                font.pixelSize: Theme.fontSmall
            }
        }
    }
}
