import QtQuick
import Tivora.Components

// A titled section of the analytics page, with an optional control at the title's right.
Column {
    id: root

    property string title
    default property alias content: body.data
    property alias trailing: trailingSlot.data

    spacing: Theme.spaceMedium

    Item {
        width: root.width
        height: Math.max(header.implicitHeight, trailingSlot.childrenRect.height)

        SectionHeader {
            id: header

            anchors.left: parent.left
            anchors.right: trailingSlot.left
            anchors.verticalCenter: parent.verticalCenter
            title: root.title
        }

        Item {
            id: trailingSlot

            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: childrenRect.width
            height: childrenRect.height
        }
    }

    Column {
        id: body

        width: root.width
        spacing: Theme.spaceSmall
    }
}
