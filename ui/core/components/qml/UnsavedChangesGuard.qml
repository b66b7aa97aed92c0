import QtQuick

// Guards leaving a screen that holds unsaved work: the screen's back button, Escape and
// Alt+← (the platform's Back key) go through requestLeave(), which asks "Discard changes?"
// while there is something to lose and emits leave() once leaving is fine.
Item {
    id: guard

    // True while the screen holds changes that leaving would lose.
    property bool dirty: false
    // Set to false while the screen's own sheet or menu should get Escape instead.
    property bool keysEnabled: true

    signal leave()

    function requestLeave() {
        if (guard.dirty)
            dialog.open();
        else
            guard.leave();
    }

    Shortcut {
        sequences: ["Escape", "Alt+Left", "Back"]
        enabled: guard.keysEnabled && !dialog.visible
        onActivated: guard.requestLeave()
    }

    ConfirmDialog {
        id: dialog

        objectName: "discardChangesDialog"
        title: qsTrId("common.discardChanges.title")
        message: qsTrId("common.discardChanges.body")
        confirmLabel: qsTrId("common.discardChanges.action")
        destructive: true
        onConfirmed: guard.leave()
    }
}
