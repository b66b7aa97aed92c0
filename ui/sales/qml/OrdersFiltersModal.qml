pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Tivora.Core
import Tivora.Components
import Tivora.Sales

// The orders filter sheet, full height: event, period and payment method on a working copy
// that only "Apply" gives to the list. Escape, the X or a press outside drop the copy.
BottomSheet {
    id: sheet

    property OrdersListModel list

    objectName: "ordersFiltersModal"
    naturalHeight: parent ? parent.height : 0
    maxHeight: parent ? parent.height : 0

    function openSheet() {
        filters.open()
        pickerSearch.text = ""
        sheet.open()
    }

    OrdersFilterSheet {
        id: filters

        list: sheet.list
    }

    Item {
        id: header

        width: parent.width
        height: Theme.controlHeight

        IconButton {
            objectName: "filtersClose"
            anchors.left: parent.left
            anchors.leftMargin: Theme.spaceSmall
            anchors.verticalCenter: parent.verticalCenter
            icon: "x"
            label: qsTrId("common.cancel")
            onClicked: sheet.close()
        }

        TextLabel {
            anchors.centerIn: parent
            text: qsTrId("ordersFilters.title")
            font.pixelSize: Theme.fontTitle
            font.weight: Font.DemiBold
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        LinkButton {
            objectName: "filtersReset"
            anchors.right: parent.right
            anchors.rightMargin: Theme.space
            anchors.verticalCenter: parent.verticalCenter
            label: qsTrId("ordersFilters.reset")
            fontSize: Theme.fontBody
            interactive: filters.activeCount > 0
            onClicked: filters.reset()
        }

        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: Theme.line
        }
    }

    // The event picker, in place of the sections while it is open.
    Item {
        id: picker

        objectName: "eventPicker"
        visible: filters.pickerOpen
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: header.bottom
        anchors.bottom: footer.top

        Row {
            id: pickerTop

            x: Theme.space
            y: Theme.spaceMedium
            width: parent.width - 2 * Theme.space
            spacing: Theme.spaceSmall

            SearchInput {
                id: pickerSearch

                objectName: "eventPickerSearch"
                width: parent.width - cancelPicker.width - parent.spacing
                placeholder: qsTrId("ordersFilters.eventSearchPlaceholder")
                onTextEdited: text => filters.pickerSearch = text
            }

            LinkButton {
                id: cancelPicker

                objectName: "eventPickerCancel"
                anchors.verticalCenter: parent.verticalCenter
                label: qsTrId("common.cancel")
                fontSize: Theme.fontBody
                onClicked: filters.closePicker()
            }
        }

        Spinner {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: pickerTop.bottom
            anchors.topMargin: Theme.spaceLarge
            visible: filters.pickerLoading
        }

        TextLabel {
            objectName: "eventPickerEmpty"
            anchors.top: pickerTop.bottom
            anchors.topMargin: Theme.spaceLarge
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            visible: !filters.pickerLoading && filters.pickerEvents.length === 0
            text: qsTrId("ordersFilters.eventEmpty")
            color: Theme.inkSecondary
        }

        ListView {
            objectName: "eventPickerList"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: pickerTop.bottom
            anchors.topMargin: Theme.spaceSmall
            anchors.bottom: parent.bottom
            clip: true
            visible: !filters.pickerLoading
            model: filters.pickerEvents
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            delegate: Pressable {
                id: eventRow

                required property var modelData

                width: ListView.view.width
                height: Math.max(52, eventName.implicitHeight + 2 * Theme.spaceMedium)
                focusRadius: 0
                Accessible.role: Accessible.ListItem
                Accessible.name: modelData.name
                Accessible.selected: modelData.uuid === filters.eventUuid
                onClicked: filters.chooseEvent(modelData.uuid, modelData.name)

                TextLabel {
                    id: eventName

                    x: Theme.space
                    width: check.x - x - Theme.spaceSmall
                    anchors.verticalCenter: parent.verticalCenter
                    text: eventRow.modelData.name
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    color: eventRow.modelData.uuid === filters.eventUuid ? Theme.primary : Theme.ink
                }

                Icon {
                    id: check

                    anchors.right: parent.right
                    anchors.rightMargin: Theme.space
                    anchors.verticalCenter: parent.verticalCenter
                    name: "check"
                    color: Theme.primary
                    visible: eventRow.modelData.uuid === filters.eventUuid
                }
            }
        }
    }

    Flickable {
        id: sections

        visible: !filters.pickerOpen
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: header.bottom
        anchors.bottom: footer.top
        clip: true
        contentHeight: body.implicitHeight + 2 * Theme.space
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: body

            x: Theme.space
            y: Theme.space
            width: sections.width - 2 * Theme.space
            spacing: Theme.spaceSmall

            SectionHeader {
                width: parent.width
                title: qsTrId("ordersFilters.eventSection")
            }

            Pressable {
                objectName: "eventRow"
                width: parent.width
                height: 56
                interactive: !filters.eventLocked
                Accessible.role: Accessible.Button
                Accessible.name: filters.eventChosen ? filters.eventName : qsTrId("ordersFilters.eventChoose")
                onClicked: {
                    filters.openPicker()
                    pickerSearch.forceActiveFocus()
                }

                Rectangle {
                    anchors.fill: parent
                    radius: Theme.radius
                    color: Theme.backgroundTertiary
                    border.width: 1
                    border.color: Theme.line
                }

                TextLabel {
                    objectName: "eventRowText"
                    x: Theme.space
                    width: eventEnd.x - x - Theme.spaceSmall
                    anchors.verticalCenter: parent.verticalCenter
                    text: filters.eventChosen ? filters.eventName : qsTrId("ordersFilters.eventChoose")
                    color: filters.eventChosen ? Theme.ink : Theme.inkSecondary
                }

                Row {
                    id: eventEnd

                    anchors.right: parent.right
                    anchors.rightMargin: Theme.spaceSmall
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: Theme.spaceTiny

                    IconButton {
                        objectName: "eventClear"
                        visible: filters.eventChosen && !filters.eventLocked
                        icon: "x"
                        label: qsTrId("ordersFilters.eventClear")
                        onClicked: filters.clearEvent()
                    }

                    Icon {
                        objectName: "eventLock"
                        anchors.verticalCenter: parent.verticalCenter
                        name: filters.eventLocked ? "lock" : "chevron-right"
                        color: Theme.inkSecondary
                    }
                }
            }

            TextLabel {
                objectName: "eventLockedNote"
                width: parent.width
                visible: filters.eventLocked
                text: qsTrId("ordersFilters.eventLocked")
                color: Theme.inkSecondary
                font.pixelSize: Theme.fontSmall
                wrapMode: Text.Wrap
            }

            SectionHeader {
                width: parent.width
                title: qsTrId("ordersFilters.periodSection")
            }

            Flow {
                width: parent.width
                spacing: Theme.spaceSmall

                Repeater {
                    model: filters.presets

                    Pressable {
                        id: presetPill

                        required property var modelData

                        objectName: "preset_" + modelData.id
                        focusRadius: height / 2
                        width: presetText.implicitWidth + 2 * Theme.space
                        height: 36
                        Accessible.role: Accessible.CheckBox
                        Accessible.name: modelData.label
                        Accessible.checkable: true
                        Accessible.checked: modelData.selected
                        onClicked: filters.togglePreset(modelData.id)

                        Rectangle {
                            anchors.fill: parent
                            radius: height / 2
                            color: presetPill.modelData.selected ? Theme.ink : Theme.background
                            border.width: 1
                            border.color: presetPill.modelData.selected ? Theme.ink : Theme.line
                        }

                        TextLabel {
                            id: presetText

                            anchors.centerIn: parent
                            text: presetPill.modelData.label
                            color: presetPill.modelData.selected ? Theme.onDark : Theme.ink
                            font.pixelSize: Theme.fontSmall
                        }
                    }
                }
            }

            TextLabel {
                objectName: "periodLabel"
                width: parent.width
                visible: text.length > 0
                text: filters.periodLabel
                color: Theme.inkSecondary
                font.pixelSize: Theme.fontSmall
            }

            SectionHeader {
                width: parent.width
                title: qsTrId("ordersFilters.paymentSection")
            }

            Spinner {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: filters.paymentLoading
            }

            Column {
                width: parent.width
                visible: !filters.paymentLoading

                PickerOptionRow {
                    objectName: "paymentAny"
                    width: parent.width
                    label: qsTrId("ordersFilters.paymentAny")
                    chosen: filters.paymentMethod.length === 0
                    onClicked: filters.choosePayment("", "")
                }

                Repeater {
                    model: filters.paymentMethods

                    PickerOptionRow {
                        required property var modelData

                        objectName: "payment_" + modelData.value
                        width: parent.width
                        label: modelData.title
                        chosen: filters.paymentMethod === modelData.value
                        onClicked: filters.choosePayment(modelData.value, modelData.title)
                    }
                }
            }
        }
    }

    Item {
        id: footer

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: Theme.controlHeight + 2 * Theme.space

        Rectangle {
            width: parent.width
            height: 1
            color: Theme.line
        }

        Button {
            objectName: "filtersApply"
            x: Theme.space
            y: Theme.space
            width: parent.width - 2 * Theme.space
            label: filters.applyLabel
            onClicked: {
                filters.apply()
                sheet.close()
            }
        }
    }
}
