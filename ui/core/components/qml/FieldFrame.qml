import QtQuick

// A form field's frame: small label above, the box, the error text under it.
FocusScope {
    id: root

    property string label
    property string error
    property bool focused: false
    property real boxHeight: Theme.controlHeight
    default property alias content: box.data

    implicitWidth: 280
    implicitHeight: column.implicitHeight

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

        FieldBox {
            id: box

            objectName: "fieldBox"
            width: parent.width
            height: root.boxHeight
            invalid: root.error !== ""
            focused: root.focused
        }

        TextLabel {
            objectName: "fieldError"
            width: parent.width
            text: root.error
            visible: root.error !== ""
            color: Theme.danger
            font.pixelSize: Theme.fontExtraSmall
            wrapMode: Text.Wrap
        }
    }
}
