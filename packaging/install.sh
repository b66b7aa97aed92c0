#!/bin/sh
# Installs this portable copy of Tivora for the current user, from wherever it is called:
#   the program      <prefix>/tivora (default: ${XDG_DATA_HOME:-$HOME/.local/share}/tivora)
#   launcher entry   $XDG_DATA_HOME/applications/tivora.desktop, Exec naming that program
#   icons            $XDG_DATA_HOME/icons/hicolor/<size>/apps/
# and makes it the handler of tivora: links (xdg-mime). It installs for no other user and
# never asks for root; for every user of the machine install the .deb instead.
#
# The program uses Debian's Qt libraries: it needs the same runtime packages as the .deb
# (Qt 6 with its QML modules, the SQLite driver, the GStreamer plugins; see README).
# Run from a folder the user can write, the copy updates itself; this ZIP is also the
# update package.
set -eu

usage() {
  cat <<'USAGE'
usage: install.sh [--prefix FOLDER]
  --prefix FOLDER  where to put the program (default: $XDG_DATA_HOME/tivora)
USAGE
}

fail() {
  printf 'install.sh: %s\n' "$1" >&2
  exit 1
}

prefix=""
while [ $# -gt 0 ]; do
  case "$1" in
    --prefix)
      if [ $# -lt 2 ] || [ -z "$2" ]; then
        fail "--prefix needs a folder"
      fi
      prefix="$2"
      shift 2
      ;;
    --prefix=*)
      prefix="${1#--prefix=}"
      [ -n "$prefix" ] || fail "--prefix needs a folder"
      shift
      ;;
    --system)
      fail "installs for the current user only; for every user install the .deb package"
      ;;
    -h | --help)
      usage
      exit 0
      ;;
    *)
      usage >&2
      exit 2
      ;;
  esac
done

here="$(CDPATH='' cd -- "$(dirname -- "$0")" && pwd -P)"
[ -f "$here/tivora" ] || fail "no program next to this script ($here/tivora)"
[ -n "${HOME:-}" ] || fail "HOME is not set"

# Root may install for itself, but not into a home it does not own (sudo keeps HOME on some
# systems): that would leave files there its user cannot replace or update.
if [ "$(id -u)" -eq 0 ] && [ -e "$HOME" ] && ! [ -O "$HOME" ]; then
  fail "run as root for a home that is not root's ($HOME); run it as that user, without sudo"
fi

# The base-directory rules: a relative XDG_DATA_HOME is ignored.
case "${XDG_DATA_HOME:-}" in
  /*) data_home="$XDG_DATA_HOME" ;;
  *) data_home="$HOME/.local/share" ;;
esac
[ -n "$prefix" ] || prefix="$data_home/tivora"

newline='
'
cr="$(printf '\r')"
# A line break cannot be written in a launcher entry; a % can (as %%), but GLib-based
# desktops then fail to load the entry.
check_folder_name() {
  case "$1" in
    *"$newline"* | *"$cr"* | *%*) fail "choose a folder whose name has no line break and no %: $1" ;;
  esac
}

check_folder_name "$prefix"
mkdir -p -- "$prefix"
prefix="$(CDPATH='' cd -- "$prefix" && pwd -P)"
check_folder_name "$prefix"
program="$prefix/tivora"

# A new file renamed over the old one: a copy that is running cannot be written in place.
program_tmp="$prefix/.tivora.new.$$"
desktop_tmp=""
trap 'rm -f -- "$program_tmp" ${desktop_tmp:+"$desktop_tmp"}' EXIT
cp -- "$here/tivora" "$program_tmp"
chmod 0755 "$program_tmp"
mv -f -- "$program_tmp" "$program"

# Exec names the program as one quoted argument: inside the quotes ", `, $ and \ take a
# backslash; then the value's own escapes double every backslash.
exec_arg="$(printf '%s' "$program" | sed -e 's/[\\"`$]/\\&/g' -e 's/\\/\\\\/g')"

applications="$data_home/applications"
mkdir -p -- "$applications"
desktop_file="$applications/tivora.desktop"
desktop_tmp="$applications/.tivora.desktop.new.$$"
while IFS= read -r line || [ -n "$line" ]; do
  case "$line" in
    Exec=*) printf 'Exec="%s" %%u\n' "$exec_arg" ;;
    TryExec=*) ;;
    *) printf '%s\n' "$line" ;;
  esac
done <"$here/tivora.desktop.in" >"$desktop_tmp"
chmod 0644 "$desktop_tmp"
mv -f -- "$desktop_tmp" "$desktop_file"

hicolor="$data_home/icons/hicolor"
for size in 32x32 128x128 256x256; do
  mkdir -p -- "$hicolor/$size/apps"
  cp -- "$here/icons/$size/tivora.png" "$hicolor/$size/apps/tivora.png"
done
mkdir -p -- "$hicolor/scalable/apps"
cp -- "$here/icons/scalable/tivora.svg" "$hicolor/scalable/apps/tivora.svg"
# Icon caches notice a changed folder time.
touch -- "$hicolor"

if command -v update-desktop-database >/dev/null 2>&1; then
  update-desktop-database -q -- "$applications" || true
fi

printf 'Tivora installed: %s\n' "$program"

missing="$(ldd "$program" 2>/dev/null | awk '/not found/ { print $1 }' | tr '\n' ' ')" || missing=""
if [ -n "$missing" ]; then
  printf 'install.sh: libraries missing for the program: %s- install the runtime packages the .deb needs\n' \
    "$missing" >&2
fi

if ! command -v xdg-mime >/dev/null 2>&1; then
  printf 'install.sh: xdg-mime not found (package xdg-utils): tivora: links are not registered\n' >&2
  exit 0
fi
xdg-mime default tivora.desktop x-scheme-handler/tivora ||
  fail "xdg-mime could not make Tivora the handler of tivora: links"
