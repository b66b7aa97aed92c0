pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Tivora.Core
import Tivora.Components
import Tivora.Events

// One event's ticket categories: the list, the editor sheet and deleting. Ctrl+N adds, Enter
// opens the chosen row, Delete asks before removing it, F5 reads again.
Rectangle {
    id: screen

    property var params: ({})
    readonly property string uuid: params.uuid ?? ""
    property int pendingDelete: -1

    objectName: "ticketsScreen"
    color: Theme.background

    // -1 for a new category; the standard one does not open.
    function openEditor(row) {
        if (row >= 0 && (categories.rows[row]?.system ?? true))
            return;
        sheet.openFor(row < 0 ? ({}) : categories.record(row));
    }

    function askDelete(row) {
        const shown = categories.rows[row];
        if (!shown || shown.system)
            return;
        screen.pendingDelete = row;
        deleteDialog.open();
    }

    TicketCategoryList {
        id: categories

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
        onActivated: categories.refresh()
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
            text: qsTrId("tickets.title")
            font.pixelSize: Theme.fontTitle
            font.weight: Font.DemiBold
        }

        IconButton {
            objectName: "addCategory"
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
            text: qsTrId("tickets.heading")
            font.pixelSize: 28
            font.weight: Font.Bold
        }

        TextLabel {
            width: parent.width
            text: qsTrId("tickets.subtitle")
            color: Theme.inkSecondary
            wrapMode: Text.Wrap
            elide: Text.ElideNone
        }
    }

    ListView {
        id: list

        objectName: "categoryList"
        anchors.top: heading.bottom
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 2 * Theme.space, 720)
        clip: true
        spacing: Theme.spaceSmall
        boundsBehavior: Flickable.StopAtBounds
        model: categories.rows
        focus: true
        keyNavigationEnabled: true
        currentIndex: -1
        highlightFollowsCurrentItem: false
        ScrollBar.vertical: ScrollBar {}
        Keys.onReturnPressed: screen.openEditor(list.currentIndex)
        Keys.onEnterPressed: screen.openEditor(list.currentIndex)
        Keys.onDeletePressed: screen.askDelete(list.currentIndex)
        Keys.onPressed: event => {
            if (event.key === Qt.Key_Home && list.count > 0)
                list.currentIndex = 0
            else if (event.key === Qt.Key_End && list.count > 0)
                list.currentIndex = list.count - 1
            else
                return
            event.accepted = true
        }

        delegate: TicketCategoryRow {
            required property int index
            required property var modelData

            objectName: "categoryRow"
            width: ListView.view.width
            name: modelData.name
            detail: modelData.detail
            color: modelData.color
            system: modelData.system
            selected: ListView.isCurrentItem && list.activeFocus
            onClicked: {
                list.currentIndex = index
                screen.openEditor(index)
            }
            onDeleteRequested: screen.askDelete(index)
        }
    }

    Column {
        anchors.top: heading.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: list.width
        spacing: Theme.spaceSmall
        visible: categories.loading

        Repeater {
            model: 2

            SkeletonRow {
                width: parent.width
                blockHeight: 80
            }
        }
    }

    SectionState {
        objectName: "ticketsState"
        anchors.top: heading.bottom
        anchors.topMargin: Theme.spaceLarge
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(420, parent.width - 2 * Theme.space)
        visible: categories.failed || (!categories.loading && list.count === 0)
        icon: categories.failed ? "alert-triangle" : "layers"
        title: categories.failed ? qsTrId("common.error") : qsTrId("tickets.empty.title")
        description: categories.failed ? qsTrId("tickets.errorBody") : qsTrId("tickets.empty.body")
        actionLabel: categories.failed ? qsTrId("common.retry") : qsTrId("tickets.empty.action")
        actionHandler: categories.failed ? () => categories.refresh() : () => screen.openEditor(-1)
    }

    TicketCategorySheet {
        id: sheet

        uuid: screen.uuid
        currencyCode: categories.currencyCode
        onClosed: list.forceActiveFocus()
    }

    ConfirmDialog {
        id: deleteDialog

        objectName: "deleteCategoryDialog"
        title: qsTrId("tickets.deleteConfirmTitle")
        message: qsTrId("tickets.deleteConfirmBody")
        confirmLabel: qsTrId("common.delete")
        destructive: true
        onConfirmed: categories.remove(screen.pendingDelete)
        onClosed: list.forceActiveFocus()
    }
}
