pragma ComponentBehavior: Bound
import QtQuick

// A scrolling row of pills, each {id, label, count?}; the selected one is drawn dark.
ListView {
    id: root

    property var selectedId

    signal selected(var pillId)

    orientation: ListView.Horizontal
    spacing: Theme.spaceSmall
    implicitHeight: 36
    implicitWidth: contentWidth
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    activeFocusOnTab: false

    delegate: Pressable {
        id: pill

        required property var modelData
        required property int index
        readonly property bool current: modelData.id === root.selectedId
        readonly property string caption: modelData.count === undefined || modelData.count === null
                                          ? modelData.label : modelData.label + " " + modelData.count

        focusRadius: height / 2
        implicitWidth: pillText.implicitWidth + 2 * Theme.space
        implicitHeight: root.height
        Accessible.role: Accessible.RadioButton
        Accessible.name: caption
        Accessible.checkable: true
        Accessible.checked: current
        onClicked: root.selected(pill.modelData.id)
        // A pill reached with Tab scrolls into view.
        onActiveFocusChanged: if (activeFocus) root.positionViewAtIndex(index, ListView.Contain)

        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: pill.current ? Theme.ink : Theme.background
            border.width: 1
            border.color: pill.current ? Theme.ink : Theme.line
        }

        TextLabel {
            id: pillText

            objectName: "pillText"
            anchors.centerIn: parent
            text: pill.caption
            color: pill.current ? Theme.onDark : Theme.ink
            font.pixelSize: Theme.fontSmall
            font.weight: pill.current ? Font.DemiBold : Font.Normal
        }
    }
}
