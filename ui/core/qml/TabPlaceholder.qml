import QtQuick
import Tivora.Core
import Tivora.Components

// A tab whose screen comes with a later version.
Item {
    SectionState {
        anchors.centerIn: parent
        width: Math.min(420, parent.width - 2 * Theme.spaceLarge)
        icon: "clock"
        title: qsTrId("common.comingSoonTitle")
        description: qsTrId("common.comingSoonBody")
    }
}
