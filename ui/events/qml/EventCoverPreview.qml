pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Controls
import QtQuick.Templates as T
import QtMultimedia
import Tivora.Components

// A cover over the whole window on black: a photo fitted and faded in, or a video that plays
// at once with its controls. Space plays or pauses, Escape and the close button close it.
Controls.Popup {
    id: root

    property string url
    property bool isVideo: false
    // "position / duration", written by the screen from the two figures below.
    property string timeText
    // The player's figures in milliseconds, as its signals give them.
    property real positionMs: 0
    property real durationMs: 0

    function show(address, video) {
        root.url = address;
        root.isVideo = video;
        root.open();
    }

    function togglePlaying() {
        if (player.playbackState === MediaPlayer.PlayingState)
            player.pause();
        else
            player.play();
    }

    objectName: "coverPreview"
    parent: T.Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    padding: 0
    modal: true
    focus: true
    closePolicy: Controls.Popup.CloseOnEscape
    onOpened: {
        keys.forceActiveFocus();
        if (root.isVideo)
            player.play();
    }
    onClosed: {
        player.stop();
        root.url = "";
    }

    background: Rectangle {
        color: "black"
    }

    Item {
        id: keys

        anchors.fill: parent
        focus: true
        Keys.onSpacePressed: event => {
            if (root.isVideo) {
                root.togglePlaying();
                event.accepted = true;
            }
        }

        Image {
            id: photo

            objectName: "coverPreviewImage"
            anchors.fill: parent
            visible: !root.isVideo
            source: root.isVideo ? "" : root.url
            fillMode: Image.PreserveAspectFit
            asynchronous: true
            opacity: status === Image.Ready ? 1 : 0

            Behavior on opacity {
                NumberAnimation {
                    duration: 150
                }
            }
        }

        MediaPlayer {
            id: player

            objectName: "coverPreviewPlayer"
            source: root.isVideo ? root.url : ""
            videoOutput: video
            onPositionChanged: position => root.positionMs = position
            onDurationChanged: duration => root.durationMs = duration
            audioOutput: AudioOutput {
                id: audio

                volume: volumeSlider.value
            }
        }

        VideoOutput {
            id: video

            objectName: "coverPreviewVideo"
            anchors.fill: parent
            anchors.bottomMargin: controls.height
            visible: root.isVideo
            fillMode: VideoOutput.PreserveAspectFit
        }

        Row {
            id: controls

            objectName: "coverPreviewControls"
            visible: root.isVideo
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: root.isVideo ? 56 : 0
            leftPadding: Theme.space
            rightPadding: Theme.space
            spacing: Theme.spaceMedium

            IconButton {
                objectName: "coverPreviewPlay"
                anchors.verticalCenter: parent.verticalCenter
                icon: player.playbackState === MediaPlayer.PlayingState ? "pause" : "play"
                label: player.playbackState === MediaPlayer.PlayingState ? qsTrId("cover.preview.pause")
                                                                         : qsTrId("cover.preview.play")
                color: Theme.onDark
                onClicked: root.togglePlaying()
            }

            Controls.Slider {
                objectName: "coverPreviewSeek"
                anchors.verticalCenter: parent.verticalCenter
                width: controls.width - 2 * Theme.space - 36 - timeLabel.width - 20 - 96 - 4 * controls.spacing
                from: 0
                to: Math.max(1, root.durationMs)
                value: root.positionMs
                enabled: player.seekable
                Accessible.name: qsTrId("cover.preview.seek")
                onMoved: player.setPosition(value)
            }

            TextLabel {
                id: timeLabel

                anchors.verticalCenter: parent.verticalCenter
                text: root.timeText
                color: Theme.onDark
                font.pixelSize: Theme.fontSmall
            }

            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: audio.volume > 0 ? "volume-2" : "volume-x"
                color: Theme.onDark
            }

            Controls.Slider {
                id: volumeSlider

                objectName: "coverPreviewVolume"
                anchors.verticalCenter: parent.verticalCenter
                width: 96
                from: 0
                to: 1
                value: 1
                Accessible.name: qsTrId("cover.preview.volume")
            }
        }

        IconButton {
            objectName: "coverPreviewClose"
            anchors.top: parent.top
            anchors.topMargin: 8
            anchors.right: parent.right
            anchors.rightMargin: 16
            width: 40
            height: 40
            icon: "x"
            label: qsTrId("common.close")
            color: Theme.onDark
            onClicked: root.close()

            Rectangle {
                z: -1
                anchors.fill: parent
                radius: width / 2
                color: Qt.rgba(1, 1, 1, 0.16)
            }
        }
    }
}
