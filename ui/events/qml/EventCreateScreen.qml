pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Tivora.Core
import Tivora.Components
import Tivora.Events

// A new event: name, optional date and times, price and currency, publish at once or not.
Rectangle {
    id: screen

    property string path

    objectName: "eventCreateScreen"
    color: Theme.background

    EventCreateForm {
        id: form
    }

    component SectionTitle: TextLabel {
        font.pixelSize: Theme.fontTitle
        font.weight: Font.Bold
    }

    component Hint: TextLabel {
        color: Theme.inkSecondary
        font.pixelSize: Theme.fontSmall
        wrapMode: Text.Wrap
        elide: Text.ElideNone
    }

    Flickable {
        id: page

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: footer.top
        contentHeight: content.height + 2 * Theme.spaceLarge
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: content

            x: Math.max(Theme.space, (page.width - width) / 2)
            y: Theme.space
            width: Math.min(page.width - 2 * Theme.space, 640)
            spacing: Theme.space

            IconButton {
                icon: "arrow-left"
                color: Theme.ink
                label: qsTrId("common.back")
                onClicked: App.router.back()
            }

            TextLabel {
                text: qsTrId("eventCreate.title")
                font.pixelSize: 28
                font.weight: Font.Bold
            }

            Hint {
                width: parent.width
                text: qsTrId("eventCreate.subtitle")
            }

            Column {
                width: parent.width
                spacing: Theme.spaceMedium
                visible: form.metadataLoading

                Repeater {
                    model: [56, 56, 120, 56]

                    Skeleton {
                        required property int modelData

                        width: content.width
                        height: modelData
                    }
                }
            }

            SectionState {
                objectName: "metadataError"
                width: parent.width
                visible: form.metadataFailed
                icon: "alert-triangle"
                title: qsTrId("common.error")
                description: qsTrId("eventCreate.error.description")
                actionLabel: qsTrId("common.retry")
                actionHandler: () => form.retryMetadata()
            }

            Column {
                objectName: "createForm"
                width: parent.width
                spacing: Theme.space
                visible: !form.metadataLoading && !form.metadataFailed

                SectionTitle {
                    text: qsTrId("eventCreate.section.basic")
                }

                Input {
                    id: nameInput

                    objectName: "nameInput"
                    width: parent.width
                    label: qsTrId("eventCreate.field.nameLabel")
                    placeholder: qsTrId("eventCreate.field.namePlaceholder")
                    maximumLength: form.maxNameLength
                    inputMethodHints: Qt.ImhNone
                    error: form.nameError
                    text: form.name
                    onTextChanged: form.name = text
                    onFocusedChanged: if (!focused) form.validateName()
                    Component.onCompleted: forceActiveFocus()
                }

                SectionTitle {
                    text: qsTrId("eventCreate.section.dateTime")
                }

                Hint {
                    width: parent.width
                    text: qsTrId("eventCreate.dateHint")
                }

                DateTimeField {
                    objectName: "dateField"
                    width: parent.width
                    icon: "calendar"
                    label: qsTrId("eventCreate.field.dateLabel")
                    placeholder: qsTrId("eventCreate.field.datePlaceholder")
                    value: form.dateText
                    onClicked: datePicker.openAt(form.pickerDay())
                    onCleared: form.clearDate()
                }

                Row {
                    width: parent.width
                    spacing: Theme.spaceMedium

                    DateTimeField {
                        objectName: "timeStartField"
                        width: (parent.width - parent.spacing) / 2
                        icon: "clock"
                        label: qsTrId("eventCreate.field.timeStartLabel")
                        placeholder: qsTrId("eventCreate.field.timePlaceholder")
                        value: form.timeStartText
                        onClicked: {
                            timePicker.forStart = true
                            timePicker.title = qsTrId("eventCreate.field.timeStartLabel")
                            timePicker.openAt(form.pickerStartMinutes())
                        }
                        onCleared: form.clearTimeStart()
                    }

                    DateTimeField {
                        objectName: "timeEndField"
                        width: (parent.width - parent.spacing) / 2
                        icon: "clock"
                        label: qsTrId("eventCreate.field.timeEndLabel")
                        placeholder: qsTrId("eventCreate.field.timePlaceholder")
                        value: form.timeEndText
                        onClicked: {
                            timePicker.forStart = false
                            timePicker.title = qsTrId("eventCreate.field.timeEndLabel")
                            timePicker.openAt(form.pickerEndMinutes())
                        }
                        onCleared: form.clearTimeEnd()
                    }
                }

                SectionTitle {
                    text: qsTrId("eventCreate.section.sales")
                }

                Hint {
                    width: parent.width
                    text: qsTrId("eventCreate.priceHint")
                }

                Row {
                    width: parent.width
                    spacing: Theme.spaceMedium

                    Input {
                        objectName: "priceInput"
                        width: (parent.width - parent.spacing) / 2
                        label: qsTrId("eventCreate.field.priceLabel")
                        placeholder: "0"
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                        error: form.priceError
                        text: form.price
                        onTextChanged: {
                            form.price = text
                            if (text !== form.price)
                                text = form.price
                        }
                        onFocusedChanged: if (!focused) form.validatePrice()
                    }

                    PickerRow {
                        objectName: "currencyRow"
                        width: (parent.width - parent.spacing) / 2
                        label: qsTrId("eventCreate.field.currencyLabel")
                        placeholder: qsTrId("eventCreate.field.currencyPlaceholder")
                        value: form.currencyCode
                        onClicked: currencyPicker.open()
                    }
                }

                Row {
                    objectName: "freeHint"
                    visible: form.freeHint
                    spacing: Theme.spaceSmall

                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "gift"
                        color: Theme.success
                        size: 18
                    }

                    Hint {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTrId("eventCreate.freeHint")
                    }
                }

                SectionTitle {
                    text: qsTrId("eventCreate.section.publish")
                }

                Toggle {
                    objectName: "publishToggle"
                    width: parent.width
                    label: qsTrId("eventCreate.field.publishLabel")
                    checked: form.publish
                    onToggled: value => form.publish = value
                }

                Hint {
                    width: parent.width
                    text: form.publish ? qsTrId("eventCreate.field.publishHintOn")
                                       : qsTrId("eventCreate.field.publishHintOff")
                }
            }
        }
    }

    Rectangle {
        id: footer

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: Theme.controlHeight + 2 * Theme.space
        color: Theme.background

        Rectangle {
            width: parent.width
            height: 1
            color: Theme.line
        }

        Button {
            objectName: "submitButton"
            anchors.centerIn: parent
            width: content.width
            label: qsTrId("eventCreate.submit")
            disabled: form.metadataLoading || form.metadataFailed
            loading: form.submitting
            onClicked: form.submit()
        }
    }

    DatePickerSheet {
        id: datePicker

        onDone: day => form.setDay(day)
    }

    TimePickerSheet {
        id: timePicker

        property bool forStart: true

        onDone: minutesOfDay => {
            if (forStart)
                form.setTimeStart(minutesOfDay)
            else
                form.setTimeEnd(minutesOfDay)
        }
    }

    BottomSheetPicker {
        id: currencyPicker

        title: qsTrId("eventCreate.field.currencyLabel")
        searchable: true
        options: form.currencies
        value: form.currencyId
        onPicked: value => form.currencyId = value
    }
}
