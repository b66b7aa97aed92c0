pragma ComponentBehavior: Bound
import QtQuick
import Tivora.Core
import Tivora.Components
import Tivora.Events

// "Find on map": the search field and what it found. Down goes from the field to the list,
// Up and Down move along it, Enter applies the row.
Column {
    id: root

    required property VenuePlaceSearch search

    signal chosen(int index)

    function focusSearch() {
        field.forceActiveFocus();
    }

    // Above the first row is the field; below the last, nothing.
    function focusRow(index: int) {
        if (index < 0)
            field.forceActiveFocus();
        else if (index < rows.count)
            rows.itemAt(index).forceActiveFocus();
    }

    spacing: Theme.spaceSmall

    SearchInput {
        id: field

        objectName: "venueSearch"
        width: parent.width
        placeholder: qsTrId("venue.searchPlaceholder")
        text: root.search.text
        onTextEdited: (text) => root.search.text = text
        Keys.onDownPressed: root.focusRow(0)
    }

    Repeater {
        model: root.search.searching ? 2 : 0

        Skeleton {
            objectName: "venueSearchPlaceholder"
            width: root.width
            height: 48
        }
    }

    TextLabel {
        objectName: "venueNoResults"
        width: parent.width
        visible: root.search.showResults && root.search.results.length === 0
        text: qsTrId("venue.noResults")
        color: Theme.inkSecondary
    }

    Rectangle {
        width: parent.width
        height: list.height
        visible: root.search.showResults && root.search.results.length > 0
        radius: Theme.radius
        color: Theme.background
        border.width: 1
        border.color: Theme.line
        clip: true

        Column {
            id: list

            width: parent.width

            Repeater {
                id: rows

                model: root.search.showResults ? root.search.results : []

                Pressable {
                    id: row

                    required property var modelData
                    required property int index

                    objectName: "venueSuggestion"
                    width: list.width
                    height: 56
                    focusRadius: 0
                    Accessible.name: row.modelData.mainText
                    onClicked: root.chosen(row.index)
                    Keys.onUpPressed: root.focusRow(row.index - 1)
                    Keys.onDownPressed: root.focusRow(row.index + 1)

                    Column {
                        x: Theme.space
                        width: parent.width - 2 * Theme.space - chevron.width
                        anchors.verticalCenter: parent.verticalCenter

                        TextLabel {
                            width: parent.width
                            text: row.modelData.mainText
                            font.weight: Font.Bold
                        }

                        TextLabel {
                            width: parent.width
                            visible: text !== ""
                            text: row.modelData.secondaryText
                            color: Theme.inkSecondary
                            font.pixelSize: Theme.fontSmall
                        }
                    }

                    Icon {
                        id: chevron

                        anchors.right: parent.right
                        anchors.rightMargin: Theme.space
                        anchors.verticalCenter: parent.verticalCenter
                        name: "chevron-right"
                        color: Theme.inkSecondary
                    }

                    Rectangle {
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: 1
                        color: Theme.line
                        visible: row.index + 1 < rows.count
                    }
                }
            }
        }
    }
}
