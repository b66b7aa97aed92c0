#!/usr/bin/env bash
# Makes the portable ZIP, which is also the update package: at its root the executable
# `tivora` (mode 0755; the updater takes exactly this file), `install.sh`, the launcher
# entry `tivora.desktop.in` and the icons under `icons/<size>/tivora.<png|svg>`.
# The executable uses Debian's Qt libraries, the same runtime packages as the .deb.
# Called by the build's `portable-zip` target and by the package test.
set -euo pipefail

usage() {
  echo "usage: $0 --exe FILE --icons DIR --svg FILE --desktop FILE --install-script FILE --name NAME --out DIR [--strip TOOL]" >&2
  exit 2
}

exe="" icons="" svg="" desktop="" install_script="" name="" out="" strip_tool="strip"
while [ $# -gt 0 ]; do
  [ $# -ge 2 ] || usage
  case "$1" in
    --exe) exe="$2" ;;
    --icons) icons="$2" ;;
    --svg) svg="$2" ;;
    --desktop) desktop="$2" ;;
    --install-script) install_script="$2" ;;
    --name) name="$2" ;;
    --out) out="$2" ;;
    --strip) strip_tool="${2:-strip}" ;;
    *) usage ;;
  esac
  shift 2
done
for value in "$exe" "$icons" "$svg" "$desktop" "$install_script" "$name" "$out"; do
  [ -n "$value" ] || usage
done

stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT

"$strip_tool" --strip-unneeded -o "$stage/tivora" "$exe"
chmod 0755 "$stage/tivora"
install -m 0755 "$install_script" "$stage/install.sh"
install -m 0644 "$desktop" "$stage/tivora.desktop.in"
for size in 32 128 256; do
  install -D -m 0644 "$icons/${size}x${size}/tivora.png" "$stage/icons/${size}x${size}/tivora.png"
done
install -D -m 0644 "$svg" "$stage/icons/scalable/tivora.svg"

mkdir -p "$out"
out="$(cd "$out" && pwd)"
zip_file="$out/$name.zip"
rm -f "$zip_file"
# No folder entries and no extra fields (owner ids, times): only names, data and modes.
(cd "$stage" && zip -q -r -X -D "$zip_file" tivora install.sh tivora.desktop.in icons)
echo "$zip_file"
