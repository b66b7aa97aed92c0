import QtQuick
import Tivora.Core

// The detail of one order on a screen of its own, with a way back.
Item {
    id: screen

    property var params: ({})

    objectName: "orderDetailScreen"

    OrderDetailView {
        anchors.fill: parent
        signature: screen.params.signature ?? ""
        showBack: true
        onBack: App.router.back()
    }
}
