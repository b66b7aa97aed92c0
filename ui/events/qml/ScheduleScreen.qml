pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Tivora.Core
import Tivora.Components
import Tivora.Events

// One event's schedule: its slots by start on the event's clock, the editor sheet and
// deleting. Ctrl+N adds, Enter opens the chosen slot, Delete asks before removing it, F5
// reads again.
Rectangle {
    id: screen

    property var params: ({})
    readonly property string uuid: params.uuid ?? ""
    property int pendingDelete: -1

    objectName: "scheduleScreen"
    color: Theme.background

    // -1 for a new slot.
    function openEditor(row) {
        if (row >= slots.rows.length)
            return;
        sheet.openFor(row < 0 ? ({}) : slots.record(row));
    }

    function askDelete(row) {
        if (row < 0 || row >= slots.rows.length)
            return;
        screen.pendingDelete = row;
        deleteDialog.open();
    }

    ScheduleList {
        id: slots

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
        onActivated: slots.refresh()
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
            text: qsTrId("schedule.title")
            font.pixelSize: Theme.fontTitle
            font.weight: Font.DemiBold
        }

        IconButton {
            objectName: "addSlot"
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
            text: qsTrId("schedule.heading")
            font.pixelSize: 28
            font.weight: Font.Bold
        }

        TextLabel {
            width: parent.width
            text: qsTrId("schedule.subtitle")
            color: Theme.inkSecondary
            wrapMode: Text.Wrap
            elide: Text.ElideNone
        }

        ZoneCaption {
            objectName: "screenZoneCaption"
            text: slots.zoneCaption
        }
    }

    ListView {
        id: list

        objectName: "slotList"
        anchors.top: heading.bottom
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 2 * Theme.space, 720)
        clip: true
        spacing: Theme.spaceSmall
        boundsBehavior: Flickable.StopAtBounds
        model: slots.rows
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

        delegate: ScheduleSlotRow {
            required property int index
            required property var modelData

            objectName: "slotRow"
            width: ListView.view.width
            name: modelData.name
            when: modelData.when
            seats: modelData.seats
            hidden: modelData.hidden
            hasOrders: modelData.hasOrders
            selected: ListView.isCurrentItem && list.activeFocus
            onOpenRequested: {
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
        visible: slots.loading

        Repeater {
            model: 2

            SkeletonRow {
                width: parent.width
                blockHeight: 80
            }
        }
    }

    SectionState {
        objectName: "scheduleState"
        anchors.top: heading.bottom
        anchors.topMargin: Theme.spaceLarge
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(420, parent.width - 2 * Theme.space)
        visible: slots.failed || (!slots.loading && list.count === 0)
        icon: slots.failed ? "alert-triangle" : "calendar"
        title: slots.failed ? qsTrId("common.error") : qsTrId("schedule.empty.title")
        description: slots.failed ? qsTrId("schedule.errorBody") : qsTrId("schedule.empty.body")
        actionLabel: slots.failed ? qsTrId("common.retry") : qsTrId("schedule.empty.action")
        actionHandler: slots.failed ? () => slots.refresh() : () => screen.openEditor(-1)
    }

    ScheduleSlotSheet {
        id: sheet

        uuid: screen.uuid
        timezone: slots.timezone
        onClosed: list.forceActiveFocus()
    }

    ConfirmDialog {
        id: deleteDialog

        objectName: "deleteSlotDialog"
        title: qsTrId("schedule.deleteConfirmTitle")
        message: qsTrId("schedule.deleteConfirmBody")
        confirmLabel: qsTrId("common.delete")
        destructive: true
        onConfirmed: slots.remove(screen.pendingDelete)
        onClosed: list.forceActiveFocus()
    }
}
