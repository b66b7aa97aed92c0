pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Controls
import QtQuick.Templates as T
import Tivora.Core
import Tivora.Components

// The sheet that adds a block: arrows choose, Enter adds, Escape or the backdrop closes.
Controls.Popup {
    id: menu

    // A BlockEditorModel.BlockKind, or -1 for an image.
    signal chosen(int kind)

    function choose(kind: int) {
        menu.close();
        menu.chosen(kind);
    }

    objectName: "addBlockMenu"
    parent: T.Overlay.overlay
    modal: true
    focus: true
    padding: 0
    closePolicy: Controls.Popup.CloseOnEscape | Controls.Popup.CloseOnPressOutside
    width: parent ? Math.min(parent.width - 2 * Theme.space, 420) : 0
    height: Math.min(column.implicitHeight, parent ? parent.height - 2 * Theme.space : 0)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    // Every opening starts at the first entry.
    onAboutToShow: entries.currentIndex = 0
    onOpened: entries.forceActiveFocus()

    T.Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.5)
    }

    background: Rectangle {
        radius: Theme.radiusSheet
        color: Theme.background
    }

    Column {
        id: column

        width: parent.width

        Item {
            width: parent.width
            height: 56

            TextLabel {
                anchors.verticalCenter: parent.verticalCenter
                x: Theme.space
                text: qsTrId("editorBlock.addBlock")
                font.pixelSize: Theme.fontTitle
                font.weight: Font.Bold
            }

            IconButton {
                objectName: "addBlockMenuClose"
                anchors.verticalCenter: parent.verticalCenter
                anchors.right: parent.right
                anchors.rightMargin: Theme.spaceSmall
                icon: "x"
                label: qsTrId("common.close")
                onClicked: menu.close()
            }
        }

        ListView {
            id: entries

            objectName: "addBlockEntries"
            width: parent.width
            height: contentHeight
            interactive: false
            keyNavigationEnabled: true
            keyNavigationWraps: true
            currentIndex: 0
            Keys.onReturnPressed: menu.choose(entries.model[entries.currentIndex].kind)
            Keys.onEnterPressed: menu.choose(entries.model[entries.currentIndex].kind)
            model: [
                {kind: BlockEditorModel.Paragraph, icon: "align-left", label: "Текст", description: "Обычный абзац"},
                {kind: BlockEditorModel.Header, icon: "type", label: "Заголовок", description: "H1 / H2 / H3"},
                {kind: BlockEditorModel.BulletedList, icon: "list", label: "Маркированный список",
                 description: "Список с буллитами"},
                {kind: BlockEditorModel.NumberedList, icon: "hash", label: "Нумерованный список",
                 description: "Список с цифрами"},
                {kind: BlockEditorModel.Quote, icon: "message-square", label: "Цитата",
                 description: "С отступом и подписью"},
                {kind: -1, icon: "image", label: qsTrId("editorBlock.image.label"),
                 description: qsTrId("editorBlock.image.description")},
                {kind: BlockEditorModel.Delimiter, icon: "more-horizontal", label: "Разделитель",
                 description: "Тройка звёздочек"}
            ]

            delegate: Pressable {
                id: entry

                required property int index
                required property var modelData

                objectName: "addBlockEntry"
                width: ListView.view.width
                height: 60
                activeFocusOnTab: false
                Accessible.name: entry.modelData.label
                onClicked: menu.choose(entry.modelData.kind)

                Rectangle {
                    anchors.fill: parent
                    color: entry.ListView.isCurrentItem ? Theme.backgroundSecondary
                         : entry.hovered ? Theme.backgroundTertiary : "transparent"
                }

                Icon {
                    id: glyph

                    x: Theme.space
                    anchors.verticalCenter: parent.verticalCenter
                    name: entry.modelData.icon
                    color: Theme.primary
                }

                Column {
                    anchors.left: glyph.right
                    anchors.leftMargin: Theme.spaceMedium
                    anchors.right: parent.right
                    anchors.rightMargin: Theme.space
                    anchors.verticalCenter: parent.verticalCenter

                    TextLabel {
                        width: parent.width
                        text: entry.modelData.label
                        font.weight: Font.DemiBold
                    }

                    TextLabel {
                        width: parent.width
                        text: entry.modelData.description
                        color: Theme.inkSecondary
                        font.pixelSize: Theme.fontSmall
                    }
                }
            }
        }

        Item {
            width: 1
            height: Theme.spaceSmall
        }
    }
}
