import QtQuick
import Tivora.Components
import Tivora.Scanner

// Typing a ticket code by hand: at least two characters, checked with Enter or the button.
Column {
    id: root

    required property ScanChecker checker
    property bool submitted: false

    spacing: Theme.spaceMedium

    function submit() {
        root.submitted = true
        field.error = root.checker.manualError(field.text)
        if (field.error.length > 0 || root.checker.checking)
            return
        root.checker.check(field.text)
    }

    Connections {
        target: root.checker

        function onCheckFinished() {
            root.submitted = false
            field.error = ""
            field.text = ""
        }
    }

    Rectangle {
        width: parent.width
        height: form.implicitHeight + 2 * Theme.space
        radius: Theme.radius
        color: Theme.background

        Column {
            id: form

            x: Theme.space
            y: Theme.space
            width: parent.width - 2 * Theme.space
            spacing: Theme.spaceMedium

            TextLabel {
                width: parent.width
                text: qsTrId("scanner.manual.title")
                font.pixelSize: Theme.fontTitle
                font.weight: Font.DemiBold
            }

            TextLabel {
                width: parent.width
                wrapMode: Text.WordWrap
                elide: Text.ElideNone
                text: qsTrId("scanner.manual.description")
                color: Theme.inkSecondary
                font.pixelSize: Theme.fontSmall
            }

            Input {
                id: field

                objectName: "manualCodeInput"
                width: parent.width
                icon: "hash"
                placeholder: qsTrId("scanner.manual.placeholder")
                inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhPreferUppercase
                onTextChanged: {
                    if (root.submitted)
                        error = root.checker.manualError(text)
                }
                onSubmitted: root.submit()
            }

            Button {
                objectName: "manualSubmit"
                width: parent.width
                label: qsTrId("scanner.manual.submit")
                loading: root.checker.checking
                disabled: root.checker.checking
                onClicked: root.submit()
            }
        }
    }
}
