pragma ComponentBehavior: Bound
import QtQuick
import Tivora.Components

// Revenue per day as a smooth area over a value axis, with the previous period dashed on the
// same scale once it is known, and a crosshair showing both periods' figures (mouse hover, or
// Left/Right when focused; Escape hides it).
Item {
    id: root

    property alias values: plot.values
    property alias previousValues: plot.previousValues
    property alias dates: plot.dates
    property alias previousDates: plot.previousDates
    property alias currency: plot.currency
    property alias language: plot.language
    property alias weekdayNames: plot.weekdayNames
    property alias color: plot.color
    property alias activeIndex: plot.activeIndex
    // Legend texts, such as "This period" and "Previous period"; an empty one leaves its entry out.
    property string currentLabel
    property string previousLabel

    readonly property int plotHeight: 160
    readonly property bool legendShown: currentLabel !== "" || (plot.previousShown && previousLabel !== "")

    implicitWidth: 480
    implicitHeight: column.implicitHeight
    activeFocusOnTab: true
    Accessible.role: Accessible.Chart
    Accessible.name: plot.activeIndex >= 0 ? plot.activeTitle + " " + plot.activeValueText : root.currentLabel
    Keys.onLeftPressed: plot.step(-1)
    Keys.onRightPressed: plot.step(1)
    Keys.onEscapePressed: event => {
        event.accepted = plot.activeIndex >= 0;
        plot.activeIndex = -1;
    }
    onActiveFocusChanged: {
        if (!activeFocus)
            plot.activeIndex = -1;
    }

    // A short stroke of a line's colour; dashed for the previous period.
    component Swatch: Row {
        id: swatch

        property color color
        property bool dashed

        spacing: 2

        Rectangle {
            width: swatch.dashed ? 4 : 14
            height: 2
            color: swatch.color
        }

        Rectangle {
            visible: swatch.dashed
            width: 4
            height: 2
            color: swatch.color
        }

        Rectangle {
            visible: swatch.dashed
            width: 4
            height: 2
            color: swatch.color
        }
    }

    Column {
        id: column

        width: root.width
        spacing: Theme.spaceSmall

        Row {
            objectName: "chartLegend"
            spacing: Theme.space
            visible: root.legendShown

            Row {
                spacing: Theme.spaceTiny
                visible: root.currentLabel !== ""

                Swatch {
                    anchors.verticalCenter: parent.verticalCenter
                    color: plot.color
                }

                TextLabel {
                    text: root.currentLabel
                    color: Theme.inkSecondary
                    font.pixelSize: Theme.fontExtraSmall
                }
            }

            Row {
                objectName: "chartLegendPrevious"
                spacing: Theme.spaceTiny
                visible: plot.previousShown && root.previousLabel !== ""

                Swatch {
                    anchors.verticalCenter: parent.verticalCenter
                    color: plot.previousColor
                    dashed: true
                }

                TextLabel {
                    text: root.previousLabel
                    color: Theme.inkSecondary
                    font.pixelSize: Theme.fontExtraSmall
                }
            }
        }

        Rectangle {
            id: panel

            width: parent.width
            height: root.plotHeight
            radius: Theme.radius
            color: Theme.backgroundTertiary
            border.width: root.activeFocus ? Theme.focusWidth : 0
            border.color: Theme.primary

            SalesAreaPlot {
                id: plot

                objectName: "salesPlot"
                anchors.fill: parent
                previousColor: Theme.inkTertiary
            }

            Repeater {
                model: plot.axisLabels

                TextLabel {
                    required property var modelData

                    objectName: "axisLabel"
                    x: modelData.x
                    y: modelData.y - height
                    text: modelData.text
                    color: Theme.inkSecondary
                    font.pixelSize: 11
                }
            }

            MouseArea {
                objectName: "chartHover"
                anchors.fill: parent
                hoverEnabled: true
                acceptedButtons: Qt.NoButton
                onEntered: plot.activeIndex = plot.indexAt(mouseX)
                onPositionChanged: mouse => plot.activeIndex = plot.indexAt(mouse.x)
                onExited: plot.activeIndex = -1
            }

            Rectangle {
                id: tooltip

                readonly property real gap: Theme.spaceMedium

                objectName: "chartTooltip"
                visible: plot.activeIndex >= 0
                x: plot.activeX + gap + width <= panel.width ? plot.activeX + gap : Math.max(0, plot.activeX - gap - width)
                y: Theme.spaceSmall
                width: tips.implicitWidth + 2 * Theme.spaceSmall
                height: tips.implicitHeight + 2 * Theme.spaceSmall
                radius: Theme.spaceSmall
                color: Theme.background
                border.width: 1
                border.color: Theme.line

                Column {
                    id: tips

                    x: Theme.spaceSmall
                    y: Theme.spaceSmall
                    spacing: 2

                    TextLabel {
                        objectName: "tooltipTitle"
                        text: plot.activeTitle
                        visible: text !== ""
                        font.pixelSize: Theme.fontExtraSmall
                        font.weight: Font.DemiBold
                    }

                    Row {
                        spacing: Theme.spaceTiny

                        Swatch {
                            anchors.verticalCenter: parent.verticalCenter
                            color: plot.color
                        }

                        TextLabel {
                            text: root.currentLabel
                            visible: text !== ""
                            color: Theme.inkSecondary
                            font.pixelSize: Theme.fontExtraSmall
                        }

                        TextLabel {
                            objectName: "tooltipCurrent"
                            text: plot.activeValueText
                            font.pixelSize: Theme.fontExtraSmall
                            font.weight: Font.DemiBold
                        }
                    }

                    Row {
                        objectName: "tooltipPreviousRow"
                        spacing: Theme.spaceTiny
                        visible: plot.previousShown

                        Swatch {
                            anchors.verticalCenter: parent.verticalCenter
                            color: plot.previousColor
                            dashed: true
                        }

                        TextLabel {
                            text: root.previousLabel
                            visible: text !== ""
                            color: Theme.inkSecondary
                            font.pixelSize: Theme.fontExtraSmall
                        }

                        TextLabel {
                            text: plot.activePreviousDate
                            visible: text !== ""
                            color: Theme.inkSecondary
                            font.pixelSize: Theme.fontExtraSmall
                        }

                        TextLabel {
                            objectName: "tooltipPrevious"
                            text: plot.activePreviousText
                            font.pixelSize: Theme.fontExtraSmall
                            font.weight: Font.DemiBold
                        }
                    }
                }
            }
        }

        Item {
            id: dateRow

            width: parent.width
            height: Theme.fontExtraSmall + Theme.spaceTiny

            Repeater {
                model: plot.dateLabels

                TextLabel {
                    required property var modelData

                    objectName: "dateLabel"
                    // Centred under its place, but kept inside the chart at both ends.
                    x: Math.max(0, Math.min(dateRow.width - width, modelData.x - width / 2))
                    height: dateRow.height
                    text: modelData.text
                    color: Theme.inkSecondary
                    font.pixelSize: Theme.fontExtraSmall
                }
            }
        }
    }
}
