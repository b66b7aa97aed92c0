pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Tivora.Core
import Tivora.Components
import Tivora.Events

// The editor of one event: its own fields saved as one change, the rows that lead to the
// sub-editors, and duplicating or archiving it.
Rectangle {
    id: screen

    property var params: ({})

    objectName: "eventEditScreen"
    color: Theme.background

    EventEditForm {
        id: form

        uuid: screen.params.uuid ?? ""
    }

    UnsavedChangesGuard {
        id: guard

        dirty: form.unsaved
        keysEnabled: !languagePicker.visible && !currencyPicker.visible && !duplicateDialog.visible
                     && !archiveDialog.visible
        onLeave: App.router.back()
    }

    Shortcut {
        sequence: "Ctrl+S"
        enabled: form.canSave && guard.keysEnabled
        onActivated: form.save()
    }

    // Tab may land below the fold: the page follows the focus.
    Connections {
        target: screen.Window.window

        function onActiveFocusItemChanged() {
            const item = screen.Window.activeFocusItem;
            let inside = item;
            while (inside && inside !== page.contentItem)
                inside = inside.parent;
            if (!inside)
                return;
            const top = item.mapToItem(page.contentItem, 0, 0).y - Theme.space;
            const bottom = top + item.height + 2 * Theme.space;
            if (top < page.contentY)
                page.contentY = Math.max(0, top);
            else if (bottom > page.contentY + page.height)
                page.contentY = Math.min(page.contentHeight - page.height, bottom - page.height);
        }
    }

    component SectionTitle: TextLabel {
        width: parent.width
        topPadding: Theme.spaceSmall
        font.pixelSize: Theme.fontTitle
        font.weight: Font.Bold
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    component Hint: TextLabel {
        width: parent.width
        color: Theme.inkSecondary
        font.pixelSize: Theme.fontSmall
        wrapMode: Text.Wrap
        elide: Text.ElideNone
    }

    // A row that opens a sub-editor: icon, title, one or two lines of what it holds, a chevron.
    component LinkRow: Pressable {
        id: link

        property string icon
        property string title
        property string subtitle
        property int subtitleLines: 1
        property bool danger: false

        width: parent.width
        implicitHeight: Math.max(64, texts.implicitHeight + 2 * Theme.spaceMedium)
        Accessible.name: title
        Accessible.description: subtitle

        Rectangle {
            anchors.fill: parent
            radius: Theme.radius
            color: link.danger ? Theme.dangerBackground : Theme.backgroundTertiary
            border.width: 1
            border.color: link.danger ? Theme.dangerBackground : Theme.line
        }

        Icon {
            id: linkIcon

            x: Theme.space
            anchors.verticalCenter: parent.verticalCenter
            name: link.icon
            visible: link.icon !== ""
            color: link.danger ? Theme.danger : Theme.primary
        }

        Column {
            id: texts

            x: linkIcon.visible ? linkIcon.x + linkIcon.width + Theme.spaceMedium : Theme.space
            width: chevron.x - x - Theme.spaceSmall
            anchors.verticalCenter: parent.verticalCenter

            TextLabel {
                width: parent.width
                text: link.title
                color: link.danger ? Theme.danger : Theme.ink
                font.weight: Font.DemiBold
            }

            TextLabel {
                objectName: "linkSubtitle"
                width: parent.width
                text: link.subtitle
                visible: link.subtitle !== ""
                color: Theme.inkSecondary
                font.pixelSize: Theme.fontSmall
                wrapMode: Text.Wrap
                maximumLineCount: link.subtitleLines
            }
        }

        Icon {
            id: chevron

            anchors.right: parent.right
            anchors.rightMargin: Theme.space
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron-right"
            color: link.danger ? Theme.danger : Theme.inkSecondary
        }
    }

    // A pill that is on or off: age presets and the messenger flags.
    component Chip: Pressable {
        id: chip

        property string label
        property bool on: false

        focusRadius: height / 2
        implicitWidth: chipText.implicitWidth + 2 * Theme.space
        implicitHeight: 36
        Accessible.role: Accessible.CheckBox
        Accessible.name: label
        Accessible.checkable: true
        Accessible.checked: on

        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: chip.on ? Theme.primaryLight : Theme.background
            border.width: chip.on ? 2 : 1
            border.color: chip.on ? Theme.primary : Theme.line
        }

        TextLabel {
            id: chipText

            anchors.centerIn: parent
            text: chip.label
            color: chip.on ? Theme.primary : Theme.ink
            font.pixelSize: Theme.fontSmall
            font.weight: chip.on ? Font.DemiBold : Font.Normal
        }
    }

    readonly property var checkoutOptions: [
        { label: qsTrId("eventEdit.field.checkout.off"), value: "off" },
        { label: qsTrId("eventEdit.field.checkout.optional"), value: "optional" },
        { label: qsTrId("eventEdit.field.checkout.required"), value: "required" }
    ]

    Item {
        id: topBar

        anchors.left: parent.left
        anchors.right: parent.right
        height: 64

        IconButton {
            objectName: "backButton"
            x: Theme.space
            anchors.verticalCenter: parent.verticalCenter
            icon: "arrow-left"
            color: Theme.ink
            label: qsTrId("common.back")
            onClicked: guard.requestLeave()
        }

        Button {
            objectName: "saveButton"
            anchors.right: parent.right
            anchors.rightMargin: Theme.space
            anchors.verticalCenter: parent.verticalCenter
            height: 40
            label: qsTrId("eventEdit.save")
            disabled: !form.canSave
            loading: form.saving
            onClicked: form.save()
        }

        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: Theme.line
        }
    }

    Flickable {
        id: page

        objectName: "eventEditPage"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: topBar.bottom
        anchors.bottom: parent.bottom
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

            TextLabel {
                width: parent.width
                text: qsTrId("eventEdit.title")
                font.pixelSize: 28
                font.weight: Font.Bold
            }

            Hint {
                text: qsTrId("eventEdit.subtitle")
            }

            SectionState {
                objectName: "editError"
                width: parent.width
                visible: form.failed
                icon: "alert-triangle"
                title: qsTrId("common.error")
                description: qsTrId("eventEdit.error.description")
                actionLabel: qsTrId("common.retry")
                actionHandler: () => form.retry()
            }

            Column {
                objectName: "editLoading"
                width: parent.width
                spacing: Theme.spaceMedium
                visible: form.loading

                Repeater {
                    model: [56, 56, 120, 56, 56]

                    Skeleton {
                        required property int modelData

                        width: content.width
                        height: modelData
                    }
                }
            }

            Column {
                id: fields

                objectName: "editForm"
                width: parent.width
                spacing: Theme.space
                visible: form.ready && !form.failed

                Input {
                    id: nameInput

                    objectName: "nameInput"
                    width: parent.width
                    label: qsTrId("eventEdit.field.nameLabel")
                    placeholder: qsTrId("eventEdit.field.namePlaceholder")
                    maximumLength: form.maxNameLength
                    error: form.nameError
                    text: form.name
                    onTextChanged: form.name = text
                    onFocusedChanged: if (!focused) form.validateField("name")
                }

                LinkRow {
                    objectName: "coverRow"
                    icon: "image"
                    title: qsTrId("eventEdit.nav.coverTitle")
                    subtitle: form.coverSubtitle
                    onClicked: form.openSection("cover")
                }

                Rectangle {
                    objectName: "coverTip"
                    width: parent.width
                    height: tip.implicitHeight + 2 * Theme.space
                    visible: !form.hasCovers
                    radius: Theme.radius
                    color: Theme.primaryLight

                    Icon {
                        id: tipIcon

                        x: Theme.space
                        y: Theme.space
                        name: "video"
                        color: Theme.primary
                    }

                    Column {
                        id: tip

                        x: tipIcon.x + tipIcon.width + Theme.spaceMedium
                        y: Theme.space
                        width: parent.width - x - Theme.space
                        spacing: Theme.spaceTiny

                        TextLabel {
                            width: parent.width
                            text: qsTrId("eventEdit.coverTip.title")
                            font.weight: Font.DemiBold
                            wrapMode: Text.Wrap
                        }

                        Hint {
                            text: qsTrId("eventEdit.coverTip.body")
                        }
                    }
                }

                SectionTitle {
                    text: qsTrId("eventEdit.section.format")
                }

                SegmentedSelect {
                    objectName: "formatSelect"
                    width: parent.width
                    label: qsTrId("eventEdit.field.formatLabel")
                    options: [
                        { label: qsTrId("eventEdit.field.formatOffline"), value: "offline" },
                        { label: qsTrId("eventEdit.field.formatOnline"), value: "online" }
                    ]
                    value: form.eventFormat
                    onActivated: value => form.eventFormat = value
                }

                LinkRow {
                    objectName: "venueRow"
                    visible: form.eventFormat === "offline"
                    icon: "map-pin"
                    title: qsTrId("eventEdit.nav.venueTitle")
                    subtitle: form.venueSubtitle
                    onClicked: form.openSection("venue")
                }

                Column {
                    objectName: "ageChooser"
                    width: parent.width
                    spacing: 6

                    TextLabel {
                        text: qsTrId("eventEdit.field.ageLimitLabel")
                        color: Theme.inkSecondary
                        font.pixelSize: Theme.fontSmall
                    }

                    Flow {
                        width: parent.width
                        spacing: Theme.spaceSmall

                        Repeater {
                            model: form.agePresets

                            Chip {
                                required property var modelData

                                objectName: "agePreset_" + modelData.value
                                label: modelData.label
                                on: modelData.highlighted
                                onClicked: form.pressAgePreset(modelData.value)
                            }
                        }

                        Chip {
                            objectName: "ageCustom"
                            label: qsTrId("eventEdit.field.ageCustom")
                            on: form.ageCustomMode
                            onClicked: {
                                form.pressAgeCustom()
                                if (form.ageCustomMode)
                                    ageInput.forceActiveFocus()
                            }
                        }
                    }

                    Input {
                        id: ageInput

                        objectName: "ageInput"
                        width: 160
                        visible: form.ageCustomMode
                        placeholder: qsTrId("eventEdit.field.ageLimitPlaceholder")
                        inputMethodHints: Qt.ImhDigitsOnly
                        maximumLength: 3
                        error: form.ageLimitError
                        text: form.ageLimit
                        onTextChanged: {
                            form.ageLimit = text
                            if (text !== form.ageLimit)
                                text = form.ageLimit
                        }
                        onFocusedChanged: if (!focused) form.validateField("age_limit")
                    }

                    TextLabel {
                        objectName: "ageError"
                        width: parent.width
                        visible: !form.ageCustomMode && text !== ""
                        text: form.ageLimitError
                        color: Theme.danger
                        font.pixelSize: Theme.fontExtraSmall
                        wrapMode: Text.Wrap
                    }
                }

                SwitchRow {
                    objectName: "dogFriendlyRow"
                    visible: form.eventFormat === "offline"
                    title: qsTrId("eventEdit.field.dogFriendlyLabel")
                    description: qsTrId("eventEdit.field.dogFriendlyDescription")
                    checked: form.dogFriendly
                    onToggled: value => form.dogFriendly = value
                }

                SectionTitle {
                    text: qsTrId("eventEdit.field.languagesLabel")
                }

                PickerRow {
                    objectName: "languagesRow"
                    width: parent.width
                    label: qsTrId("eventEdit.field.languagesLabel")
                    placeholder: qsTrId("eventEdit.field.languagesPlaceholder")
                    value: form.languagesSummary
                    onClicked: languagePicker.open()
                }

                SectionTitle {
                    text: qsTrId("eventEdit.section.sales")
                }

                PickerRow {
                    objectName: "currencyRow"
                    width: parent.width
                    label: qsTrId("eventEdit.field.currencyLabel")
                    placeholder: qsTrId("eventEdit.field.currencyPlaceholder")
                    value: form.currencyCode
                    onClicked: currencyPicker.open()
                }

                Hint {
                    text: qsTrId("eventEdit.field.currencyHint")
                }

                LinkRow {
                    objectName: "scheduleRow"
                    icon: "list"
                    title: qsTrId("eventEdit.nav.scheduleTitle")
                    subtitle: form.scheduleSubtitle
                    onClicked: form.openSection("schedule")
                }

                LinkRow {
                    objectName: "ticketsRow"
                    icon: "layers"
                    title: qsTrId("eventEdit.nav.ticketsTitlePrice")
                    subtitle: form.ticketSummary
                    onClicked: form.openSection("tickets")
                }

                SectionTitle {
                    text: qsTrId("eventEdit.section.description")
                }

                LinkRow {
                    objectName: "descriptionRow"
                    icon: "file-text"
                    title: qsTrId("eventEdit.nav.descriptionTitle")
                    subtitle: form.descriptionPreview
                    subtitleLines: 2
                    onClicked: form.openSection("description")
                }

                SectionTitle {
                    text: qsTrId("eventEdit.section.contacts")
                }

                Input {
                    objectName: "emailInput"
                    width: parent.width
                    label: qsTrId("eventEdit.field.emailLabel")
                    placeholder: qsTrId("eventEdit.field.emailPlaceholder")
                    inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                    maximumLength: form.maxEmailLength
                    error: form.emailError
                    text: form.contactEmail
                    onTextChanged: form.contactEmail = text
                    onFocusedChanged: if (!focused) form.validateField("contact_email")
                }

                Input {
                    objectName: "phoneInput"
                    width: parent.width
                    label: qsTrId("eventEdit.field.phoneLabel")
                    placeholder: qsTrId("eventEdit.field.phonePlaceholder")
                    inputMethodHints: Qt.ImhDialableCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                    maximumLength: form.maxPhoneLength
                    error: form.phoneError
                    text: form.contactPhone
                    onTextChanged: form.contactPhone = text
                    onFocusedChanged: if (!focused) form.validateField("contact_phone")
                }

                Row {
                    objectName: "messengerChips"
                    spacing: Theme.spaceSmall
                    visible: form.contactPhone.trim() !== ""

                    Chip {
                        objectName: "whatsappChip"
                        label: qsTrId("eventEdit.field.phoneWhatsapp")
                        on: form.phoneWhatsapp
                        onClicked: form.phoneWhatsapp = !form.phoneWhatsapp
                    }

                    Chip {
                        objectName: "viberChip"
                        label: qsTrId("eventEdit.field.phoneViber")
                        on: form.phoneViber
                        onClicked: form.phoneViber = !form.phoneViber
                    }
                }

                Input {
                    objectName: "websiteInput"
                    width: parent.width
                    label: qsTrId("eventEdit.field.websiteLabel")
                    placeholder: "https://..."
                    inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                    maximumLength: form.maxWebsiteLength
                    error: form.websiteError
                    text: form.contactWebsite
                    onTextChanged: form.contactWebsite = text
                    onFocusedChanged: if (!focused) form.validateField("contact_website")
                }

                Input {
                    objectName: "telegramInput"
                    width: parent.width
                    label: qsTrId("eventEdit.field.telegramLabel")
                    placeholder: qsTrId("eventEdit.field.telegramPlaceholder")
                    inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                    maximumLength: form.maxHandleLength
                    error: form.telegramError
                    text: form.contactTelegram
                    onTextChanged: form.contactTelegram = text
                    onFocusedChanged: if (!focused) form.validateField("contact_telegram")
                }

                Input {
                    objectName: "instagramInput"
                    width: parent.width
                    label: qsTrId("eventEdit.field.instagramLabel")
                    placeholder: "@username"
                    inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                    maximumLength: form.maxHandleLength
                    error: form.instagramError
                    text: form.contactInstagram
                    onTextChanged: form.contactInstagram = text
                    onFocusedChanged: if (!focused) form.validateField("contact_instagram")
                }

                SectionTitle {
                    text: qsTrId("eventEdit.section.checkout")
                }

                SegmentedSelect {
                    objectName: "checkoutFullName"
                    width: parent.width
                    label: qsTrId("eventEdit.field.checkout.fullName")
                    options: screen.checkoutOptions
                    value: form.checkoutFullName
                    onActivated: value => form.checkoutFullName = value
                }

                SegmentedSelect {
                    objectName: "checkoutPhone"
                    width: parent.width
                    label: qsTrId("eventEdit.field.checkout.phone")
                    options: screen.checkoutOptions
                    value: form.checkoutPhone
                    onActivated: value => form.checkoutPhone = value
                }

                SegmentedSelect {
                    objectName: "checkoutTelegram"
                    width: parent.width
                    label: qsTrId("eventEdit.field.checkout.telegramUsername")
                    options: screen.checkoutOptions
                    value: form.checkoutTelegram
                    onActivated: value => form.checkoutTelegram = value
                }

                LinkRow {
                    objectName: "customFieldsRow"
                    icon: "help-circle"
                    title: qsTrId("eventEdit.nav.customFieldsTitle")
                    subtitle: qsTrId("eventEdit.nav.customFieldsSubtitle")
                    onClicked: form.openSection("custom-fields")
                }

                SectionTitle {
                    text: qsTrId("eventEdit.section.publish")
                }

                SwitchRow {
                    objectName: "publishRow"
                    title: qsTrId("eventEdit.field.publishLabel")
                    description: qsTrId("eventEdit.field.publishDescription")
                    checked: form.published
                    onToggled: value => form.published = value
                }

                SectionTitle {
                    text: qsTrId("eventEdit.section.danger")
                }

                LinkRow {
                    objectName: "duplicateRow"
                    icon: "copy"
                    danger: true
                    title: qsTrId("eventEdit.duplicate.action")
                    interactive: !form.busy
                    onClicked: duplicateDialog.open()
                }

                LinkRow {
                    objectName: "archiveRow"
                    icon: "archive"
                    danger: true
                    title: qsTrId("eventEdit.archive.action")
                    interactive: !form.busy
                    onClicked: archiveDialog.open()
                }

                Hint {
                    text: qsTrId("eventEdit.footerHint")
                }
            }
        }
    }

    BottomSheetPicker {
        id: languagePicker

        objectName: "languagePicker"
        title: qsTrId("eventEdit.field.languagesLabel")
        searchable: true
        multiple: true
        options: form.languageOptions
        values: form.languageIds
        onPickedMany: values => form.languageIds = values
    }

    BottomSheetPicker {
        id: currencyPicker

        objectName: "currencyPicker"
        title: qsTrId("eventEdit.field.currencyLabel")
        searchable: true
        allowNone: true
        options: form.currencyOptions
        value: form.currencyId
        onPicked: value => form.currencyId = value
    }

    ConfirmDialog {
        id: duplicateDialog

        objectName: "duplicateDialog"
        title: qsTrId("eventEdit.duplicate.confirmTitle")
        message: qsTrId("eventEdit.duplicate.confirmBody")
        confirmLabel: qsTrId("eventEdit.duplicate.confirmAction")
        onConfirmed: form.duplicate()
    }

    ConfirmDialog {
        id: archiveDialog

        objectName: "archiveDialog"
        title: qsTrId("eventEdit.archive.confirmTitle")
        message: qsTrId("eventEdit.archive.confirmBody")
        confirmLabel: qsTrId("eventEdit.archive.confirmAction")
        destructive: true
        onConfirmed: form.archive()
    }
}
