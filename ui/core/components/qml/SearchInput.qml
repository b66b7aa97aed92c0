import QtQuick
import Tivora.Components

// A rounded search field; every change is reported, waiting between keystrokes is the screen's.
FocusScope {
    id: root

    property alias text: line.text
    property string placeholder

    signal textEdited(string text)
    signal submitted()

    function clear() {
        line.clear();
        line.forceActiveFocus();
        root.textEdited("");
    }

    implicitWidth: 280
    implicitHeight: Theme.searchHeight

    FieldBox {
        anchors.fill: parent
        radius: height / 2
        focused: line.activeFocus
    }

    Icon {
        id: glass

        x: Theme.space
        anchors.verticalCenter: parent.verticalCenter
        name: "search"
        color: Theme.inkSecondary
    }

    LineEditor {
        id: line

        objectName: "searchLine"
        focus: true
        x: glass.x + glass.width + Theme.spaceSmall
        width: (clearButton.visible ? clearButton.x - Theme.spaceTiny : root.width - Theme.space) - x
        height: root.height
        placeholder: root.placeholder
        inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
        Accessible.role: Accessible.EditableText
        Accessible.name: root.placeholder !== "" ? root.placeholder : qsTrId("common.search")
        onTextEdited: root.textEdited(line.text)
        onAccepted: root.submitted()
    }

    IconButton {
        id: clearButton

        objectName: "searchClear"
        anchors.right: parent.right
        anchors.rightMargin: Theme.spaceSmall
        anchors.verticalCenter: parent.verticalCenter
        visible: line.text !== ""
        icon: "x"
        label: qsTrId("common.clear")
        onClicked: root.clear()
    }
}
