import QtQuick
import Tivora.Components

// One step of the purchase funnel: its number and label, the count, an "estimate" badge,
// the drop from the step before and a bar against the largest count.
Column {
    id: root

    property int stepIndex
    property string stepKey
    property string label
    property alias count: figures.count
    property alias largestCount: figures.largestCount
    // Percent lost since the step before; null for none.
    property alias dropFromPrevPct: figures.dropFromPrevPct
    property alias language: figures.language
    property bool inferred
    // The caller's texts: the badge of an estimated count and the caption over the drop.
    property string inferredText
    property string dropLabel
    // A down chevron under the bar, towards the next step.
    property bool chevronBelow

    spacing: Theme.spaceSmall

    FunnelStepFigures {
        id: figures

        stepKey: root.stepKey
    }

    Item {
        width: root.width
        height: Math.max(heading.implicitHeight, drop.implicitHeight)

        Column {
            id: heading

            width: parent.width - (drop.visible ? drop.width + Theme.spaceSmall : 0)
            spacing: 2

            TextLabel {
                objectName: "funnelLabel"
                width: parent.width
                text: root.stepIndex + ". " + root.label
                font.pixelSize: Theme.fontSmall
            }

            Row {
                spacing: Theme.spaceSmall

                TextLabel {
                    objectName: "funnelCount"
                    text: figures.countText
                    font.pixelSize: Theme.fontTitle
                    font.weight: Font.Bold
                }

                Row {
                    objectName: "funnelInferred"
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    visible: root.inferred

                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "info"
                        color: Theme.warning
                        size: 14
                    }

                    TextLabel {
                        text: root.inferredText
                        color: Theme.warning
                        font.pixelSize: Theme.fontExtraSmall
                    }
                }
            }
        }

        Column {
            id: drop

            anchors.right: parent.right
            visible: figures.hasDrop

            TextLabel {
                anchors.right: parent.right
                text: root.dropLabel
                color: Theme.inkSecondary
                font.pixelSize: Theme.fontExtraSmall
            }

            TextLabel {
                objectName: "funnelDrop"
                anchors.right: parent.right
                text: figures.dropText
                color: figures.dropIsLoss ? Theme.danger : Theme.success
                font.pixelSize: Theme.fontSmall
                font.weight: Font.DemiBold
            }
        }
    }

    Rectangle {
        id: track

        width: root.width
        height: 8
        radius: height / 2
        color: Theme.backgroundSecondary

        Rectangle {
            objectName: "funnelBar"
            width: track.width * figures.barPercent / 100
            height: track.height
            radius: height / 2
            color: figures.barColor
        }
    }

    Icon {
        anchors.horizontalCenter: parent.horizontalCenter
        visible: root.chevronBelow
        name: "chevron-down"
        color: Theme.inkTertiary
        size: 16
    }
}
