import QtQuick

// What every pressable element shares: mouse, Tab focus, Enter/Space, a focus ring and the
// accessibility press action. A pressable that is not interactive reports nothing.
Item {
    id: root

    property bool interactive: true
    property real focusRadius: Theme.radius
    readonly property alias pressed: area.pressed
    readonly property alias hovered: area.containsMouse

    signal clicked()

    function activate() {
        if (root.interactive)
            root.clicked();
    }

    enabled: interactive
    activeFocusOnTab: interactive
    Accessible.role: Accessible.Button
    Accessible.focusable: interactive
    Accessible.onPressAction: root.activate()
    Keys.onSpacePressed: root.activate()
    Keys.onReturnPressed: root.activate()
    Keys.onEnterPressed: root.activate()

    MouseArea {
        id: area

        anchors.fill: parent
        enabled: root.interactive
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.activate()
    }

    Rectangle {
        z: 1
        anchors.fill: parent
        anchors.margins: -Theme.focusWidth - 1
        radius: root.focusRadius + Theme.focusWidth + 1
        color: "transparent"
        border.width: Theme.focusWidth
        border.color: Theme.primary
        visible: root.activeFocus
    }
}
