import QtQuick
import QtQuick.Controls.Basic as Controls
import Tivora.Core
import Tivora.Components

// A plain-text input of a block: markup is shown as typed, never drawn. The text is set from
// the model only when it differs, so typing keeps the caret where it is.
Controls.TextArea {
    id: root

    // Which text of which block this input edits, and that text as the model holds it.
    property BlockEditorModel blocks
    property int row: -1
    property string field: "text"
    property int item: -1
    property string modelText
    property string placeholder
    property int fontSize: Theme.fontBody
    property real minimumHeight: 0
    property bool singleLine: false

    textFormat: TextEdit.PlainText
    wrapMode: TextEdit.Wrap
    placeholderText: root.placeholder
    placeholderTextColor: Theme.inkTertiary
    color: Theme.ink
    font.pixelSize: root.fontSize
    selectByMouse: true
    activeFocusOnTab: true
    implicitHeight: Math.max(root.minimumHeight, contentHeight + topPadding + bottomPadding)
    padding: Theme.spaceSmall
    Accessible.name: root.placeholder

    BlockTextSync {
        input: root
        blocks: root.blocks
        row: root.row
        field: root.field
        item: root.item
        modelText: root.modelText
    }

    background: Rectangle {
        radius: Theme.radius / 2
        color: Theme.backgroundTertiary
        border.width: root.activeFocus ? Theme.focusWidth : 1
        border.color: root.activeFocus ? Theme.primary : Theme.line
    }

    // Reached by keyboard, typing goes on at the end of what is there.
    onActiveFocusChanged: {
        if (root.activeFocus && root.focusReason !== Qt.MouseFocusReason)
            root.cursorPosition = root.length;
    }
    // Tab moves on, as everywhere else, instead of typing a tab character.
    Keys.onTabPressed: event => {
        const next = root.nextItemInFocusChain(true);
        if (next)
            next.forceActiveFocus(Qt.TabFocusReason);
        event.accepted = true;
    }
    Keys.onBacktabPressed: event => {
        const previous = root.nextItemInFocusChain(false);
        if (previous)
            previous.forceActiveFocus(Qt.BacktabFocusReason);
        event.accepted = true;
    }
    // A one-line input takes no line breaks, typed or pasted.
    Keys.onPressed: event => {
        if (root.singleLine && (event.key === Qt.Key_Return || event.key === Qt.Key_Enter))
            event.accepted = true;
    }
}
