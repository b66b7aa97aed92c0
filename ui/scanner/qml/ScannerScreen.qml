pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtMultimedia
import Tivora.Core
import Tivora.Components
import Tivora.Scanner

// The scanner tab: pick the event, check tickets with the camera, a hand-held scanner or
// by hand, and see recent scans; offline check-in for the chosen event.
Rectangle {
    id: screen

    objectName: "scannerScreen"
    color: "#0a0a0a"

    property string mode: "camera"
    // Shown, and its window has the focus: only then does the camera run.
    readonly property bool active: visible && Window.active
    // Qt's video output draws nothing without a GPU; the software renderer gets our preview.
    readonly property bool softwareRendering: GraphicsInfo.api === GraphicsInfo.Software

    ScannerEventChoice {
        id: choice
    }

    ScanChecker {
        id: checker

        eventUuid: choice.effectiveUuid
    }

    KeyboardWedge {
        active: screen.visible && !selector.opened
        onScanned: code => checker.scannedByHand(code)
    }

    SoundSwitch {
        id: sound
    }

    CameraScanner {
        id: camera

        videoSink: screen.softwareRendering ? preview.videoSink : video.videoSink
        active: screen.active && screen.mode === "camera"
        paused: checker.busy
        onDecoded: code => checker.decoded(code)
    }

    Flickable {
        id: page

        anchors.fill: parent
        anchors.bottomMargin: tabs.height + Theme.space
        contentHeight: column.implicitHeight + Theme.spaceLarge
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column

            x: Theme.space
            y: Theme.space
            width: Math.min(page.width - 2 * Theme.space, 560)
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: Theme.spaceMedium

            Item {
                width: parent.width
                height: 36

                TextLabel {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTrId("scanner.title")
                    color: Qt.rgba(1, 1, 1, 0.6)
                    font.pixelSize: Theme.fontSmall
                    font.weight: Font.DemiBold
                    font.capitalization: Font.SmallCaps
                    font.letterSpacing: 1
                }

                Spinner {
                    anchors.right: muteButton.left
                    anchors.rightMargin: Theme.spaceSmall
                    anchors.verticalCenter: parent.verticalCenter
                    width: 18
                    height: 18
                    color: Theme.onDark
                    visible: choice.loading
                }

                IconButton {
                    id: muteButton

                    objectName: "muteButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    icon: sound.muted ? "volume-x" : "volume-2"
                    color: Theme.onDark
                    label: sound.muted ? qsTrId("scanner.sound.unmute") : qsTrId("scanner.sound.mute")
                    onClicked: sound.muted = !sound.muted
                }
            }

            EventSelectorCard {
                width: parent.width
                choice: choice
                onOpenRequested: selector.open()
            }

            OfflineStatusBar {
                width: parent.width
                visible: choice.effectiveUuid.length > 0
                eventUuid: choice.effectiveUuid
            }

            // Pages are shown in place, not loaded: this Qt cannot make a bound component elsewhere.
            Column {
                width: parent.width
                visible: screen.mode === "camera"
                spacing: Theme.spaceMedium

                ScannerFrame {
                    objectName: "cameraView"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: camera.granted || camera.probing
                    side: Math.max(220, Math.min(screen.width - 64, 420))
                    busy: checker.busy

                    VideoOutput {
                        id: video

                        anchors.fill: parent
                        visible: screen.active && !screen.softwareRendering
                        fillMode: VideoOutput.PreserveAspectCrop
                    }

                    CameraPreview {
                        id: preview

                        anchors.fill: parent
                        visible: screen.active && screen.softwareRendering
                    }

                    Spinner {
                        anchors.centerIn: parent
                        width: 32
                        height: 32
                        color: Theme.onDark
                        visible: camera.probing
                    }
                }

                CameraPermissionCard {
                    width: parent.width
                    visible: !camera.granted && !camera.probing
                    onContinueClicked: camera.probe()
                }

                TextLabel {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    elide: Text.ElideNone
                    text: qsTrId("scanner.hint")
                    color: Qt.rgba(1, 1, 1, 0.7)
                }

                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: Theme.spaceSmall
                    visible: checker.checking

                    Spinner {
                        width: 18
                        height: 18
                        color: Theme.onDark
                    }

                    TextLabel {
                        text: qsTrId("scanner.manual.scanning")
                        color: Theme.onDark
                    }
                }
            }

            ManualEntry {
                width: parent.width
                visible: screen.mode === "manual"
                checker: checker
            }

            ScanHistoryList {
                width: parent.width
                visible: screen.mode === "history"
                eventUuid: choice.effectiveUuid
                height: Math.max(320, screen.height - 360)
            }

            CheckinStatsBar {
                width: parent.width
                eventUuid: choice.effectiveUuid
                shown: screen.mode === "camera"
            }
        }
    }

    ScannerModeTabs {
        id: tabs

        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Theme.space
        width: column.width
        mode: screen.mode
        onModeChosen: chosen => screen.mode = chosen
    }

    EventSelectorSheet {
        id: selector

        choice: choice
    }

    ScanResultSheet {
        checker: checker
        onScanNext: screen.mode = "camera"
    }
}
