import QtQuick

// A full-width placeholder row with 8 pixels of space below.
Item {
    id: root

    property real blockHeight: 64

    implicitWidth: 320
    implicitHeight: blockHeight + Theme.spaceSmall

    Skeleton {
        width: root.width
        height: root.blockHeight
    }
}
