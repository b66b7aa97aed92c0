pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Tivora.Core
import Tivora.Components
import Tivora.Events

// The people holding tickets for one event: search, check-in filter, the endless list of
// cards, and the export of the list as filtered. Ctrl+F searches, F5 reads again; Up and Down
// move through the cards, Enter or Space opens one.
Rectangle {
    id: screen

    property var params: ({})
    readonly property string uuid: params.uuid ?? ""

    objectName: "participantsScreen"
    color: Theme.background

    ParticipantsListModel {
        id: people

        uuid: screen.uuid
        fallbackName: screen.params.eventName ?? ""
    }

    ParticipantsExport {
        id: exporter
    }

    ContactActions {
        id: contactActions

        failedTitleKey: "eventParticipants.toast.contactFailedTitle"
        failedBodyKey: "eventParticipants.toast.contactFailedBody"
    }

    Shortcut {
        sequences: ["F5", "Ctrl+R"]
        enabled: screen.visible
        onActivated: people.refresh()
    }

    Shortcut {
        sequences: ["Ctrl+F"]
        enabled: screen.visible
        onActivated: search.forceActiveFocus()
    }

    Shortcut {
        sequences: ["Alt+Left", "Back"]
        enabled: screen.visible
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

        Pressable {
            id: exportButton

            objectName: "exportButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: exportContent.implicitWidth + 2 * Theme.space
            height: 40
            interactive: !exporter.running && screen.uuid !== ""
            opacity: exporter.running ? 0.6 : 1
            Accessible.name: qsTrId("eventParticipants.export.button")
            onClicked: exporter.start(screen.uuid, people.eventName, people.search, people.entered)

            Rectangle {
                anchors.fill: parent
                radius: Theme.radius
                color: Theme.backgroundSecondary
            }

            // How far the file has come, when its size is known.
            Rectangle {
                objectName: "exportProgressBar"
                anchors.left: parent.left
                anchors.bottom: parent.bottom
                anchors.margins: 3
                height: 3
                radius: 1.5
                width: (parent.width - 6) * Math.max(0, exporter.progress)
                color: Theme.primary
                visible: exporter.running && exporter.progress >= 0
            }

            Row {
                id: exportContent

                anchors.centerIn: parent
                spacing: Theme.spaceSmall

                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "download"
                    color: Theme.ink
                    visible: !exporter.running
                }

                Spinner {
                    objectName: "exportSpinner"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 18
                    height: 18
                    visible: exporter.running && exporter.progress < 0
                }

                TextLabel {
                    objectName: "exportLabel"
                    anchors.verticalCenter: parent.verticalCenter
                    text: exporter.running && exporter.progress >= 0
                          ? Math.floor(exporter.progress * 100) + " %" : qsTrId("eventParticipants.export.button")
                    font.pixelSize: Theme.fontSmall
                    font.weight: Font.DemiBold
                }
            }
        }
    }

    Column {
        id: header

        anchors.top: topBar.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: list.width
        topPadding: Theme.spaceSmall
        spacing: Theme.spaceMedium

        Column {
            width: parent.width
            spacing: 2

            TextLabel {
                text: qsTrId("eventParticipants.title")
                font.pixelSize: 28
                font.weight: Font.Bold
            }

            TextLabel {
                objectName: "participantsEventName"
                width: parent.width
                visible: text !== ""
                text: people.eventName
                color: Theme.inkSecondary
                wrapMode: Text.Wrap
                maximumLineCount: 2
            }
        }

        SearchInput {
            id: search

            objectName: "participantsSearch"
            width: parent.width
            placeholder: qsTrId("eventParticipants.searchPlaceholder")
            onTextEdited: text => people.searchText = text
            Keys.onDownPressed: list.forceActiveFocus()
        }

        FilterPills {
            objectName: "participantFilters"
            width: parent.width
            model: people.pills
            selectedId: people.filter
            onSelected: pillId => people.filter = pillId
        }

        TextLabel {
            objectName: "participantsSummary"
            visible: text !== ""
            text: people.summary
            color: Theme.inkSecondary
            font.pixelSize: Theme.fontSmall
        }
    }

    ListView {
        id: list

        objectName: "participantsList"
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.topMargin: Theme.spaceMedium
        width: Math.min(760, parent.width - 2 * Theme.space)
        clip: true
        spacing: 10
        model: people
        visible: count > 0
        activeFocusOnTab: true
        keyNavigationEnabled: true
        currentIndex: -1
        boundsBehavior: Flickable.StopAtBounds
        // Not a footer: a bound footer component cannot be made by the view in this Qt.
        bottomMargin: people.fetchingMore ? 56 : Theme.space
        ScrollBar.vertical: ScrollBar {}

        // The next page while the end is still 0.4 of a screen away, also when a page does not
        // fill the screen.
        function nearEnd() {
            if (contentHeight > 0 && contentY - originY + height >= contentHeight - 0.4 * height)
                people.loadMore()
        }
        function toggleCurrent() {
            const card = currentItem as ParticipantCard
            if (card)
                card.toggle()
        }
        onContentYChanged: nearEnd()
        onContentHeightChanged: nearEnd()
        onHeightChanged: nearEnd()
        onActiveFocusChanged: if (activeFocus && currentIndex < 0 && count > 0) currentIndex = 0
        Keys.onReturnPressed: toggleCurrent()
        Keys.onEnterPressed: toggleCurrent()
        Keys.onSpacePressed: toggleCurrent()

        delegate: ParticipantCard {
            width: ListView.view.width
            contacts: contactActions
            current: ListView.isCurrentItem && ListView.view.activeFocus
        }

        Spinner {
            objectName: "moreSpinner"
            parent: list.contentItem
            visible: people.fetchingMore
            x: (list.width - width) / 2
            y: list.originY + list.contentHeight + (56 - height) / 2
        }
    }

    Column {
        anchors.top: header.bottom
        anchors.topMargin: Theme.spaceMedium
        anchors.horizontalCenter: parent.horizontalCenter
        width: list.width
        spacing: 10
        visible: people.loading

        Repeater {
            model: 4

            SkeletonRow {
                width: parent.width
                blockHeight: 88
            }
        }
    }

    SectionState {
        objectName: "participantsState"
        anchors.top: header.bottom
        anchors.topMargin: Theme.spaceLarge * 2
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(420, parent.width - 2 * Theme.space)
        visible: !people.loading && list.count === 0 && screen.uuid !== ""
        icon: people.failed ? "alert-triangle" : "users"
        title: people.failed ? qsTrId("common.error")
             : people.search.length > 0 ? qsTrId("eventParticipants.empty.searchTitle")
             : qsTrId("eventParticipants.empty.title")
        description: people.failed ? qsTrId("eventParticipants.error.description")
                   : people.search.length > 0 ? App.i18n.t("eventParticipants.empty.searchDescription", { query: people.search })
                   : qsTrId("eventParticipants.empty.description")
        actionLabel: people.failed ? qsTrId("common.retry") : ""
        actionHandler: () => people.refresh()
    }
}
