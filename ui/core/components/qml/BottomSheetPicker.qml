pragma ComponentBehavior: Bound
import QtQuick
import Tivora.Components

// The chooser of one option (`picked`) or several (`pickedMany` on Done). Options are
// {value, label, hint?, group?, disabled?}; filtering, groups and the maximum are PickerModel's.
BottomSheet {
    id: root

    property string title
    property var options: []
    property bool multiple: false
    property int maximum: 0
    // Single mode: the current value (null for none). Multiple mode: the current list.
    property var value: null
    property var values: []
    property bool searchable: false
    property string searchPlaceholder: qsTrId("common.searchPlaceholder")
    property bool allowNone: false
    property string noneLabel: qsTrId("common.notSelected")
    property string emptyText: qsTrId("common.nothingFound")
    readonly property alias model: pickerModel

    signal picked(var value)
    signal pickedMany(var values)

    readonly property bool noneShown: allowNone && !multiple
    readonly property real fixedHeight: header.height + (searchable ? search.height + Theme.spaceMedium : 0)
                                        + (noneShown ? noneRow.height : 0)
                                        + (multiple ? done.height + 2 * Theme.space : Theme.space)

    function choose(row: int) {
        if (root.multiple) {
            pickerModel.toggle(row);
            return;
        }
        root.close();
        root.picked(pickerModel.valueAt(row));
    }

    maxHeight: SheetLayout.pickerMaxHeight(parent ? parent.height : 0, SheetLayout.keyboardHeight)
    naturalHeight: fixedHeight + Math.max(list.contentHeight, empty.implicitHeight)
    onAboutToShow: {
        search.text = "";
        if (root.multiple)
            pickerModel.selection = root.values;
    }

    PickerModel {
        id: pickerModel

        options: root.options
        multiple: root.multiple
        maximum: root.maximum
        searchText: search.text
    }

    // Single mode shows the screen's current value; multiple mode edits a copy until Done.
    Binding {
        target: pickerModel
        property: "selection"
        value: root.value === null || root.value === undefined ? [] : [root.value]
        when: !root.multiple
    }

    SheetHeader {
        id: header

        width: parent.width
        title: root.title
        trailingLabel: root.multiple ? qsTrId("common.cancel") : qsTrId("common.close")
        onTrailingClicked: root.close()
    }

    SearchInput {
        id: search

        objectName: "pickerSearch"
        x: Theme.space
        y: header.height + Theme.spaceMedium
        width: parent.width - 2 * Theme.space
        visible: root.searchable
        focus: root.searchable
        placeholder: root.searchPlaceholder
    }

    PickerOptionRow {
        id: noneRow

        objectName: "pickerNone"
        y: root.searchable ? search.y + search.height : header.height
        width: parent.width
        visible: root.noneShown
        label: root.noneLabel
        chosen: root.value === null || root.value === undefined
        onClicked: {
            root.close();
            root.picked(null);
        }
    }

    ListView {
        id: list

        objectName: "pickerList"
        y: root.noneShown ? noneRow.y + noneRow.height : (root.searchable ? search.y + search.height : header.height)
        width: parent.width
        height: parent.height - y - (root.multiple ? done.height + 2 * Theme.space : Theme.space)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: pickerModel

        delegate: Column {
            id: entry

            required property int index
            required property string label
            required property string hint
            required property string group
            required property bool groupStart
            required property bool chosen
            required property bool selectable

            width: ListView.view.width

            TextLabel {
                x: Theme.space
                width: parent.width - 2 * Theme.space
                height: 36
                text: entry.group
                visible: entry.groupStart
                color: Theme.inkSecondary
                font.pixelSize: Theme.fontExtraSmall
                font.weight: Font.DemiBold
                font.capitalization: Font.AllUppercase
                verticalAlignment: Text.AlignBottom
                bottomPadding: Theme.spaceTiny
            }

            PickerOptionRow {
                width: parent.width
                label: entry.label
                hint: entry.hint
                chosen: entry.chosen
                selectable: entry.selectable
                onClicked: root.choose(entry.index)
            }
        }
    }

    TextLabel {
        id: empty

        objectName: "pickerEmpty"
        y: list.y
        width: parent.width
        height: 64
        text: root.emptyText
        visible: list.count === 0
        color: Theme.inkSecondary
        horizontalAlignment: Text.AlignHCenter
    }

    Button {
        id: done

        objectName: "pickerDone"
        x: Theme.space
        y: parent.height - height - Theme.space
        width: parent.width - 2 * Theme.space
        visible: root.multiple
        label: qsTrId("common.done")
        onClicked: {
            root.close();
            root.pickedMany(pickerModel.selection);
        }
    }
}
