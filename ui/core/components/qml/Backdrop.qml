import QtQuick

// The black veil at 32 % behind modal sheets and dialogs.
Rectangle {
    color: Theme.backdrop
}
