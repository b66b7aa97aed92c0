import QtQuick
import Tivora.Core
import Tivora.Components

// The start route: a spinner on the page background until the session is known.
Rectangle {
    objectName: "startScreen"
    color: Theme.background

    Spinner {
        objectName: "startSpinner"
        anchors.centerIn: parent
    }
}
