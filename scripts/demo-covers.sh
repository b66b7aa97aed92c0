#!/usr/bin/env bash
# Makes the sandbox's demo covers in the folder given: two 9:16 photos and a 3 s vertical
# video (H.264 in mp4, index at the front), all drawn by GStreamer's test source.
set -euo pipefail
out="$1"
mkdir -p "$out"
photo() {
  gst-launch-1.0 -q videotestsrc pattern="$1" num-buffers=1 ! video/x-raw,width=720,height=1280 \
    ! videoconvert ! jpegenc quality=85 ! filesink location="$out/$2"
}
photo pinwheel cover-1.jpg
photo colors cover-2.jpg
gst-launch-1.0 -q videotestsrc pattern=ball num-buffers=90 \
  ! video/x-raw,width=360,height=640,framerate=30/1 ! videoconvert \
  ! x264enc speed-preset=ultrafast ! video/x-h264,profile=baseline ! h264parse \
  ! mp4mux faststart=true ! filesink location="$out/cover.mp4"
