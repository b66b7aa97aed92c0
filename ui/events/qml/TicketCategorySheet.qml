pragma ComponentBehavior: Bound
import QtQuick
import Tivora.Core
import Tivora.Components
import Tivora.Events

// The editor of one ticket category: name, price, stock and colour. Enter in a field saves;
// Escape and Cancel close without saving.
EditorSheet {
    id: sheet

    property alias uuid: editor.uuid
    property string currencyCode

    // An empty record starts a new category. The fields are filled here rather than bound, so
    // each opening starts from the record whatever was typed the last time.
    function openFor(category) {
        editor.start(category);
        nameInput.text = editor.name;
        priceInput.text = editor.price;
        quantityInput.text = editor.quantity;
        sheet.open();
    }

    objectName: "ticketCategorySheet"
    title: editor.isNew ? qsTrId("tickets.editor.titleAdd") : qsTrId("tickets.editor.titleEdit")
    saving: editor.saving
    onSaveRequested: editor.save()
    onOpened: nameInput.forceActiveFocus()

    TicketCategoryEditor {
        id: editor

        onSaved: sheet.close()
    }

    Input {
        id: nameInput

        objectName: "categoryName"
        width: parent.width
        label: qsTrId("tickets.editor.nameLabel")
        placeholder: qsTrId("tickets.editor.namePlaceholder")
        maximumLength: editor.maxNameLength
        onTextChanged: editor.name = text
        onSubmitted: editor.save()
    }

    Row {
        width: parent.width
        spacing: Theme.spaceMedium

        Input {
            id: priceInput

            objectName: "categoryPrice"
            width: (parent.width - parent.spacing) / 2
            label: sheet.currencyCode !== "" ? App.i18n.t("tickets.editor.priceLabelCurrency", { currency: sheet.currencyCode })
                                             : qsTrId("tickets.editor.priceLabel")
            placeholder: "0.00"
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            // Characters that cannot be part of a price are dropped as they are typed.
            onTextChanged: {
                editor.price = text
                if (text !== editor.price)
                    text = editor.price
            }
            onSubmitted: editor.save()
        }

        Input {
            id: quantityInput

            objectName: "categoryQuantity"
            width: (parent.width - parent.spacing) / 2
            label: qsTrId("tickets.editor.quantityLabel")
            placeholder: qsTrId("tickets.editor.quantityPlaceholder")
            inputMethodHints: Qt.ImhDigitsOnly
            onTextChanged: {
                editor.quantity = text
                if (text !== editor.quantity)
                    text = editor.quantity
            }
            onSubmitted: editor.save()
        }
    }

    TextLabel {
        text: qsTrId("tickets.editor.colorLabel")
        font.pixelSize: Theme.fontSmall
        color: Theme.inkSecondary
    }

    Row {
        spacing: Theme.spaceMedium

        Repeater {
            model: editor.swatches

            Pressable {
                id: swatch

                required property string modelData
                readonly property bool chosen: editor.color !== "" && editor.isChosen(modelData)

                objectName: "swatch_" + modelData.slice(1)
                width: 36
                height: 36
                focusRadius: width / 2
                Accessible.name: modelData
                Accessible.checkable: true
                Accessible.checked: chosen
                onClicked: editor.chooseColor(modelData)

                Rectangle {
                    anchors.fill: parent
                    radius: width / 2
                    color: swatch.modelData
                    border.width: swatch.chosen ? 3 : 0
                    border.color: Theme.ink
                }

                Icon {
                    anchors.centerIn: parent
                    visible: swatch.chosen
                    name: "check"
                    color: Theme.onDark
                    size: 18
                }
            }
        }

        Pressable {
            objectName: "swatchNone"
            width: 36
            height: 36
            focusRadius: width / 2
            Accessible.name: qsTrId("tickets.editor.noColor")
            onClicked: editor.chooseColor("")

            DashedFrame {
                anchors.fill: parent
                radius: width / 2
                color: Theme.inkTertiary
            }

            Icon {
                anchors.centerIn: parent
                name: "slash"
                color: Theme.inkSecondary
                size: 18
            }
        }
    }
}
