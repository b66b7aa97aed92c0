pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Tivora.Core
import Tivora.Components

// A calendar month in a sheet: click a day, or move with the arrow keys (Page Up/Down for
// months) and confirm with Enter; Escape cancels.
BottomSheet {
    id: sheet

    property date picked: new Date()

    signal done(date value)

    naturalHeight: column.implicitHeight + Theme.space

    function openAt(value: date) {
        sheet.picked = value
        sheet.open()
        grid.forceActiveFocus()
    }

    function moveDays(days: int) {
        const next = new Date(sheet.picked.getFullYear(), sheet.picked.getMonth(), sheet.picked.getDate() + days)
        sheet.picked = next
    }

    function moveMonths(months: int) {
        const next = new Date(sheet.picked.getFullYear(), sheet.picked.getMonth() + months, 1)
        const last = new Date(next.getFullYear(), next.getMonth() + 1, 0).getDate()
        sheet.picked = new Date(next.getFullYear(), next.getMonth(), Math.min(sheet.picked.getDate(), last))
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
            onTrailingClicked: {
                sheet.close()
                sheet.done(sheet.picked)
            }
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
                onClicked: sheet.moveMonths(-1)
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
                onClicked: sheet.moveMonths(1)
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
            month: sheet.picked.getMonth()
            year: sheet.picked.getFullYear()
            locale: Qt.locale(App.i18n.language) // qmllint disable type
            focus: true
            onClicked: day => sheet.picked = day
            Keys.onLeftPressed: sheet.moveDays(-1)
            Keys.onRightPressed: sheet.moveDays(1)
            Keys.onUpPressed: sheet.moveDays(-7)
            Keys.onDownPressed: sheet.moveDays(7)
            Keys.onPressed: event => {
                if (event.key === Qt.Key_PageUp) {
                    sheet.moveMonths(-1)
                    event.accepted = true
                } else if (event.key === Qt.Key_PageDown) {
                    sheet.moveMonths(1)
                    event.accepted = true
                }
            }
            Keys.onReturnPressed: {
                sheet.close()
                sheet.done(sheet.picked)
            }
            Keys.onEnterPressed: {
                sheet.close()
                sheet.done(sheet.picked)
            }

            delegate: Rectangle {
                id: cell

                required property var model
                readonly property bool chosen: model.day === sheet.picked.getDate()
                                               && model.month === sheet.picked.getMonth()
                                               && model.year === sheet.picked.getFullYear()

                radius: height / 2
                color: chosen ? Theme.primary : "transparent"
                opacity: model.month === grid.month ? 1 : 0.35

                TextLabel {
                    anchors.centerIn: parent
                    text: cell.model.day
                    color: cell.chosen ? Theme.onDark : (cell.model.today ? Theme.primary : Theme.ink)
                    font.weight: cell.model.today || cell.chosen ? Font.Bold : Font.Normal
                }
            }
        }
    }
}
