pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Tivora.Core
import Tivora.Components
import Tivora.Events

// The event's description as a block document: written in the block editor, saved at once.
Rectangle {
    id: screen

    property var params: ({})

    objectName: "eventDescriptionScreen"
    color: Theme.background

    EventDescriptionForm {
        id: form

        uuid: screen.params.uuid ?? ""
        editor: editor.blocks
        onSaved: App.router.back()
    }

    DescriptionImageUploader {
        id: uploader
    }

    UnsavedChangesGuard {
        id: guard

        dirty: form.dirty
        keysEnabled: !editor.menuOpen
        onLeave: App.router.back()
    }

    Shortcut {
        sequence: "Ctrl+S"
        enabled: form.canSave
        onActivated: form.save()
    }

    Item {
        id: topBar

        width: parent.width
        height: 64

        IconButton {
            objectName: "descriptionBack"
            anchors.verticalCenter: parent.verticalCenter
            x: Theme.spaceSmall
            icon: "arrow-left"
            color: Theme.ink
            label: qsTrId("common.back")
            onClicked: guard.requestLeave()
        }

        TextLabel {
            objectName: "descriptionTitle"
            anchors.centerIn: parent
            text: qsTrId("descriptionEditor.title")
            font.pixelSize: Theme.fontTitle
            font.weight: Font.Bold
        }

        Button {
            objectName: "descriptionSave"
            anchors.verticalCenter: parent.verticalCenter
            anchors.right: parent.right
            anchors.rightMargin: Theme.space
            height: 40
            label: qsTrId("common.save")
            loading: form.saving
            disabled: !form.canSave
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
            width: Math.min(page.width - 2 * Theme.space, 760)
            spacing: Theme.space
            visible: form.hasRecord

            TextLabel {
                width: parent.width
                text: qsTrId("descriptionEditor.subtitle")
                color: Theme.inkSecondary
                font.pixelSize: Theme.fontSmall
                wrapMode: Text.Wrap
                elide: Text.ElideNone
            }

            Skeleton {
                width: parent.width
                height: 220
                visible: !form.ready
            }

            BlockEditor {
                id: editor

                objectName: "blockEditor"
                width: parent.width
                visible: form.ready
                focus: true
                // Built once; the edits go to the form through the model.
                value: form.document
                reportsEdits: false
                placeholder: qsTrId("descriptionEditor.placeholder")
                uploader: uploader
                flickable: page
            }
        }
    }

    SectionState {
        objectName: "descriptionLoadError"
        anchors.centerIn: page
        width: Math.min(page.width - 2 * Theme.space, 480)
        visible: form.failed
        icon: "alert-triangle"
        title: qsTrId("common.error")
        description: qsTrId("descriptionEditor.error.loadFailed")
        actionLabel: qsTrId("common.retry")
        actionHandler: () => form.retry()
    }

    Spinner {
        anchors.centerIn: page
        width: 32
        height: 32
        visible: !form.hasRecord && !form.failed
    }
}
