import QtQuick

// A link that exists only when it has both a label and a function to run.
LinkButton {
    id: root

    property var handler: null

    visible: label !== "" && typeof handler === "function"
    interactive: visible
    onClicked: root.handler.call(null)
}
