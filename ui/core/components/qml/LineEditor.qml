import QtQuick

// One line of editable text with its placeholder, as text fields and the search field use it.
TextInput {
    id: root

    property string placeholder

    color: Theme.ink
    font.pixelSize: Theme.fontBody
    verticalAlignment: TextInput.AlignVCenter
    clip: true
    selectByMouse: true
    activeFocusOnTab: true
    selectionColor: Theme.primaryLight
    selectedTextColor: Theme.ink
    Accessible.role: Accessible.EditableText
    Accessible.name: placeholder

    TextLabel {
        anchors.fill: parent
        text: root.placeholder
        color: Theme.inkTertiary
        font.pixelSize: root.font.pixelSize
        visible: root.text === "" && root.preeditText === ""
    }
}
