pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Controls
import Tivora.Components
import Tivora.Sales

// The order's status, changed in place. While a change is on its way nothing closes the
// sheet; moves that are hard to undo ask first.
BottomSheet {
    id: root

    property alias signature: change.signature

    objectName: "orderStatusPicker"
    closePolicy: change.running ? Controls.Popup.NoAutoClose
                                : Controls.Popup.CloseOnEscape | Controls.Popup.CloseOnPressOutside
    naturalHeight: content.implicitHeight + Theme.space
    onAboutToShow: change.active = true

    OrderStatusChange {
        id: change

        onCloseRequested: root.close()
        onDone: root.close()
        onConfirmationRequested: confirmation.open()
    }

    Column {
        id: content

        width: parent.width

        Item {
            width: parent.width
            height: Theme.controlHeight

            TextLabel {
                anchors.left: parent.left
                anchors.leftMargin: Theme.space
                anchors.right: closeButton.left
                anchors.verticalCenter: parent.verticalCenter
                text: qsTrId("orderDetail.changeStatusTitle")
                font.pixelSize: Theme.fontTitle
                font.weight: Font.DemiBold
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            IconButton {
                id: closeButton

                objectName: "statusPickerClose"
                anchors.right: parent.right
                anchors.rightMargin: Theme.spaceSmall
                anchors.verticalCenter: parent.verticalCenter
                icon: "x"
                label: qsTrId("common.cancel")
                interactive: !change.running
                opacity: interactive ? 1 : 0.4
                onClicked: root.close()
            }
        }

        TextLabel {
            x: Theme.space
            width: parent.width - 2 * Theme.space
            bottomPadding: Theme.spaceMedium
            text: qsTrId("orderDetail.changeStatusDescription")
            color: Theme.inkSecondary
            font.pixelSize: Theme.fontSmall
            wrapMode: Text.Wrap
            elide: Text.ElideNone
        }

        Item {
            width: parent.width
            height: 64
            visible: change.statusesLoading

            Spinner {
                objectName: "statusesSpinner"
                anchors.centerIn: parent
                width: 28
                height: 28
                visible: parent.visible
            }
        }

        Column {
            width: parent.width
            bottomPadding: Theme.spaceMedium
            spacing: Theme.spaceSmall
            visible: change.statusesFailed

            TextLabel {
                objectName: "statusesError"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: qsTrId("common.error")
                color: Theme.danger
            }

            ActionLink {
                objectName: "statusesRetry"
                anchors.horizontalCenter: parent.horizontalCenter
                label: qsTrId("common.retry")
                handler: () => change.retryStatuses()
                strong: true
            }
        }

        Repeater {
            model: change.rows

            Pressable {
                id: row

                required property var modelData

                readonly property bool chosen: change.runningId === modelData.id

                objectName: "statusRow-" + modelData.id
                width: content.width
                height: 52
                focusRadius: 0
                interactive: !change.running
                opacity: change.running && !chosen ? 0.4 : 1
                Accessible.role: Accessible.ListItem
                Accessible.name: modelData.label
                Accessible.selectable: true
                Accessible.selected: modelData.current
                onClicked: change.choose(modelData.id)

                StatusBadge {
                    anchors.left: parent.left
                    anchors.leftMargin: Theme.space
                    anchors.verticalCenter: parent.verticalCenter
                    tone: row.modelData.tone
                    label: row.modelData.label
                }

                Icon {
                    anchors.right: parent.right
                    anchors.rightMargin: Theme.space
                    anchors.verticalCenter: parent.verticalCenter
                    name: "check"
                    color: Theme.primary
                    visible: row.modelData.current && !row.chosen
                }

                Spinner {
                    objectName: "statusRowSpinner"
                    anchors.right: parent.right
                    anchors.rightMargin: Theme.space
                    anchors.verticalCenter: parent.verticalCenter
                    width: 20
                    height: 20
                    visible: row.chosen
                }
            }
        }
    }

    ConfirmDialog {
        id: confirmation

        objectName: "statusConfirmation"
        title: change.confirmTitle
        message: change.confirmMessage
        confirmLabel: change.confirmLabel
        destructive: true
        onConfirmed: change.confirm()
        onCancelled: change.dismiss()
    }
}
