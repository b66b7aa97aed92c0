pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Tivora.Core
import Tivora.Components
import Tivora.Events

// A calendar month in a sheet: click a day, or move with the arrow keys (Page Up/Down for
// months) and confirm with Enter; Escape cancels. Days come and go as "yyyy-MM-dd" text, a day
// on the caller's clock, whose zone the caption may name.
BottomSheet {
    id: sheet

    // Names the zone the day is on, when it is not the device's.
    property string caption

    signal done(string day)

    naturalHeight: column.implicitHeight + Theme.space

    function openAt(day: string) {
        cursor.iso = day
        sheet.open()
        grid.forceActiveFocus()
    }

    function confirm() {
        sheet.close()
        sheet.done(cursor.iso)
    }

    DayCursor {
        id: cursor
    }

    Column {
        id: column

        width: parent.width
        spacing: Theme.spaceSmall

        SheetHeader {
            width: parent.width
            leadingLabel: qsTrId("common.cancel")
            trailingLabel: qsTrId("common.done")
            onLeadingClicked: sheet.close()
            onTrailingClicked: sheet.confirm()
        }

        ZoneCaption {
            anchors.horizontalCenter: parent.horizontalCenter
            text: sheet.caption
        }

        Item {
            width: parent.width
            height: 40

            IconButton {
                anchors.left: parent.left
                anchors.leftMargin: Theme.space
                anchors.verticalCenter: parent.verticalCenter
                icon: "chevron-left"
                label: "‹"
                onClicked: cursor.moveMonths(-1)
            }

            TextLabel {
                anchors.centerIn: parent
                text: grid.title
                font.weight: Font.DemiBold
            }

            IconButton {
                anchors.right: parent.right
                anchors.rightMargin: Theme.space
                anchors.verticalCenter: parent.verticalCenter
                icon: "chevron-right"
                label: "›"
                onClicked: cursor.moveMonths(1)
            }
        }

        // Qt 6.4's type descriptions leave out QLocale, hence the lint exceptions below.
        DayOfWeekRow {
            x: Theme.space
            width: parent.width - 2 * Theme.space
            locale: grid.locale // qmllint disable type
        }

        MonthGrid {
            id: grid

            objectName: "monthGrid"
            x: Theme.space
            width: parent.width - 2 * Theme.space
            height: 240
            month: cursor.monthIndex
            year: cursor.year
            locale: Qt.locale(App.i18n.language) // qmllint disable type
            focus: true
            Keys.onLeftPressed: cursor.moveDays(-1)
            Keys.onRightPressed: cursor.moveDays(1)
            Keys.onUpPressed: cursor.moveDays(-7)
            Keys.onDownPressed: cursor.moveDays(7)
            Keys.onPressed: event => {
                if (event.key === Qt.Key_PageUp) {
                    cursor.moveMonths(-1)
                    event.accepted = true
                } else if (event.key === Qt.Key_PageDown) {
                    cursor.moveMonths(1)
                    event.accepted = true
                }
            }
            Keys.onReturnPressed: sheet.confirm()
            Keys.onEnterPressed: sheet.confirm()

            // The grid's own clicked() hands out a Date made from a date; the cell's numbers
            // are the day itself.
            delegate: Rectangle {
                id: cell

                required property var model
                readonly property bool chosen: model.day === cursor.day && model.month === cursor.monthIndex
                                               && model.year === cursor.year

                radius: height / 2
                color: chosen ? Theme.primary : "transparent"
                opacity: model.month === grid.month ? 1 : 0.35

                TextLabel {
                    anchors.centerIn: parent
                    text: cell.model.day
                    color: cell.chosen ? Theme.onDark : (cell.model.today ? Theme.primary : Theme.ink)
                    font.weight: cell.model.today || cell.chosen ? Font.Bold : Font.Normal
                }

                TapHandler {
                    onTapped: cursor.choose(cell.model.year, cell.model.month, cell.model.day)
                }
            }
        }
    }
}
