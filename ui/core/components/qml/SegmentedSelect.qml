pragma ComponentBehavior: Bound
import QtQuick

// One choice among a few shown side by side: an optional caption, equal-width buttons, an
// optional hint below. It does not change itself: a press or an arrow key reports the value
// the screen should set. One Tab stop; the arrows move the choice.
FocusScope {
    id: root

    property string label
    property string description
    // [{label, value}]
    property var options: []
    property var value

    signal activated(var value)

    readonly property int currentIndex: indexOf(root.value)

    function indexOf(value: var): int {
        for (let i = 0; i < root.options.length; ++i)
            if (root.options[i].value === value)
                return i;
        return -1;
    }

    function step(delta: int) {
        if (root.options.length === 0)
            return;
        const from = root.currentIndex < 0 ? (delta > 0 ? -1 : root.options.length) : root.currentIndex;
        const next = Math.max(0, Math.min(root.options.length - 1, from + delta));
        if (next !== root.currentIndex)
            root.activated(root.options[next].value);
    }

    implicitWidth: 320
    implicitHeight: column.implicitHeight
    activeFocusOnTab: true
    Accessible.role: Accessible.Grouping
    Accessible.name: root.label
    Accessible.description: root.description
    Keys.onLeftPressed: root.step(-1)
    Keys.onUpPressed: root.step(-1)
    Keys.onRightPressed: root.step(1)
    Keys.onDownPressed: root.step(1)

    Column {
        id: column

        width: root.width
        spacing: 6

        TextLabel {
            width: parent.width
            text: root.label
            visible: root.label !== ""
            color: Theme.inkSecondary
            font.pixelSize: Theme.fontSmall
        }

        Row {
            id: buttons

            objectName: "segments"
            width: parent.width
            spacing: Theme.spaceSmall

            Repeater {
                model: root.options

                Item {
                    id: segment

                    required property var modelData
                    required property int index
                    readonly property bool chosen: segment.index === root.currentIndex

                    objectName: "segment_" + segment.modelData.value
                    width: (buttons.width - buttons.spacing * (root.options.length - 1)) / Math.max(1, root.options.length)
                    height: 44
                    Accessible.role: Accessible.RadioButton
                    Accessible.name: segment.modelData.label
                    Accessible.checkable: true
                    Accessible.checked: segment.chosen
                    Accessible.onPressAction: root.activated(segment.modelData.value)

                    Rectangle {
                        anchors.fill: parent
                        radius: Theme.radius
                        color: segment.chosen ? Theme.primaryLight : Theme.background
                        border.width: segment.chosen ? 2 : 1
                        border.color: segment.chosen ? Theme.primary : Theme.line
                    }

                    TextLabel {
                        anchors.fill: parent
                        anchors.leftMargin: Theme.spaceTiny
                        anchors.rightMargin: Theme.spaceTiny
                        text: segment.modelData.label
                        color: segment.chosen ? Theme.primary : Theme.ink
                        font.pixelSize: Theme.fontSmall
                        font.weight: segment.chosen ? Font.DemiBold : Font.Normal
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }

                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: {
                            root.forceActiveFocus(Qt.MouseFocusReason);
                            root.activated(segment.modelData.value);
                        }
                    }

                    // The keyboard's place: the chosen button, or the first while none is.
                    Rectangle {
                        anchors.fill: parent
                        anchors.margins: -Theme.focusWidth - 1
                        radius: Theme.radius + Theme.focusWidth + 1
                        color: "transparent"
                        border.width: Theme.focusWidth
                        border.color: Theme.primary
                        visible: root.activeFocus
                                 && (segment.chosen || (root.currentIndex < 0 && segment.index === 0))
                    }
                }
            }
        }

        TextLabel {
            width: parent.width
            text: root.description
            visible: root.description !== ""
            color: Theme.inkSecondary
            font.pixelSize: Theme.fontSmall
            wrapMode: Text.Wrap
        }
    }
}
