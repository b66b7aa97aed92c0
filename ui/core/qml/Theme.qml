pragma Singleton
import QtQuick

// The palette, named by role.
QtObject {
    readonly property color primary: "#185FA5"
    readonly property color primaryLight: "#D2E3F4"
    readonly property color ink: "#000000"
    readonly property color inkSecondary: "#5F5E5A"
    readonly property color inkTertiary: "#B4B2A9"
    readonly property color background: "#FFFFFF"
    readonly property color backgroundSecondary: "#F1EFE8"
    readonly property color backgroundTertiary: "#FAFAF8"
    readonly property color line: "#E5E3DD"
    readonly property color danger: "#993556"
    readonly property color dangerBackground: "#FBEAF0"
    readonly property color success: "#0F6E56"
    readonly property color successBackground: "#E1F5EE"
    readonly property color warning: "#854F0B"
    readonly property color warningBackground: "#FAEEDA"
}
