import QtQuick
import Tivora.Core
import Tivora.Components

// Text that carries links (our own texts, never a buyer's data): a click opens the
// address outside the window through the host, which refuses what it may not open.
Text {
    textFormat: Text.StyledText
    color: Theme.ink
    linkColor: Theme.primary
    font.pixelSize: Theme.fontBody
    wrapMode: Text.Wrap
    onLinkActivated: link => App.host.openExternalUrl(link)

    HoverHandler {
        cursorShape: parent.hoveredLink ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
}
