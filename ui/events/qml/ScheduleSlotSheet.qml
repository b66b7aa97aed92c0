pragma ComponentBehavior: Bound
import QtQuick
import Tivora.Core
import Tivora.Components
import Tivora.Events

// The editor of one schedule slot: name, start and end (each a date and a time on the event's
// clock, set in picker sheets), capacity and visibility. A slot with paid orders is shown with
// every field locked and no Save. Escape and Cancel close without saving.
EditorSheet {
    id: sheet

    property alias uuid: editor.uuid
    property alias timezone: editor.timezone

    // An empty record starts a new slot. The fields are filled here rather than bound, so each
    // opening starts from the record whatever was typed the last time.
    function openFor(slot) {
        editor.start(slot);
        nameInput.text = editor.name;
        capacityInput.text = editor.capacity;
        sheet.open();
    }

    function pickDay(forStart) {
        datePicker.forStart = forStart;
        datePicker.openAt(editor.pickerDay(forStart));
    }

    function pickTime(forStart) {
        timePicker.forStart = forStart;
        timePicker.title = forStart ? qsTrId("schedule.editor.startLabel") : qsTrId("schedule.editor.endLabel");
        timePicker.openAt(editor.pickerMinutes(forStart));
    }

    objectName: "scheduleSlotSheet"
    title: editor.isNew ? qsTrId("schedule.editor.titleAdd") : qsTrId("schedule.editor.titleEdit")
    saving: editor.saving
    savable: !editor.readOnly
    onSaveRequested: editor.save()
    // A picker opened while the sheet rose keeps the keys.
    onOpened: if (!editor.readOnly && !datePicker.visible && !timePicker.visible) nameInput.forceActiveFocus()

    ScheduleEditor {
        id: editor

        onSaved: sheet.close()
    }

    component DayAndTime: Column {
        id: pair

        required property bool forStart
        property string label

        width: parent ? parent.width : 0
        spacing: 6

        TextLabel {
            text: pair.label
            color: Theme.inkSecondary
            font.pixelSize: Theme.fontSmall
        }

        Row {
            width: parent.width
            spacing: Theme.spaceMedium

            DateTimeField {
                objectName: pair.forStart ? "startDateButton" : "endDateButton"
                width: (parent.width - parent.spacing) * 0.6
                icon: "calendar"
                clearable: false
                value: pair.forStart ? editor.startDateText : editor.endDateText
                onClicked: sheet.pickDay(pair.forStart)
            }

            DateTimeField {
                objectName: pair.forStart ? "startTimeButton" : "endTimeButton"
                width: (parent.width - parent.spacing) * 0.4
                icon: "clock"
                clearable: false
                value: pair.forStart ? editor.startTimeText : editor.endTimeText
                onClicked: sheet.pickTime(pair.forStart)
            }
        }
    }

    Rectangle {
        objectName: "readOnlyHint"
        width: parent.width
        height: hint.implicitHeight + 2 * Theme.spaceMedium
        visible: editor.readOnly
        radius: Theme.radius
        color: Theme.warningBackground

        Icon {
            id: lock

            x: Theme.spaceMedium
            y: Theme.spaceMedium
            name: "lock"
            color: Theme.warning
            size: 18
        }

        TextLabel {
            id: hint

            anchors.left: lock.right
            anchors.leftMargin: Theme.spaceSmall
            anchors.right: parent.right
            anchors.rightMargin: Theme.spaceMedium
            y: Theme.spaceMedium
            text: qsTrId("schedule.editor.readOnlyHint")
            color: Theme.warning
            font.pixelSize: Theme.fontSmall
            wrapMode: Text.Wrap
            elide: Text.ElideNone
        }
    }

    // Every field, locked and dimmed for a slot with paid orders.
    Column {
        objectName: "slotFields"
        width: parent.width
        spacing: Theme.space
        enabled: !editor.readOnly
        opacity: editor.readOnly ? 0.5 : 1

        Input {
            id: nameInput

            objectName: "slotNameInput"
            width: parent.width
            label: qsTrId("schedule.editor.nameLabel")
            placeholder: qsTrId("schedule.editor.namePlaceholder")
            maximumLength: editor.maxNameLength
            onTextChanged: editor.name = text
            onSubmitted: editor.save()
        }

        DayAndTime {
            forStart: true
            label: qsTrId("schedule.editor.startLabel")
        }

        DayAndTime {
            forStart: false
            label: qsTrId("schedule.editor.endLabel")
        }

        ZoneCaption {
            objectName: "sheetZoneCaption"
            text: editor.zoneCaption
        }

        Input {
            id: capacityInput

            objectName: "slotCapacityInput"
            width: parent.width
            label: qsTrId("schedule.editor.capacityLabel")
            placeholder: qsTrId("schedule.editor.capacityPlaceholder")
            inputMethodHints: Qt.ImhDigitsOnly
            // Only digits are kept as they are typed.
            onTextChanged: {
                editor.capacity = text
                if (text !== editor.capacity)
                    text = editor.capacity
            }
            onSubmitted: editor.save()
        }

        SwitchRow {
            objectName: "slotVisibleRow"
            title: qsTrId("schedule.editor.visibleLabel")
            description: qsTrId("schedule.editor.visibleDescription")
            checked: editor.visible
            onToggled: value => editor.visible = value
        }
    }

    DatePickerSheet {
        id: datePicker

        property bool forStart: true

        caption: editor.zoneCaption
        onDone: day => editor.pickDay(forStart, day)
    }

    TimePickerSheet {
        id: timePicker

        objectName: "slotTimePicker"
        property bool forStart: true

        caption: editor.zoneCaption
        onDone: minutesOfDay => editor.pickMinutes(forStart, minutesOfDay)
    }
}
