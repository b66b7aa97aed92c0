import QtQuick
import QtQuick.Controls.Basic as Controls
import Tivora.Components

// A labelled text field: one line (optionally hidden, with an eye to show it) or several lines.
FieldFrame {
    id: root

    property string icon
    property bool togglePassword: false
    property bool secureTextEntry: false
    property bool multiline: false
    property int numberOfLines: 4
    property string placeholder
    property alias text: line.text
    property int inputMethodHints: Qt.ImhNone
    property int maximumLength: 32767
    property bool readOnly: false
    property bool passwordShown: false
    readonly property bool textHidden: togglePassword ? !passwordShown : secureTextEntry
    readonly property int lineHeight: Math.ceil(Theme.fontBody * 1.4)

    signal submitted()

    focused: line.activeFocus || area.activeFocus
    boxHeight: multiline ? Math.max(96, numberOfLines * lineHeight + 2 * Theme.spaceSmall)
                         : Theme.controlHeight

    Icon {
        id: leading

        x: Theme.space
        y: root.multiline ? Theme.spaceMedium : (parent.height - height) / 2
        name: root.icon
        color: Theme.inkSecondary
        visible: root.icon !== ""
    }

    LineEditor {
        id: line

        objectName: "inputLine"
        visible: !root.multiline
        focus: !root.multiline
        x: leading.visible ? leading.x + leading.width + Theme.spaceMedium : Theme.space
        width: (eye.visible ? eye.x - Theme.spaceSmall : parent.width - Theme.space) - x
        height: parent.height
        placeholder: root.placeholder
        echoMode: root.textHidden ? TextInput.Password : TextInput.Normal
        inputMethodHints: root.inputMethodHints | (root.textHidden ? Qt.ImhHiddenText | Qt.ImhSensitiveData : 0)
        maximumLength: root.maximumLength
        readOnly: root.readOnly
        onAccepted: root.submitted()
    }

    IconButton {
        id: eye

        objectName: "passwordEye"
        anchors.right: parent.right
        anchors.rightMargin: Theme.spaceSmall
        anchors.verticalCenter: parent.verticalCenter
        visible: root.togglePassword && !root.multiline
        icon: root.passwordShown ? "eye-off" : "eye"
        label: root.passwordShown ? qsTrId("common.hidePassword") : qsTrId("common.showPassword")
        onClicked: root.passwordShown = !root.passwordShown
    }

    Flickable {
        id: scroller

        visible: root.multiline
        x: line.x
        y: Theme.spaceSmall
        width: parent.width - x - Theme.space
        height: parent.height - 2 * Theme.spaceSmall
        clip: true

        Controls.TextArea.flickable: Controls.TextArea {
            id: area

            objectName: "inputArea"
            focus: root.multiline
            padding: 0
            topPadding: Theme.spaceTiny
            text: line.text
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            color: Theme.ink
            font.pixelSize: Theme.fontBody
            selectionColor: Theme.primaryLight
            selectedTextColor: Theme.ink
            inputMethodHints: root.inputMethodHints
            readOnly: root.readOnly
            activeFocusOnTab: true
            Accessible.name: root.label !== "" ? root.label : root.placeholder
            // Tab leaves the field instead of typing a tab character.
            Keys.onTabPressed: area.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
            Keys.onBacktabPressed: area.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
        }
    }

    // The canonical text lives in `line`; while someone types several lines, it follows the area,
    // and whatever binding the screen gave `text` comes back when the area loses focus.
    Binding {
        target: line
        property: "text"
        value: area.text
        when: root.multiline && area.activeFocus
        restoreMode: Binding.RestoreBinding
    }

    TextLabel {
        x: scroller.x
        y: scroller.y + area.topPadding
        width: scroller.width
        height: root.lineHeight
        text: root.placeholder
        color: Theme.inkTertiary
        visible: root.multiline && area.text === "" && area.preeditText === ""
    }
}
