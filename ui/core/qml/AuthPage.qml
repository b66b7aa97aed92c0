import QtQuick
import Tivora.Core
import QtQuick.Controls.Basic
import Tivora.Components

// The frame of the sign-in area's screens: a centred column on the page background,
// scrolling when the window is short; an optional back arrow, a title and a subtitle.
Rectangle {
    id: root

    property string title
    property string subtitle
    property bool showBack: false
    property bool showBrand: false
    default property alias content: column.data

    color: Theme.background

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight + 2 * Theme.spaceLarge * 2)
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column

            width: Math.min(420, parent.width - 2 * Theme.spaceLarge)
            x: (parent.width - width) / 2
            y: Math.max(Theme.spaceLarge * 2, (parent.height - implicitHeight) / 2)
            spacing: Theme.space

            IconButton {
                visible: root.showBack
                icon: "arrow-left"
                color: Theme.ink
                label: qsTrId("common.back")
                onClicked: App.router.back()
            }

            BrandMark {
                visible: root.showBrand
                anchors.horizontalCenter: parent.horizontalCenter
                size: 56
                withWordMark: false
            }

            TextLabel {
                width: parent.width
                text: root.title
                font.pixelSize: 28
                font.bold: true
                wrapMode: Text.WordWrap
                horizontalAlignment: root.showBack ? Text.AlignLeft : Text.AlignHCenter
            }

            TextLabel {
                width: parent.width
                text: root.subtitle
                color: Theme.inkSecondary
                wrapMode: Text.WordWrap
                horizontalAlignment: root.showBack ? Text.AlignLeft : Text.AlignHCenter
            }
        }
    }
}
