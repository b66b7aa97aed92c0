pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Controls
import QtQuick.Dialogs
import Tivora.Core
import Tivora.Components

// Edits a block document block by block, by mouse or keyboard alone. The embedding screen
// gives the stored document (`value`), takes each new one from `edited`, and supplies the
// uploader its images go through.
FocusScope {
    id: editor

    // The document as JSON text.
    property string value
    // Shown in the first block while it is an empty paragraph.
    property string placeholder
    property BlockImageUploader uploader
    // The view the editor scrolls in, so that the focused block stays in sight.
    property Flickable flickable
    // Whether `edited` carries each new document. An embedder that takes the edits in C++
    // from `blocks` turns it off: the text of a long document on every keystroke costs the
    // script engine more than the edit itself.
    property bool reportsEdits: true
    property int focusedRow: -1
    readonly property alias blocks: blockModel
    readonly property bool menuOpen: menu.visible

    // The block an image is being chosen for; empty for a new block.
    property string imageFor
    property int pendingRow: -1
    property int pendingItem: -1

    signal edited(string value)

    function focusBlock(row: int, item: int) {
        if (row < 0)
            return;
        editor.pendingRow = row;
        editor.pendingItem = item;
        // The model has already made the rows and items the focus goes to.
        editor.applyFocus();
    }

    function applyFocus() {
        const card = cards.itemAt(editor.pendingRow) as BlockCard;
        if (card)
            card.focusInput(editor.pendingItem);
        editor.pendingRow = -1;
    }

    function addBlock(kind: int) {
        if (kind < 0) {
            editor.pickImage("");
            return;
        }
        editor.focusBlock(blockModel.addBlock(kind, -1), -1);
    }

    function moveBlock(row: int, step: int) {
        const moved = blockModel.moveBlock(row, step);
        const card = cards.itemAt(moved) as BlockCard;
        if (moved >= 0 && !(card && card.activeFocus))
            editor.focusBlock(moved, -1);
    }

    function removeBlock(row: int) {
        editor.focusBlock(blockModel.removeBlock(row), -1);
    }

    function appendItem(row: int) {
        editor.focusBlock(row, blockModel.appendItem(row));
    }

    function removeItem(row: int, item: int) {
        editor.focusBlock(row, blockModel.removeItem(row, item));
    }

    function pickImage(blockId: string) {
        editor.imageFor = blockId;
        chooser.choose();
    }

    // Keys every block takes, whichever of its controls has the focus.
    function blockKey(row: int, event): bool {
        const modifiers = event.modifiers & (Qt.ControlModifier | Qt.ShiftModifier | Qt.AltModifier);
        if (modifiers !== (Qt.ControlModifier | Qt.ShiftModifier))
            return false;
        if (event.key === Qt.Key_Up || event.key === Qt.Key_Down) {
            editor.moveBlock(row, event.key === Qt.Key_Up ? -1 : 1);
            return true;
        }
        if (event.key === Qt.Key_Delete) {
            editor.removeBlock(row);
            return true;
        }
        return false;
    }

    // Enter adds the next item, Shift+Enter breaks the line, Backspace removes an empty item.
    function listItemKey(row: int, item: int, text: string, event): bool {
        if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                && !(event.modifiers & Qt.ShiftModifier)) {
            editor.focusBlock(row, blockModel.insertItemAfter(row, item));
            return true;
        }
        if (event.key === Qt.Key_Backspace && text.length === 0) {
            const next = blockModel.removeEmptyItem(row, item);
            if (next < 0)
                return false;
            editor.focusBlock(row, next);
            return true;
        }
        return false;
    }

    // Keeps the focused block in the view's sight.
    function reveal(item: Item) {
        if (!editor.flickable || !item)
            return;
        const view = editor.flickable;
        const top = item.mapToItem(view.contentItem, 0, 0).y;
        const bottom = top + Math.min(item.height, view.height);
        if (top < view.contentY)
            view.contentY = Math.max(0, top - Theme.space);
        else if (bottom > view.contentY + view.height)
            view.contentY = bottom - view.height + Theme.space;
    }

    implicitHeight: column.implicitHeight
    onFocusedRowChanged: editor.reveal(cards.itemAt(editor.focusedRow))

    BlockEditorModel {
        id: blockModel

        value: editor.value
        placeholder: editor.placeholder
    }

    // Not connected at all while off: a handler would take the text even to drop it.
    Connections {
        target: editor.reportsEdits ? blockModel : null

        function onEdited(value: string) {
            editor.edited(value);
        }
    }

    ImageFileChooser {
        id: chooser

        onDialogRequested: dialog.open()
        onChosen: path => {
            if (editor.uploader)
                editor.uploader.upload(path, editor.imageFor);
        }
    }

    FileDialog {
        id: dialog

        objectName: "imageFileDialog"
        nameFilters: [qsTrId("editorBlock.image.fileFilter") + " (*.png *.jpg *.jpeg *.gif *.webp *.bmp)"]
        onAccepted: chooser.accept(dialog.selectedFile)
    }

    Connections {
        target: editor.uploader

        function onUploaded(url: string, blockId: string) {
            if (blockId === "")
                editor.focusBlock(blockModel.addImage(url, -1), -1);
            else if (blockModel.rowOf(blockId) >= 0)
                blockModel.setImageUrl(blockModel.rowOf(blockId), url);
        }
    }

    DropArea {
        anchors.fill: parent
        keys: ["text/uri-list"]
        onDropped: drop => {
            if (!drop.hasUrls || drop.urls.length === 0)
                return;
            editor.imageFor = "";
            chooser.accept(drop.urls[0]);
            drop.acceptProposedAction();
        }
    }

    Column {
        id: column

        width: parent.width
        spacing: Theme.spaceMedium

        Repeater {
            id: cards

            model: blockModel

            BlockCard {
                id: blockCard

                blocks: blockModel
                uploader: editor.uploader
                onMoveRequested: step => editor.moveBlock(blockCard.index, step)
                onRemoveRequested: editor.removeBlock(blockCard.index)
                onAppendItemRequested: editor.appendItem(blockCard.index)
                onRemoveItemRequested: item => editor.removeItem(blockCard.index, item)
                onImageRequested: editor.pickImage(blockCard.blockId)
                onFocusEntered: editor.focusedRow = blockCard.index
                onBlockKeyPressed: event => {
                    if (editor.blockKey(blockCard.index, event))
                        event.accepted = true;
                }
                onItemKeyPressed: (item, text, event) => {
                    if (editor.listItemKey(blockCard.index, item, text, event))
                        event.accepted = true;
                }
            }
        }

        Rectangle {
            objectName: "newImageUpload"
            width: parent.width
            height: pending.implicitHeight + 2 * Theme.spaceMedium
            visible: !!editor.uploader && editor.uploader.busy && editor.uploader.blockId === ""
            radius: Theme.radius
            border.color: Theme.line
            color: Theme.background

            Column {
                id: pending

                x: Theme.spaceMedium
                y: Theme.spaceMedium
                width: parent.width - 2 * Theme.spaceMedium
                spacing: Theme.spaceSmall

                TextLabel {
                    text: qsTrId("editorBlock.image.uploading")
                    color: Theme.inkSecondary
                    font.pixelSize: Theme.fontSmall
                }

                Controls.ProgressBar {
                    objectName: "newImageProgress"
                    width: parent.width
                    value: parent.parent.visible ? editor.uploader.progress : 0
                }
            }
        }

        Pressable {
            id: addButton

            objectName: "addBlockButton"
            width: parent.width
            height: 48
            Accessible.name: qsTrId("editorBlock.addBlock")
            onClicked: menu.open()

            DashedFrame {
                anchors.fill: parent
                color: Theme.inkTertiary
                radius: Theme.radius
            }

            Row {
                anchors.centerIn: parent
                spacing: Theme.spaceSmall

                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "plus"
                    color: Theme.primary
                }

                TextLabel {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTrId("editorBlock.addBlock")
                    color: Theme.primary
                    font.weight: Font.DemiBold
                }
            }
        }
    }

    AddBlockMenu {
        id: menu

        onChosen: kind => editor.addBlock(kind)
        // Back where the menu was opened; a new block takes the focus from there.
        onClosed: addButton.forceActiveFocus()
    }
}
