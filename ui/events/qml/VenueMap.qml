import QtQuick
import Tivora.Components
import Tivora.Events

// The venue's point on a map: a click drops the marker, a dragged marker reports on drop.
// `lat`/`lng` are numbers, or null/undefined for no point.
Item {
    id: venueMapRoot

    property var lat
    property var lng

    signal locationChange(real lat, real lng)

    width: parent ? parent.width : implicitWidth
    implicitWidth: 320
    implicitHeight: mapFrame.height + (view.hasMarker ? hint.height : 0)

    Rectangle {
        id: mapFrame

        width: parent.width
        height: 240
        radius: Theme.radius
        color: Theme.backgroundSecondary
        border.color: view.activeFocus ? Theme.primary : Theme.line
        border.width: view.activeFocus ? Theme.focusWidth : 1
        clip: true

        TileMapView {
            id: view

            objectName: "venueMap"
            anchors.fill: parent
            anchors.margins: 1
            lat: venueMapRoot.lat
            lng: venueMapRoot.lng
            Accessible.role: Accessible.Graphic
            Accessible.name: qsTrId("venue.map.clickHint")
            onLocationChange: (lat, lng) => venueMapRoot.locationChange(lat, lng)

            VenueMapPin {
                objectName: "venueMapMarker"
                visible: view.hasMarker
                x: view.markerPosition.x - width / 2
                y: view.markerPosition.y - height
            }

            Rectangle {
                anchors.centerIn: parent
                width: Math.min(parent.width - 2 * Theme.space, emptyColumn.implicitWidth + 2 * Theme.space)
                height: emptyColumn.implicitHeight + 2 * Theme.spaceMedium
                radius: Theme.radius
                color: Theme.background
                border.color: Theme.line
                visible: !view.hasMarker

                Column {
                    id: emptyColumn

                    anchors.centerIn: parent
                    width: parent.width - 2 * Theme.space
                    spacing: Theme.spaceTiny

                    Icon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: "map-pin"
                        color: Theme.inkSecondary
                    }

                    TextLabel {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: qsTrId("venue.map.noLocation")
                        font.weight: Font.DemiBold
                    }

                    TextLabel {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: qsTrId("venue.map.clickHint")
                        color: Theme.inkSecondary
                        font.pixelSize: Theme.fontSmall
                    }
                }
            }

            Column {
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: Theme.spaceSmall
                spacing: Theme.spaceTiny

                VenueMapZoomButton {
                    objectName: "venueMapZoomIn"
                    icon: "plus"
                    label: qsTrId("venue.map.zoomIn")
                    interactive: view.canZoomIn
                    onClicked: view.zoomIn()
                }

                VenueMapZoomButton {
                    objectName: "venueMapZoomOut"
                    icon: "minus"
                    label: qsTrId("venue.map.zoomOut")
                    interactive: view.canZoomOut
                    onClicked: view.zoomOut()
                }
            }

            Rectangle {
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                width: attribution.implicitWidth + 2 * Theme.spaceTiny
                height: attribution.implicitHeight + 2
                color: Qt.rgba(1, 1, 1, 0.8)

                TextLabel {
                    id: attribution

                    anchors.centerIn: parent
                    text: "© OpenStreetMap contributors"
                    color: Theme.inkSecondary
                    font.pixelSize: Theme.fontExtraSmall - 1
                }
            }
        }
    }

    TextLabel {
        id: hint

        anchors.top: mapFrame.bottom
        width: parent.width
        height: implicitHeight + Theme.spaceSmall
        visible: view.hasMarker
        text: qsTrId("venue.map.dragHint")
        color: Theme.inkSecondary
        font.pixelSize: Theme.fontSmall
        wrapMode: Text.Wrap
        elide: Text.ElideNone
    }
}
