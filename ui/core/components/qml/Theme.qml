pragma Singleton
import QtQuick

// The palette, named by role, and the measures every element shares.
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

    readonly property color onDark: "#FFFFFF"
    readonly property color backdrop: Qt.rgba(0, 0, 0, 0.32)
    readonly property color invalidTint: Qt.rgba(dangerBackground.r, dangerBackground.g, dangerBackground.b, 0.3)
    readonly property color shadow: Qt.rgba(0, 0, 0, 0.16)

    readonly property int fontExtraSmall: 12
    readonly property int fontSmall: 14
    readonly property int fontBody: 16
    readonly property int fontTitle: 18
    readonly property int fontStat: 24
    readonly property int fontStatLarge: 32

    readonly property int radius: 12
    readonly property int radiusSheet: 16

    readonly property int spaceTiny: 4
    readonly property int spaceSmall: 8
    readonly property int spaceMedium: 12
    readonly property int space: 16
    readonly property int spaceLarge: 24

    readonly property int controlHeight: 56
    readonly property int searchHeight: 48
    readonly property int iconSize: 20
    readonly property int focusWidth: 2

    readonly property int sheetMaxWidth: 640
    readonly property int dialogWidth: 400
    readonly property int motion: 180

    // The colours of a tone (success, warning, danger; anything else is neutral).
    function toneInk(tone: string): color {
        return tone === "success" ? success : tone === "warning" ? warning : tone === "danger" ? danger : inkSecondary
    }
    function toneFill(tone: string): color {
        return tone === "success" ? successBackground : tone === "warning" ? warningBackground
             : tone === "danger" ? dangerBackground : backgroundSecondary
    }
}
