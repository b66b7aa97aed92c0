import QtQuick
import Tivora.Core
import Tivora.Components

// One order: on its own screen with a way back, or embedded beside the orders list.
Item {
    id: root

    property string signature
    property bool showBack: false

    signal back()
}
