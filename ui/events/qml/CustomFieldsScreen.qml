pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Tivora.Core
import Tivora.Components
import Tivora.Events

// One event's checkout questions: the list in checkout order, moving, the editor sheet and
// deleting. Ctrl+N adds, Enter opens the chosen row, Alt+Up and Alt+Down move it, Delete asks
// before removing it, F5 reads again.
Rectangle {
    id: screen

    property var params: ({})
    readonly property string uuid: params.uuid ?? ""
    property int pendingDelete: -1

    objectName: "customFieldsScreen"
    color: Theme.background

    // -1 for a new question.
    function openEditor(row) {
        if (row >= fields.rows.length)
            return;
        sheet.openFor(row < 0 ? ({}) : fields.record(row), fields);
    }

    function askDelete(row) {
        if (row < 0 || row >= fields.rows.length)
            return;
        screen.pendingDelete = row;
        deleteDialog.open();
    }

    function move(row, step) {
        if (row < 0 || row + step < 0 || row + step >= fields.rows.length || fields.reordering)
            return;
        fields.move(row, step);
        list.currentIndex = row + step;
    }

    CustomFieldList {
        id: fields

        uuid: screen.uuid
    }

    Shortcut {
        sequences: ["Ctrl+N"]
        enabled: screen.visible && !sheet.opened && !deleteDialog.opened
        onActivated: screen.openEditor(-1)
    }

    Shortcut {
        sequences: ["F5", "Ctrl+R"]
        enabled: screen.visible && !sheet.opened
        onActivated: fields.refresh()
    }

    Shortcut {
        sequences: ["Alt+Left", "Back"]
        enabled: screen.visible && !sheet.opened && !deleteDialog.opened
        onActivated: App.router.back()
    }

    Item {
        id: topBar

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: Theme.spaceSmall
        height: 44

        IconButton {
            objectName: "backButton"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            icon: "arrow-left"
            color: Theme.ink
            label: qsTrId("common.back")
            onClicked: App.router.back()
        }

        TextLabel {
            anchors.centerIn: parent
            text: qsTrId("customFields.title")
            font.pixelSize: Theme.fontTitle
            font.weight: Font.DemiBold
        }

        IconButton {
            objectName: "addField"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            icon: "plus"
            color: Theme.ink
            label: qsTrId("common.add")
            onClicked: screen.openEditor(-1)
        }
    }

    Column {
        id: heading

        anchors.top: topBar.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: list.width
        topPadding: Theme.spaceMedium
        bottomPadding: Theme.space
        spacing: Theme.spaceSmall

        TextLabel {
            text: qsTrId("customFields.heading")
            font.pixelSize: 28
            font.weight: Font.Bold
        }

        TextLabel {
            width: parent.width
            text: qsTrId("customFields.subtitle")
            color: Theme.inkSecondary
            wrapMode: Text.Wrap
            elide: Text.ElideNone
        }
    }

    ListView {
        id: list

        objectName: "fieldList"
        anchors.top: heading.bottom
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 2 * Theme.space, 720)
        clip: true
        spacing: Theme.spaceSmall
        boundsBehavior: Flickable.StopAtBounds
        model: fields.rows
        focus: true
        keyNavigationEnabled: true
        currentIndex: -1
        highlightFollowsCurrentItem: false
        ScrollBar.vertical: ScrollBar {}
        Keys.onReturnPressed: screen.openEditor(list.currentIndex)
        Keys.onEnterPressed: screen.openEditor(list.currentIndex)
        Keys.onDeletePressed: screen.askDelete(list.currentIndex)
        Keys.onPressed: event => {
            if (event.modifiers & Qt.AltModifier && (event.key === Qt.Key_Up || event.key === Qt.Key_Down))
                screen.move(list.currentIndex, event.key === Qt.Key_Up ? -1 : 1)
            else if (event.key === Qt.Key_Home && list.count > 0)
                list.currentIndex = 0
            else if (event.key === Qt.Key_End && list.count > 0)
                list.currentIndex = list.count - 1
            else
                return
            event.accepted = true
        }

        delegate: CustomFieldRow {
            required property int index
            required property var modelData

            objectName: "fieldRow"
            width: ListView.view.width
            label: modelData.label
            typeLabel: modelData.typeLabel
            required: modelData.required
            active: modelData.active
            first: index === 0
            last: index === list.count - 1
            reordering: fields.reordering
            selected: ListView.isCurrentItem && list.activeFocus
            onOpenRequested: {
                list.currentIndex = index
                screen.openEditor(index)
            }
            onMoveRequested: step => screen.move(index, step)
            onDeleteRequested: screen.askDelete(index)
        }
    }

    Column {
        anchors.top: heading.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: list.width
        spacing: Theme.spaceSmall
        visible: fields.loading

        Repeater {
            model: 2

            SkeletonRow {
                width: parent.width
                blockHeight: 80
            }
        }
    }

    SectionState {
        objectName: "fieldsState"
        anchors.top: heading.bottom
        anchors.topMargin: Theme.spaceLarge
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(420, parent.width - 2 * Theme.space)
        visible: fields.failed || (!fields.loading && list.count === 0)
        icon: fields.failed ? "alert-triangle" : "help-circle"
        title: fields.failed ? qsTrId("common.error") : qsTrId("customFields.empty.title")
        description: fields.failed ? qsTrId("customFields.errorBody") : qsTrId("customFields.empty.body")
        actionLabel: fields.failed ? qsTrId("common.retry") : qsTrId("customFields.empty.action")
        actionHandler: fields.failed ? () => fields.refresh() : () => screen.openEditor(-1)
    }

    CustomFieldSheet {
        id: sheet

        uuid: screen.uuid
        onClosed: list.forceActiveFocus()
    }

    ConfirmDialog {
        id: deleteDialog

        objectName: "deleteFieldDialog"
        title: qsTrId("customFields.deleteConfirmTitle")
        message: qsTrId("customFields.deleteConfirmBody")
        confirmLabel: qsTrId("common.delete")
        destructive: true
        onConfirmed: fields.remove(screen.pendingDelete)
        onClosed: list.forceActiveFocus()
    }
}
