pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Tivora.Components
import Tivora.Events

// Hours and minutes on two wheels: scroll or drag them, or with the keyboard type the digits
// ("1", "9", "3", "0") or step with the arrows (Left and Right, Tab or ":" switch wheels);
// Enter confirms, Escape cancels. The caller turns the time of day into a moment in its zone.
BottomSheet {
    id: sheet

    property string title
    // Names the zone the time is on, when it is not the device's.
    property string caption

    signal done(int minutesOfDay)

    naturalHeight: column.implicitHeight + Theme.space

    function openAt(minutesOfDay: int) {
        entry.minutesOfDay = minutesOfDay
        sheet.open()
        hours.forceActiveFocus()
    }

    function confirm() {
        sheet.close()
        sheet.done(entry.minutesOfDay)
    }

    TimeOfDayEntry {
        id: entry

        onChanged: {
            hours.currentIndex = entry.hour
            minutes.currentIndex = entry.minute
        }
    }

    component Wheel: Tumbler {
        id: wheel

        required property bool forMinutes

        width: 80
        height: 200
        visibleItemCount: 5
        activeFocusOnTab: true
        onActiveFocusChanged: if (activeFocus) entry.minutesPart = forMinutes
        onCurrentIndexChanged: {
            if (forMinutes)
                entry.minute = currentIndex
            else
                entry.hour = currentIndex
        }
        Keys.onUpPressed: entry.step(-1)
        Keys.onDownPressed: entry.step(1)
        Keys.onLeftPressed: hours.forceActiveFocus()
        Keys.onRightPressed: minutes.forceActiveFocus()
        Keys.onReturnPressed: sheet.confirm()
        Keys.onEnterPressed: sheet.confirm()
        Keys.onPressed: event => {
            if (event.text === ":") {
                minutes.forceActiveFocus()
            } else if (entry.type(event.text)) {
                // A finished hour moves the typing on to the minutes.
                if (entry.minutesPart && !minutes.activeFocus)
                    minutes.forceActiveFocus()
            } else {
                return
            }
            event.accepted = true
        }

        delegate: Component {
            TextLabel {
                required property int index

                horizontalAlignment: Text.AlignHCenter
                text: index < 10 ? "0" + index : index
                color: index === wheel.currentIndex ? Theme.ink : Theme.inkTertiary
                font.pixelSize: index === wheel.currentIndex ? Theme.fontStat : Theme.fontBody
                font.weight: index === wheel.currentIndex ? Font.DemiBold : Font.Normal
            }
        }

        Rectangle {
            anchors.fill: parent
            color: "transparent"
            radius: Theme.radius
            border.width: wheel.activeFocus ? Theme.focusWidth : 0
            border.color: Theme.primary
        }
    }

    Column {
        id: column

        width: parent.width
        spacing: Theme.spaceSmall

        SheetHeader {
            width: parent.width
            title: sheet.title
            leadingLabel: qsTrId("common.cancel")
            trailingLabel: qsTrId("common.done")
            onLeadingClicked: sheet.close()
            onTrailingClicked: sheet.confirm()
        }

        ZoneCaption {
            anchors.horizontalCenter: parent.horizontalCenter
            text: sheet.caption
        }

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: Theme.space

            Wheel {
                id: hours

                objectName: "hoursWheel"
                forMinutes: false
                model: 24
            }

            TextLabel {
                anchors.verticalCenter: parent.verticalCenter
                text: ":"
                font.pixelSize: Theme.fontStat
            }

            Wheel {
                id: minutes

                objectName: "minutesWheel"
                forMinutes: true
                model: 60
            }
        }
    }
}
