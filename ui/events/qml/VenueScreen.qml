pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Tivora.Core
import Tivora.Components
import Tivora.Events

// The event's venue: found by address, placed on the map, corrected by hand, saved whole.
Rectangle {
    id: screen

    property var params: ({})

    objectName: "venueScreen"
    color: Theme.background

    VenueForm {
        id: form

        objectName: "venueForm"
        uuid: screen.params.uuid ?? ""
        onDone: App.router.back()
    }

    UserLocation {
        id: location
    }

    VenuePlaceSearch {
        id: search

        location: location
    }

    UnsavedChangesGuard {
        id: guard

        dirty: form.dirty && !form.saving
        onLeave: App.router.back()
    }

    Shortcut {
        sequence: "Ctrl+S"
        enabled: form.ready && !form.saving
        onActivated: form.save()
    }

    Shortcut {
        sequence: "Ctrl+F"
        enabled: form.ready
        onActivated: searchSection.focusSearch()
    }

    Item {
        id: topBar

        width: parent.width
        height: 64

        IconButton {
            objectName: "venueBack"
            anchors.verticalCenter: parent.verticalCenter
            x: Theme.spaceSmall
            icon: "arrow-left"
            color: Theme.ink
            label: qsTrId("common.back")
            onClicked: guard.requestLeave()
        }

        TextLabel {
            anchors.centerIn: parent
            text: qsTrId("venue.title")
            font.pixelSize: Theme.fontTitle
            font.weight: Font.Bold
        }

        Button {
            objectName: "venueSave"
            anchors.verticalCenter: parent.verticalCenter
            anchors.right: parent.right
            anchors.rightMargin: Theme.space
            height: 40
            visible: form.hasRecord
            label: qsTrId("common.save")
            loading: form.saving
            disabled: !form.ready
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

        objectName: "venuePage"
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

            readonly property real half: (width - Theme.space) / 2

            x: Math.max(Theme.space, (page.width - width) / 2)
            y: Theme.space
            width: Math.min(page.width - 2 * Theme.space, 760)
            spacing: Theme.space
            visible: form.ready

            Column {
                width: parent.width
                spacing: Theme.spaceTiny

                TextLabel {
                    text: qsTrId("venue.heading")
                    font.pixelSize: Theme.fontStat
                    font.weight: Font.Bold
                }

                TextLabel {
                    width: parent.width
                    text: qsTrId("venue.subtitle")
                    color: Theme.inkSecondary
                    font.pixelSize: Theme.fontSmall
                    wrapMode: Text.Wrap
                    elide: Text.ElideNone
                }
            }

            Rectangle {
                objectName: "venuePointCard"
                width: parent.width
                height: 64
                visible: form.hasPoint
                radius: Theme.radius
                color: Theme.backgroundTertiary
                border.width: 1
                border.color: Theme.line

                Icon {
                    id: pin

                    x: Theme.space
                    anchors.verticalCenter: parent.verticalCenter
                    name: "map-pin"
                    color: Theme.primary
                }

                TextLabel {
                    objectName: "venuePointLabel"
                    anchors.left: pin.right
                    anchors.leftMargin: Theme.spaceMedium
                    anchors.right: openMaps.left
                    anchors.rightMargin: Theme.spaceMedium
                    anchors.verticalCenter: parent.verticalCenter
                    text: form.pointLabel
                    font.weight: Font.Bold
                }

                LinkButton {
                    id: openMaps

                    objectName: "venueOpenInMaps"
                    anchors.right: parent.right
                    anchors.rightMargin: Theme.space
                    anchors.verticalCenter: parent.verticalCenter
                    label: qsTrId("venue.openInMaps")
                    onClicked: form.openInMaps()
                }
            }

            SectionHeader {
                width: parent.width
                title: qsTrId("venue.section.search")
            }

            VenueSearchSection {
                id: searchSection

                width: parent.width
                search: search
                onChosen: (index) => form.choose(search, index)
            }

            SectionHeader {
                width: parent.width
                title: qsTrId("venue.section.manual")
            }

            Input {
                objectName: "venueName"
                width: parent.width
                label: qsTrId("venue.field.name")
                placeholder: qsTrId("venue.field.namePlaceholder")
                text: form.venue.name ?? ""
                onTextChanged: form.setField("name", text)
            }

            Input {
                objectName: "venueAddress"
                width: parent.width
                label: qsTrId("venue.field.address")
                placeholder: qsTrId("venue.field.addressPlaceholder")
                text: form.venue.formatted_address ?? ""
                onTextChanged: form.setField("formatted_address", text)
            }

            Row {
                spacing: Theme.space

                Input {
                    objectName: "venueCity"
                    width: content.half
                    label: qsTrId("venue.field.city")
                    placeholder: qsTrId("venue.field.cityPlaceholder")
                    text: form.venue.city ?? ""
                    onTextChanged: form.setField("city", text)
                }

                Input {
                    objectName: "venueRegion"
                    width: content.half
                    label: qsTrId("venue.field.region")
                    placeholder: qsTrId("venue.field.regionPlaceholder")
                    text: form.venue.region ?? ""
                    onTextChanged: form.setField("region", text)
                }
            }

            Row {
                spacing: Theme.space

                Input {
                    objectName: "venueCountry"
                    width: content.half
                    label: qsTrId("venue.field.country")
                    placeholder: qsTrId("venue.field.countryPlaceholder")
                    text: form.venue.country ?? ""
                    onTextChanged: form.setField("country", text)
                }

                Input {
                    objectName: "venuePostalCode"
                    width: content.half
                    label: qsTrId("venue.field.postalCode")
                    placeholder: qsTrId("venue.field.postalCodePlaceholder")
                    text: form.venue.postal_code ?? ""
                    onTextChanged: form.setField("postal_code", text)
                }
            }

            VenueMap {
                width: parent.width
                lat: form.lat
                lng: form.lng
                onLocationChange: (lat, lng) => form.placePoint(lat, lng)
            }

            Row {
                spacing: Theme.space

                Input {
                    objectName: "venueLat"
                    width: content.half
                    label: qsTrId("venue.field.lat")
                    placeholder: "0.000000"
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    text: form.latText
                    onTextChanged: form.setLatitudeText(text)
                }

                Input {
                    objectName: "venueLng"
                    width: content.half
                    label: qsTrId("venue.field.lng")
                    placeholder: "0.000000"
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    text: form.lngText
                    onTextChanged: form.setLongitudeText(text)
                }
            }

            Input {
                objectName: "venueMeetingPoint"
                width: parent.width
                multiline: true
                numberOfLines: 3
                label: qsTrId("venue.field.meetingPoint")
                placeholder: qsTrId("venue.field.meetingPointPlaceholder")
                text: form.venue.meeting_point_note ?? ""
                onTextChanged: form.setField("meeting_point_note", text)
            }

            Button {
                objectName: "venueClear"
                width: parent.width
                variant: "danger-outline"
                label: qsTrId("venue.clearAction")
                disabled: form.saving
                onClicked: clearDialog.open()
            }
        }
    }

    SectionState {
        objectName: "venueLoadError"
        anchors.centerIn: page
        width: Math.min(page.width - 2 * Theme.space, 480)
        visible: form.failed
        icon: "alert-triangle"
        title: qsTrId("common.error")
        description: qsTrId("venue.toast.detailsFailed")
        actionLabel: qsTrId("common.retry")
        actionHandler: () => form.retry()
    }

    Spinner {
        anchors.centerIn: page
        width: 32
        height: 32
        visible: !form.hasRecord && !form.failed
    }

    ConfirmDialog {
        id: clearDialog

        objectName: "venueClearDialog"
        title: qsTrId("venue.clearConfirmTitle")
        message: qsTrId("venue.clearConfirmBody")
        confirmLabel: qsTrId("venue.clearConfirmAction")
        destructive: true
        onConfirmed: form.clearVenue()
    }
}
