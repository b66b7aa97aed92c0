pragma ComponentBehavior: Bound
import QtQuick
import Tivora.Components
import Tivora.Sales

// The purchase funnel and where buyers drop off. A new tab starts again at devices.
Column {
    id: root

    required property AnalyticsScreenModel screen

    objectName: "conversionTab"
    spacing: Theme.spaceLarge

    AnalyticsConversionModel {
        id: conversion

        screen: root.screen
    }

    AnalyticsErrorState {
        width: root.width
        visible: root.screen.failed
        screen: root.screen
    }

    Column {
        width: root.width
        spacing: Theme.spaceMedium
        visible: !root.screen.failed && conversion.pending

        AnalyticsStatGrid {
            width: parent.width
            cards: [{}, {}]
            pending: true
        }

        Skeleton {
            width: parent.width
            height: 320
        }
    }

    SectionState {
        objectName: "funnelEmpty"
        width: root.width
        visible: !root.screen.failed && conversion.hasReport && conversion.funnelEmpty
        icon: "filter"
        title: qsTrId("analytics.conversion.empty.title")
        description: qsTrId("analytics.conversion.empty.description")
    }

    Column {
        objectName: "conversionContent"
        width: root.width
        spacing: Theme.spaceLarge
        visible: !root.screen.failed && conversion.hasReport && !conversion.funnelEmpty

        AnalyticsStatGrid {
            objectName: "conversionKpis"
            width: parent.width
            cards: conversion.kpiCards
        }

        AnalyticsSection {
            width: parent.width
            title: qsTrId("analytics.conversion.funnelTitle")

            Repeater {
                id: steps

                model: conversion.steps

                FunnelStep {
                    required property var modelData
                    required property int index

                    objectName: "funnelStep"
                    width: root.width
                    stepIndex: modelData.stepIndex
                    stepKey: modelData.stepKey
                    label: modelData.label
                    count: modelData.count
                    largestCount: conversion.largestCount
                    dropFromPrevPct: modelData.dropFromPrevPct
                    inferred: modelData.inferred
                    inferredText: qsTrId("analytics.conversion.inferredBadge")
                    dropLabel: qsTrId("analytics.conversion.dropOff")
                    language: root.screen.language
                    chevronBelow: index < steps.count - 1
                }
            }
        }

        AnalyticsSection {
            width: parent.width
            title: qsTrId("analytics.conversion.breakdownTitle")

            FilterPills {
                objectName: "breakdownPills"
                width: parent.width
                model: conversion.breakdownPills
                selectedId: conversion.breakdown
                onSelected: pillId => conversion.breakdown = pillId
            }

            Repeater {
                model: conversion.breakdownCards

                AnalyticsFigureCard {
                    required property var modelData

                    objectName: "breakdownCard"
                    width: root.width
                    title: modelData.title
                    columns: modelData.columns
                }
            }

            SectionState {
                objectName: "breakdownEmpty"
                width: parent.width
                visible: conversion.breakdownCards.length === 0
                title: qsTrId("analytics.conversion.empty.breakdownTitle")
                description: qsTrId("analytics.conversion.empty.breakdownDescription")
            }
        }
    }
}
