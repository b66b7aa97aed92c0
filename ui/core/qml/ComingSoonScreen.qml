import QtQuick
import Tivora.Core
import Tivora.Components

// A route whose screen comes with a later version: says so, and offers the way back.
Rectangle {
    property string path

    objectName: "comingSoonScreen"
    color: Theme.background

    IconButton {
        x: Theme.space
        y: Theme.space
        icon: "arrow-left"
        color: Theme.ink
        label: qsTrId("common.back")
        onClicked: App.router.back()
    }

    SectionState {
        anchors.centerIn: parent
        width: Math.min(420, parent.width - 2 * Theme.spaceLarge)
        icon: "clock"
        title: qsTrId("common.comingSoonTitle")
        description: qsTrId("common.comingSoonBody")
        actionLabel: qsTrId("common.back")
        actionHandler: () => App.router.back()
    }
}
