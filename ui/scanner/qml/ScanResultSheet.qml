pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Controls
import QtQuick.Templates as T
import Tivora.Components
import Tivora.Scanner

// The outcome of a check over everything else: what it means, the ticket's details, the
// undo of a fresh check-in, and the way on. Pressing the dimmed backdrop closes it.
Controls.Popup {
    id: sheet

    required property ScanChecker checker
    readonly property var look: checker.sheet
    readonly property color ink: Theme.toneInk(look.tone ?? "")
    readonly property color fill: Theme.toneFill(look.tone ?? "")

    signal scanNext()

    parent: T.Overlay.overlay
    visible: checker.hasResult
    modal: true
    focus: true
    padding: Theme.spaceLarge
    closePolicy: Controls.Popup.CloseOnEscape | Controls.Popup.CloseOnPressOutside
    width: parent ? Math.min(parent.width, Theme.sheetMaxWidth) : 0
    height: content.implicitHeight + topPadding + bottomPadding
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height : 0
    onClosed: {
        if (sheet.checker.hasResult)
            sheet.checker.closeResult()
    }

    T.Overlay.modal: Backdrop {
        Accessible.role: Accessible.Button
        Accessible.name: qsTrId("common.cancel")
    }

    background: Rectangle {
        radius: Theme.radiusSheet
        color: Theme.background
    }

    Column {
        id: content

        objectName: "scanResultSheet"
        width: sheet.availableWidth
        spacing: Theme.spaceMedium

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 64
            height: 64
            radius: 32
            color: sheet.fill

            Icon {
                anchors.centerIn: parent
                name: sheet.look.icon ?? ""
                size: 32
                color: sheet.ink
            }
        }

        TextLabel {
            objectName: "resultTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: sheet.look.title ?? ""
            font.pixelSize: Theme.fontStat
            font.weight: Font.Bold
        }

        TextLabel {
            objectName: "resultSubtitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            elide: Text.ElideNone
            text: sheet.look.subtitle ?? ""
            color: Theme.inkSecondary
        }

        Rectangle {
            width: parent.width
            height: advice.implicitHeight + 2 * Theme.spaceMedium
            radius: Theme.radius
            visible: (sheet.look.advice ?? "").length > 0
            color: Theme.dangerBackground

            TextLabel {
                id: advice

                x: Theme.spaceMedium
                width: parent.width - 2 * Theme.spaceMedium
                anchors.verticalCenter: parent.verticalCenter
                wrapMode: Text.WordWrap
                elide: Text.ElideNone
                text: sheet.look.advice ?? ""
                color: Theme.danger
                font.weight: Font.DemiBold
            }
        }

        Repeater {
            model: sheet.look.rows ?? []

            Item {
                id: detailRow

                required property var modelData

                width: parent.width
                height: Math.max(28, value.implicitHeight)

                TextLabel {
                    anchors.left: parent.left
                    anchors.top: parent.top
                    text: detailRow.modelData.label
                    color: Theme.inkSecondary
                }

                TextLabel {
                    id: value

                    anchors.right: parent.right
                    anchors.top: parent.top
                    width: parent.width * 0.6
                    horizontalAlignment: Text.AlignRight
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    text: detailRow.modelData.value
                    font.weight: Font.DemiBold
                }
            }
        }

        LinkButton {
            objectName: "undoCheckin"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: sheet.look.undoVisible ?? false
            interactive: !(sheet.look.reverting ?? false)
            label: (sheet.look.reverting ?? false) ? qsTrId("scanner.result.reverting") : qsTrId("scanner.result.revert")
            color: Theme.danger
            onClicked: sheet.checker.undo()
        }

        Button {
            objectName: "resultMainButton"
            width: parent.width
            focus: true
            variant: (sheet.look.success ?? false) ? "primary" : "dark"
            label: (sheet.look.success ?? false) ? qsTrId("scanner.result.continue") : qsTrId("scanner.result.scanNext")
            onClicked: {
                const next = !(sheet.look.success ?? false)
                sheet.checker.closeResult()
                if (next)
                    sheet.scanNext()
            }
        }
    }
}
