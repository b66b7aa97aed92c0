pragma ComponentBehavior: Bound
import QtQuick
import Tivora.Components

// A card of the analytics page: a title (two lines at most) and a sub-line, a figure at the
// right with a caption, and under them labelled columns.
Rectangle {
    id: root

    property string title
    property string subLine
    property string trailingText
    property string trailingCaption
    // [{label, value}]
    property var columns: []

    radius: Theme.radius
    color: Theme.background
    border.width: 1
    border.color: Theme.line
    implicitHeight: body.implicitHeight + 2 * Theme.space

    Column {
        id: body

        x: Theme.space
        y: Theme.space
        width: root.width - 2 * Theme.space
        spacing: Theme.spaceMedium

        Item {
            width: parent.width
            height: Math.max(heading.implicitHeight, trailing.implicitHeight)

            Column {
                id: heading

                width: parent.width - (trailing.visible ? trailing.width + Theme.space : 0)
                spacing: 2

                TextLabel {
                    objectName: "cardTitle"
                    width: parent.width
                    text: root.title
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                }

                TextLabel {
                    objectName: "cardSubLine"
                    width: parent.width
                    visible: text !== ""
                    text: root.subLine
                    color: Theme.inkSecondary
                    font.pixelSize: Theme.fontSmall
                    wrapMode: Text.Wrap
                }
            }

            Column {
                id: trailing

                anchors.right: parent.right
                visible: root.trailingText !== ""

                TextLabel {
                    objectName: "cardTrailing"
                    anchors.right: parent.right
                    text: root.trailingText
                    font.weight: Font.Bold
                }

                TextLabel {
                    anchors.right: parent.right
                    visible: text !== ""
                    text: root.trailingCaption
                    color: Theme.inkSecondary
                    font.pixelSize: Theme.fontExtraSmall
                }
            }
        }

        Row {
            id: columnsRow

            visible: root.columns.length > 0
            width: parent.width

            Repeater {
                model: root.columns

                Column {
                    required property var modelData

                    width: columnsRow.width / Math.max(1, root.columns.length)
                    spacing: 2

                    TextLabel {
                        width: parent.width - Theme.spaceSmall
                        text: parent.modelData.label
                        color: Theme.inkSecondary
                        font.pixelSize: Theme.fontExtraSmall
                    }

                    TextLabel {
                        objectName: "cardColumnValue"
                        width: parent.width - Theme.spaceSmall
                        text: parent.modelData.value
                        font.pixelSize: Theme.fontSmall
                        font.weight: Font.DemiBold
                    }
                }
            }
        }
    }
}
