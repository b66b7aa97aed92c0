import QtQuick

// The filled box of text fields and picker rows: danger border and tint when invalid.
Rectangle {
    property bool invalid: false
    property bool focused: false

    radius: Theme.radius
    color: invalid ? Theme.invalidTint : Theme.backgroundSecondary
    border.width: invalid || focused ? 1 : 0
    border.color: invalid ? Theme.danger : Theme.primary
}
