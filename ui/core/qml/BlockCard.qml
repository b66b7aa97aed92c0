pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Controls
import Tivora.Core
import Tivora.Components

// One block of the editor: its type, the controls that move and remove it, and the inputs of
// its type (read-only blocks show a note and their data). Every change goes to the model.
FocusScope {
    id: card

    required property int index
    required property string blockId
    required property string type
    required property string typeLabel
    required property bool editable
    required property string text
    required property int level
    required property string listStyle
    required property var items
    required property string caption
    required property string imageUrl
    required property string dataPreview
    required property string placeholder

    property BlockEditorModel blocks
    property BlockImageUploader uploader
    readonly property bool last: blocks ? index === blocks.count - 1 : true
    readonly property bool uploading: !!uploader && uploader.busy && uploader.blockId === card.blockId

    // What the editor decides: where blocks and items go and where the focus lands then.
    signal moveRequested(int step)
    signal removeRequested()
    signal appendItemRequested()
    signal removeItemRequested(int item)
    signal imageRequested()
    signal focusEntered()
    // The receiver sets `event.accepted` when it took the key.
    signal blockKeyPressed(var event)
    signal itemKeyPressed(int item, string text, var event)

    // What the card shows: its type's editor, or the read-only card.
    readonly property string shown: editable && (type === "paragraph" || type === "header" || type === "list"
                                                 || type === "quote" || type === "delimiter" || type === "image")
                                    ? type : "readOnly"
    // Where the focus lands in the block: its main input, or the given item of a list.
    property Item mainInput
    property Repeater itemLines

    function focusInput(item: int) {
        let target = card.mainInput;
        if (card.itemLines && card.itemLines.count > 0)
            target = card.itemLines.itemAt(Math.max(0, Math.min(item, card.itemLines.count - 1)));
        (target ?? moveUp).forceActiveFocus(Qt.OtherFocusReason);
    }

    objectName: "blockCard"
    width: parent ? parent.width : 0
    implicitHeight: frame.implicitHeight
    height: implicitHeight
    onActiveFocusChanged: {
        if (activeFocus)
            card.focusEntered();
    }
    Keys.onPressed: event => card.blockKeyPressed(event)

    component TypeButton: Pressable {
        id: chip

        property string label
        property bool current

        implicitWidth: chipText.implicitWidth + 2 * Theme.spaceMedium
        implicitHeight: 32
        focusRadius: 8
        Accessible.name: label

        Rectangle {
            anchors.fill: parent
            radius: 8
            color: chip.current ? Theme.primary : Theme.backgroundSecondary
        }

        TextLabel {
            id: chipText

            anchors.centerIn: parent
            text: chip.label
            color: chip.current ? Theme.onDark : Theme.ink
            font.pixelSize: Theme.fontSmall
            font.weight: Font.DemiBold
        }
    }

    Rectangle {
        id: frame

        width: parent.width
        implicitHeight: body.implicitHeight + 2 * Theme.spaceMedium
        radius: Theme.radius
        color: Theme.background
        border.width: card.activeFocus ? Theme.focusWidth : 1
        border.color: card.activeFocus ? Theme.primaryLight : Theme.line

        Column {
            id: body

            x: Theme.spaceMedium
            y: Theme.spaceMedium
            width: parent.width - 2 * Theme.spaceMedium
            spacing: Theme.spaceSmall

            Item {
                width: parent.width
                height: 36

                TextLabel {
                    objectName: "blockTypeLabel"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - buttons.width - Theme.spaceSmall
                    text: card.typeLabel
                    color: Theme.inkSecondary
                    font.pixelSize: Theme.fontExtraSmall
                    font.weight: Font.DemiBold
                    font.capitalization: Font.SmallCaps
                    font.letterSpacing: 0.5
                }

                Row {
                    id: buttons

                    anchors.right: parent.right
                    spacing: Theme.spaceTiny

                    IconButton {
                        id: moveUp

                        objectName: "moveBlockUp"
                        icon: "arrow-up"
                        label: "Переместить блок выше"
                        interactive: card.index > 0
                        opacity: interactive ? 1 : 0.35
                        onClicked: card.moveRequested(-1)
                    }

                    IconButton {
                        objectName: "moveBlockDown"
                        icon: "arrow-down"
                        label: "Переместить блок ниже"
                        interactive: !card.last
                        opacity: interactive ? 1 : 0.35
                        onClicked: card.moveRequested(1)
                    }

                    IconButton {
                        objectName: "removeBlock"
                        icon: "trash-2"
                        color: Theme.danger
                        label: "Удалить блок"
                        onClicked: card.removeRequested()
                    }
                }
            }

            Column {
                id: content

                width: parent.width

                Repeater {
                    model: card.shown === "paragraph" ? 1 : 0

                    BlockTextArea {
                        id: paragraphText

                        objectName: "blockText"
                        width: content.width
                        modelText: card.text
                        placeholder: card.placeholder
                        minimumHeight: 60
                        blocks: card.blocks
                        row: card.index
                        Component.onCompleted: card.mainInput = paragraphText
                    }
                }

                Repeater {
                    model: card.shown === "header" ? 1 : 0

                    Column {
                        width: content.width
                        spacing: Theme.spaceSmall

                        Row {
                            spacing: Theme.spaceSmall

                            Repeater {
                                model: 3

                                TypeButton {
                                    required property int index

                                    objectName: "headerLevel" + (index + 1)
                                    label: "H" + (index + 1)
                                    current: card.level === index + 1
                                    onClicked: card.blocks.setLevel(card.index, index + 1)
                                }
                            }
                        }

                        BlockTextArea {
                            id: headerText

                            objectName: "blockText"
                            width: parent.width
                            modelText: card.text
                            placeholder: card.placeholder
                            fontSize: card.level === 1 ? 22 : card.level === 3 ? 17 : 19
                            font.weight: Font.Bold
                            blocks: card.blocks
                            row: card.index
                            Component.onCompleted: card.mainInput = headerText
                        }
                    }
                }

                Repeater {
                    model: card.shown === "list" ? 1 : 0

                    Column {
                        width: content.width
                        spacing: Theme.spaceSmall

                        Row {
                            spacing: Theme.spaceSmall

                            TypeButton {
                                objectName: "listStyleBullets"
                                label: "• Маркеры"
                                current: card.listStyle !== "ordered"
                                onClicked: card.blocks.setListStyle(card.index, "unordered")
                            }

                            TypeButton {
                                objectName: "listStyleNumbers"
                                label: "1. Цифры"
                                current: card.listStyle === "ordered"
                                onClicked: card.blocks.setListStyle(card.index, "ordered")
                            }
                        }

                        Repeater {
                            id: lines

                            model: card.items.length
                            Component.onCompleted: card.itemLines = lines

                            // The item's input carries its marker and its remove control, so
                            // that the focus can be handed to a line as a whole.
                            BlockTextArea {
                                id: itemText

                                required property int index

                                objectName: "listItem"
                                width: content.width
                                leftPadding: 36
                                rightPadding: removeItem.width + Theme.spaceSmall
                                modelText: card.items[itemText.index] ?? ""
                                placeholder: "Пункт списка..."
                                blocks: card.blocks
                                row: card.index
                                field: "item"
                                item: itemText.index
                                Keys.onPressed: event => card.itemKeyPressed(itemText.index, itemText.text, event)

                                TextLabel {
                                    x: Theme.spaceSmall
                                    y: itemText.topPadding
                                    width: 20
                                    horizontalAlignment: Text.AlignRight
                                    text: card.listStyle === "ordered" ? (itemText.index + 1) + "." : "•"
                                    color: Theme.inkSecondary
                                    font.pixelSize: itemText.fontSize
                                }

                                IconButton {
                                    id: removeItem

                                    objectName: "removeListItem"
                                    anchors.right: parent.right
                                    anchors.top: parent.top
                                    icon: "x"
                                    label: "Удалить пункт"
                                    onClicked: card.removeItemRequested(itemText.index)
                                }
                            }
                        }

                        LinkButton {
                            objectName: "addListItem"
                            label: "Добавить пункт"
                            onClicked: card.appendItemRequested()
                        }
                    }
                }

                Repeater {
                    model: card.shown === "quote" ? 1 : 0

                    Column {
                        width: content.width
                        spacing: Theme.spaceSmall

                        BlockTextArea {
                            id: quoteText

                            objectName: "blockText"
                            width: parent.width
                            modelText: card.text
                            placeholder: card.placeholder
                            font.italic: true
                            blocks: card.blocks
                            row: card.index
                            Component.onCompleted: card.mainInput = quoteText
                        }

                        BlockTextArea {
                            objectName: "quoteCaption"
                            width: parent.width
                            singleLine: true
                            wrapMode: TextEdit.NoWrap
                            modelText: card.caption
                            placeholder: "Автор / источник..."
                            fontSize: Theme.fontSmall
                            blocks: card.blocks
                            row: card.index
                            field: "caption"
                        }
                    }
                }

                Repeater {
                    model: card.shown === "delimiter" ? 1 : 0

                    TextLabel {
                        width: content.width
                        horizontalAlignment: Text.AlignHCenter
                        text: "* * *"
                        color: Theme.inkSecondary
                        font.pixelSize: Theme.fontTitle
                    }
                }

                Repeater {
                    model: card.shown === "image" ? 1 : 0

                    Column {
                        width: content.width
                        spacing: Theme.spaceSmall

                        Item {
                            width: parent.width
                            height: width * 9 / 16
                            clip: true

                            Image {
                                id: picture

                                objectName: "blockImage"
                                anchors.fill: parent
                                source: card.imageUrl
                                fillMode: Image.PreserveAspectCrop
                                asynchronous: true
                                visible: status === Image.Ready
                            }

                            Rectangle {
                                objectName: "blockImageMissing"
                                anchors.fill: parent
                                visible: picture.status === Image.Error || picture.status === Image.Null
                                radius: Theme.radius / 2
                                color: Theme.backgroundSecondary

                                Column {
                                    anchors.centerIn: parent
                                    width: parent.width - 2 * Theme.space
                                    spacing: Theme.spaceSmall

                                    Icon {
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        name: "image"
                                        size: 32
                                        color: Theme.inkTertiary
                                    }

                                    TextLabel {
                                        width: parent.width
                                        horizontalAlignment: Text.AlignHCenter
                                        wrapMode: Text.Wrap
                                        text: qsTrId("editorBlock.image.missingUrl")
                                        color: Theme.inkSecondary
                                        font.pixelSize: Theme.fontSmall
                                    }
                                }
                            }
                        }

                        Controls.ProgressBar {
                            objectName: "blockImageProgress"
                            width: parent.width
                            visible: card.uploading
                            value: card.uploading ? card.uploader.progress : 0
                        }

                        Button {
                            id: replace

                            objectName: "replaceImage"
                            variant: "outline"
                            icon: card.uploading ? "" : "upload"
                            iconColor: Theme.ink
                            label: card.uploading ? qsTrId("editorBlock.image.uploading")
                                                  : qsTrId("editorBlock.image.replace")
                            loading: card.uploading
                            disabled: !!card.uploader && card.uploader.busy
                            onClicked: card.imageRequested()
                            Component.onCompleted: card.mainInput = replace
                        }

                        BlockTextArea {
                            objectName: "imageCaption"
                            width: parent.width
                            singleLine: true
                            wrapMode: TextEdit.NoWrap
                            modelText: card.caption
                            placeholder: qsTrId("editorBlock.image.captionPlaceholder")
                            fontSize: Theme.fontSmall
                            blocks: card.blocks
                            row: card.index
                            field: "caption"
                        }
                    }
                }

                Repeater {
                    model: card.shown === "readOnly" ? 1 : 0

                    Column {
                        width: content.width
                        spacing: Theme.spaceSmall

                        TextLabel {
                            width: parent.width
                            wrapMode: Text.Wrap
                            elide: Text.ElideNone
                            text: "Этот блок создан в веб-кабинете и сохраняется как есть."
                            color: Theme.inkSecondary
                            font.pixelSize: Theme.fontSmall
                        }

                        Rectangle {
                            width: parent.width
                            height: preview.implicitHeight + 2 * Theme.spaceSmall
                            radius: Theme.radius / 2
                            color: Theme.backgroundTertiary

                            TextLabel {
                                id: preview

                                objectName: "blockDataPreview"
                                x: Theme.spaceSmall
                                y: Theme.spaceSmall
                                width: parent.width - 2 * Theme.spaceSmall
                                text: card.dataPreview
                                font.family: "monospace"
                                font.pixelSize: Theme.fontExtraSmall
                                wrapMode: Text.NoWrap
                                maximumLineCount: 4
                                elide: Text.ElideRight
                                color: Theme.ink
                            }
                        }
                    }
                }
            }
        }
    }
}
