import QtQuick
import Tivora.Core
import Tivora.Components

// Being built.
Item {
    property var params: ({})
}
