pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Tivora.Components

// Hours and minutes on two wheels: scroll, drag or use the arrow keys (Tab switches
// wheels); Enter confirms, Escape cancels.
BottomSheet {
    id: sheet

    property string title

    signal done(int minutesOfDay)

    naturalHeight: column.implicitHeight + Theme.space

    function openAt(minutesOfDay: int) {
        hours.currentIndex = Math.floor(minutesOfDay / 60)
        minutes.currentIndex = minutesOfDay % 60
        sheet.open()
        hours.forceActiveFocus()
    }

    function confirm() {
        sheet.close()
        sheet.done(hours.currentIndex * 60 + minutes.currentIndex)
    }

    component Wheel: Tumbler {
        id: wheel

        width: 80
        height: 200
        visibleItemCount: 5
        activeFocusOnTab: true
        Keys.onUpPressed: currentIndex = (currentIndex + count - 1) % count
        Keys.onDownPressed: currentIndex = (currentIndex + 1) % count
        Keys.onReturnPressed: sheet.confirm()
        Keys.onEnterPressed: sheet.confirm()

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

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: Theme.space

            Wheel {
                id: hours

                objectName: "hoursWheel"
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
                model: 60
            }
        }
    }
}
