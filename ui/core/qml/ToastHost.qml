pragma ComponentBehavior: Bound
import QtQuick
import Tivora.Core
import Tivora.Components

// The application's toasts, stacked at the top of the window.
Column {
    id: root

    spacing: Theme.spaceSmall

    Repeater {
        model: App.toasts

        Rectangle {
            id: toast

            required property string kind
            required property string title
            required property string message
            required property int toastId

            readonly property color tint: kind === "success" ? Theme.success : kind === "error" ? Theme.danger : Theme.primary

            objectName: "toast"
            width: root.width
            height: lines.implicitHeight + 2 * Theme.spaceMedium
            radius: Theme.radius
            color: Theme.background
            border.color: Theme.line

            Rectangle {
                width: 4
                height: parent.height - 2 * Theme.spaceSmall
                anchors.verticalCenter: parent.verticalCenter
                x: Theme.spaceSmall
                radius: 2
                color: toast.tint
            }

            Column {
                id: lines

                x: Theme.space + Theme.spaceSmall
                y: Theme.spaceMedium
                width: parent.width - x - Theme.space

                TextLabel {
                    width: parent.width
                    text: toast.title
                    font.weight: Font.DemiBold
                    wrapMode: Text.WordWrap
                }

                TextLabel {
                    width: parent.width
                    visible: toast.message !== ""
                    text: toast.message
                    color: Theme.inkSecondary
                    font.pixelSize: Theme.fontSmall
                    wrapMode: Text.WordWrap
                }
            }

            TapHandler {
                onTapped: App.toasts.dismiss(toast.toastId)
            }
        }
    }
}
