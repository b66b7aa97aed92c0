import QtQuick
import Tivora.Core
import Tivora.Events

// The detail of one event on a screen of its own, with a way back.
Item {
    id: screen

    objectName: "eventDetailScreen"

    property var params: ({})

    EventDetailView {
        anchors.fill: parent
        uuid: screen.params.uuid ?? ""
        showBack: true
        onBack: App.router.back()
    }
}
