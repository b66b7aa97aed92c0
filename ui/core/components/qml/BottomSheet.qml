import QtQuick
import QtQuick.Controls.Basic as Controls
import QtQuick.Templates as T

// A modal sheet rising from the bottom over the dimmed window; Escape closes it.
Controls.Popup {
    id: root

    property real naturalHeight: 0
    property real maxHeight: parent ? parent.height * 0.85 : 0
    // How far below its place the sheet is while it rises or leaves; the content may still grow.
    property real drop: 0

    parent: T.Overlay.overlay
    modal: true
    focus: true
    padding: 0
    closePolicy: Controls.Popup.CloseOnEscape | Controls.Popup.CloseOnPressOutside
    width: parent ? Math.min(parent.width, Theme.sheetMaxWidth) : 0
    height: Math.min(naturalHeight, maxHeight)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height + drop : 0

    T.Overlay.modal: Backdrop {}

    background: Rectangle {
        radius: Theme.radiusSheet
        color: Theme.background

        // Only the top corners are round: the sheet stands on the window's bottom edge.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: Theme.radiusSheet
            color: Theme.background
        }
    }

    enter: Transition {
        NumberAnimation {
            property: "drop"
            from: root.height
            to: 0
            duration: 220
            easing.type: Easing.OutCubic
        }
    }

    exit: Transition {
        NumberAnimation {
            property: "drop"
            from: 0
            to: root.height
            duration: 180
            easing.type: Easing.InCubic
        }
    }
}
