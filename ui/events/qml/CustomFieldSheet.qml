pragma ComponentBehavior: Bound
import QtQuick
import Tivora.Core
import Tivora.Components
import Tivora.Events

// The editor of one checkout question: its text, answer type, options for the choice types,
// and whether it is required and shown. Escape and Cancel close without saving.
EditorSheet {
    id: sheet

    property alias uuid: editor.uuid

    // An empty record starts a new question. The fields are filled here rather than bound, so
    // each opening starts from the record whatever was typed the last time.
    function openFor(field, list) {
        editor.startFrom(field, list);
        labelInput.text = editor.label;
        optionsInput.text = editor.options;
        sheet.open();
    }

    objectName: "customFieldSheet"
    title: editor.isNew ? qsTrId("customFields.editor.titleAdd") : qsTrId("customFields.editor.titleEdit")
    saving: editor.saving
    onSaveRequested: editor.save()
    onOpened: labelInput.forceActiveFocus()

    CustomFieldEditor {
        id: editor

        onSaved: sheet.close()
    }

    Input {
        id: labelInput

        objectName: "fieldLabelInput"
        width: parent.width
        label: qsTrId("customFields.editor.labelLabel")
        placeholder: qsTrId("customFields.editor.labelPlaceholder")
        maximumLength: editor.maxLabelLength
        onTextChanged: editor.label = text
        onSubmitted: editor.save()
    }

    SegmentedSelect {
        objectName: "fieldType"
        width: parent.width
        label: qsTrId("customFields.editor.typeLabel")
        options: editor.typeOptions
        value: editor.type
        onActivated: value => editor.type = value
    }

    Input {
        id: optionsInput

        objectName: "fieldOptions"
        width: parent.width
        visible: editor.isChoice
        multiline: true
        label: qsTrId("customFields.editor.optionsLabel")
        placeholder: qsTrId("customFields.editor.optionsPlaceholder")
        onTextChanged: editor.options = text
    }

    SwitchRow {
        objectName: "fieldRequiredRow"
        title: qsTrId("customFields.editor.requiredLabel")
        description: qsTrId("customFields.editor.requiredDescription")
        checked: editor.required
        onToggled: value => editor.required = value
    }

    SwitchRow {
        objectName: "fieldActiveRow"
        title: qsTrId("customFields.editor.activeLabel")
        description: qsTrId("customFields.editor.activeDescription")
        checked: editor.active
        onToggled: value => editor.active = value
    }
}
