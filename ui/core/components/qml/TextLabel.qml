import QtQuick

// Every text of the elements: plain text only, so data can never render as markup.
Text {
    textFormat: Text.PlainText
    color: Theme.ink
    font.pixelSize: Theme.fontBody
    elide: Text.ElideRight
    verticalAlignment: Text.AlignVCenter
}
