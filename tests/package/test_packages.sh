#!/usr/bin/env bash
# Builds the .deb and the portable ZIP into a scratch folder and checks them as a user and
# the Debian tools would: contents, lintian, desktop-file-validate, the updater's own ZIP
# check, and install.sh into a scratch home (xdg-mime, a launcher entry a desktop can run).
#
# usage: test_packages.sh BUILD_DIR WORK_DIR UNPACK_TOOL -- PORTABLE_ZIP_COMMAND...
set -euo pipefail

build_dir="$1"
work="$2"
unpack_tool="$3"
shift 3
[ "$1" = "--" ] || {
  echo "usage: $0 BUILD_DIR WORK_DIR UNPACK_TOOL -- PORTABLE_ZIP_COMMAND..." >&2
  exit 2
}
shift
zip_command=("$@")

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
pass() { echo "ok: $*"; }
need() {
  command -v "$1" >/dev/null || {
    echo "FAIL: $1 is missing (scripts/deps.sh installs it)" >&2
    exit 1
  }
}
for tool in cpack dpkg-deb dpkg-parsechangelog lintian desktop-file-validate xdg-mime update-desktop-database gio \
  unzip readelf; do
  need "$tool"
done

rm -rf "$work"
mkdir -p "$work"
work="$(cd "$work" && pwd)"

# Waits up to 10 s for a condition (a command) to hold.
wait_for() {
  local _
  for _ in $(seq 1 100); do
    if "$@"; then
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# Stand-ins for the tools that change the installing user's desktop settings: each call is
# written to a log instead.
stubs="$work/stubs"
mkdir -p "$stubs"
for tool in xdg-mime update-desktop-database gtk-update-icon-cache; do
  printf '#!/bin/sh\necho "%s $*" >> "%s"\n' "$tool" "$work/registration.log" >"$stubs/$tool"
  chmod +x "$stubs/$tool"
done

echo "== .deb"
if ! PATH="$stubs:$PATH" cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work/deb" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  echo "FAIL: cpack" >&2
  exit 1
fi
if [ -e "$work/registration.log" ]; then
  fail "making the .deb ran the desktop registration: $(cat "$work/registration.log")"
else
  pass "making the .deb registered nothing with the desktop"
fi
# The stand-ins do catch the registration when it runs (a plain install of that component).
PATH="$stubs:$PATH" cmake --install "$build_dir" --prefix "$work/plain" --component Registration >/dev/null
if grep -q "^xdg-mime default tivora.desktop x-scheme-handler/tivora" "$work/registration.log" 2>/dev/null; then
  pass "a plain install still registers the link handler"
else
  fail "a plain install did not run xdg-mime"
fi

debs=("$work"/deb/*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "FAIL: expected one .deb, found: ${debs[*]}" >&2
  exit 1
fi
deb="${debs[0]}"
version="$(dpkg-deb -f "$deb" Version)"

# Exactly these files, nothing of the build, the tests or the sandbox.
expected_files="./usr/bin/tivora
./usr/share/applications/tivora.desktop
./usr/share/doc/tivora/changelog.gz
./usr/share/doc/tivora/copyright
./usr/share/icons/hicolor/128x128/apps/tivora.png
./usr/share/icons/hicolor/256x256/apps/tivora.png
./usr/share/icons/hicolor/32x32/apps/tivora.png
./usr/share/icons/hicolor/scalable/apps/tivora.svg
./usr/share/man/man1/tivora.1.gz"
listing="$(dpkg-deb -c "$deb")"
actual_files="$(awk '$1 !~ /^d/ { print $6 }' <<<"$listing" | sort)"
if [ "$actual_files" = "$expected_files" ]; then
  pass "the .deb holds the program, launcher entry, icons and documents"
else
  fail "the .deb's files differ:"$'\n'"$(diff <(echo "$expected_files") <(echo "$actual_files") || true)"
fi
if grep -q '^-rwxr-xr-x root/root .* \./usr/bin/tivora$' <<<"$listing"; then
  pass "the program is 0755 root:root"
else
  fail "the program's mode or owner: $(grep 'usr/bin/tivora' <<<"$listing")"
fi

root="$work/deb-root"
dpkg-deb -x "$deb" "$root"
sections="$(readelf -S "$root/usr/bin/tivora")"
if grep -q -e '\.symtab' -e '\.debug_' <<<"$sections"; then
  fail "the packaged program is not stripped"
else
  pass "the packaged program is stripped"
fi

depends="$(dpkg-deb -f "$deb" Depends)"
for dep in libqt6core6 libqt6quick6 qml6-module-qtquick-controls libqt6sql6-sqlite; do
  if [[ ", $depends," == *", $dep"[\ ,]* ]]; then
    pass "Depends names $dep"
  else
    fail "Depends lacks $dep: $depends"
  fi
done

changelog_version="$(zcat "$root/usr/share/doc/tivora/changelog.gz" | dpkg-parsechangelog -l - -S Version)" ||
  changelog_version="(none)"
if [ "$changelog_version" = "$version" ]; then
  pass "the changelog's latest entry is the package's version ($version)"
else
  fail "the changelog's latest entry is $changelog_version, the package is $version"
fi

packaged_desktop="$root/usr/share/applications/tivora.desktop"
if out="$(desktop-file-validate "$packaged_desktop" 2>&1)" && [ -z "$out" ]; then
  pass "desktop-file-validate: the packaged entry is clean"
else
  fail "desktop-file-validate on the packaged entry: $out"
fi
grep -qx 'Exec=tivora %u' "$packaged_desktop" || fail "the packaged entry's Exec is not 'tivora %u'"
grep -qx 'MimeType=x-scheme-handler/tivora;' "$packaged_desktop" || fail "the packaged entry does not claim tivora: links"

# lintian is run as a normal user would; as root it only adds a notice.
lintian_out="$(lintian "$deb" 2>&1)" || true
while IFS= read -r line; do echo "  lintian: $line"; done <<<"$lintian_out"
if grep -q '^E:' <<<"$lintian_out"; then
  fail "lintian reports errors"
else
  pass "lintian reports no errors"
fi

echo "== portable ZIP"
zip_file="$("${zip_command[@]}" --out "$work/zip" | tail -n 1)"
expected_name="tivora-$version-linux-$(uname -m).zip"
if [ "$(basename "$zip_file")" = "$expected_name" ] && [ -f "$zip_file" ]; then
  pass "the ZIP is named $expected_name"
else
  fail "the ZIP is $zip_file, expected $expected_name"
fi

expected_entries="icons/128x128/tivora.png
icons/256x256/tivora.png
icons/32x32/tivora.png
icons/scalable/tivora.svg
install.sh
tivora
tivora.desktop.in"
actual_entries="$(unzip -Z1 "$zip_file" | sort)"
if [ "$actual_entries" = "$expected_entries" ]; then
  pass "the ZIP holds tivora, install.sh, the entry and the icons, at its root"
else
  fail "the ZIP's entries differ:"$'\n'"$(diff <(echo "$expected_entries") <(echo "$actual_entries") || true)"
fi

# The updater's own check and unpacking: it takes `tivora` from the root, runnable.
mkdir -m 0700 "$work/update-parent"
if unpacked="$("$unpack_tool" "$zip_file" "$work/update-parent")"; then
  if grep -qx '0755 tivora' <<<"$unpacked" && grep -qx '0755 install.sh' <<<"$unpacked"; then
    pass "the updater accepts the ZIP and unpacks tivora with mode 0755"
  else
    fail "the updater unpacked: $unpacked"
  fi
else
  fail "the updater refuses the ZIP"
fi

unz="$work/unzipped"
mkdir -p "$unz"
unzip -q "$zip_file" -d "$unz"
zip_sections="$(readelf -S "$unz/tivora")"
if grep -q -e '\.symtab' -e '\.debug_' <<<"$zip_sections"; then
  fail "the ZIP's program is not stripped"
fi
if [ "$(unzip -Z "$zip_file" tivora | awk '{ print $1 }')" = "-rwxr-xr-x" ]; then
  pass "the ZIP keeps tivora's mode 0755"
else
  fail "the ZIP stores tivora as $(unzip -Z "$zip_file" tivora)"
fi

echo "== install.sh"
# A scratch home; no desktop session, so xdg-mime keeps to the XDG files.
run_install() {
  local home="$1"
  shift
  (cd / && env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID -u DISPLAY \
    -u WAYLAND_DISPLAY -u XDG_DATA_DIRS HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" "$@")
}
query_handler() {
  run_install "$1" xdg-mime query default x-scheme-handler/tivora
}
exec_line() { grep '^Exec=' "$1/data/applications/tivora.desktop"; }

# Default folder, started from another working directory.
home="$work/home-default"
mkdir -p "$home"
if run_install "$home" sh "$unz/install.sh" >"$work/install-default.log" 2>&1; then
  pass "install.sh into a scratch home"
else
  fail "install.sh failed: $(cat "$work/install-default.log")"
fi
program="$home/data/tivora/tivora"
if [ -x "$program" ] && cmp -s "$program" "$unz/tivora" && [ "$(stat -c %a "$program")" = 755 ]; then
  pass "the program is copied to \$XDG_DATA_HOME/tivora with mode 0755"
else
  fail "the program is not at $program as 0755"
fi
if [ "$(exec_line "$home")" = "Exec=\"$program\" %u" ]; then
  pass "the entry's Exec names the copied program"
else
  fail "the entry's Exec: $(exec_line "$home")"
fi
if out="$(desktop-file-validate "$home/data/applications/tivora.desktop" 2>&1)" && [ -z "$out" ]; then
  pass "desktop-file-validate: the written entry is clean"
else
  fail "desktop-file-validate on the written entry: $out"
fi
for icon in 32x32/apps/tivora.png 128x128/apps/tivora.png 256x256/apps/tivora.png scalable/apps/tivora.svg; do
  [ -f "$home/data/icons/hicolor/$icon" ] || fail "icon not installed: $icon"
done
grep -q 'x-scheme-handler/tivora=tivora.desktop' "$home/data/applications/mimeinfo.cache" 2>/dev/null ||
  fail "update-desktop-database did not index the entry"
if [ "$(query_handler "$home")" = "tivora.desktop" ]; then
  pass "xdg-mime resolves x-scheme-handler/tivora to tivora.desktop"
else
  fail "xdg-mime answers '$(query_handler "$home")'"
fi

# A folder with a space, quotes, \, $ and a backquote; the program a stand-in that records its
# arguments, started through the entry by GLib as a desktop does, with a link holding quotes.
recorder_zip="$work/recorder"
cp -r "$unz" "$recorder_zip"
# shellcheck disable=SC2016 # the stand-in's own $@ and $a
printf '#!/bin/sh\nfor a in "$@"; do printf "%%s\\n" "$a"; done > "%s.tmp" && mv "%s.tmp" "%s"\n' \
  "$work/launched" "$work/launched" "$work/launched" >"$recorder_zip/tivora"
chmod 0755 "$recorder_zip/tivora"
home="$work/home-odd"
odd_prefix="$work/Tivora apps/it's \"here\" \$HOME \\x \`id\`"
mkdir -p "$home"
if run_install "$home" sh "$recorder_zip/install.sh" --prefix "$odd_prefix" >"$work/install-odd.log" 2>&1; then
  pass "install.sh --prefix with a space and quotes"
else
  fail "install.sh --prefix with a space failed: $(cat "$work/install-odd.log")"
fi
[ -x "$odd_prefix/tivora" ] || fail "the program is not in the --prefix folder"
if out="$(desktop-file-validate "$home/data/applications/tivora.desktop" 2>&1)" && [ -z "$out" ]; then
  pass "desktop-file-validate: the entry for the odd folder is clean"
else
  fail "desktop-file-validate on the entry for the odd folder: $out"
fi
# shellcheck disable=SC2016 # a literal $ in the link
link='tivora://auth/apple?code=a b&state="x" $y'
run_install "$home" gio launch "$home/data/applications/tivora.desktop" "$link" 2>"$work/gio.log" ||
  fail "gio could not start the entry: $(cat "$work/gio.log")"
if wait_for test -f "$work/launched" && [ "$(cat "$work/launched")" = "$link" ]; then
  pass "the entry starts the program in the odd folder with the link as its one argument"
else
  fail "started through the entry, the program got: $(cat "$work/launched" 2>/dev/null || echo nothing)"
fi
if [ "$(query_handler "$home")" = "tivora.desktop" ]; then
  pass "xdg-mime resolves the link handler for the odd folder too"
else
  fail "xdg-mime answers '$(query_handler "$home")' for the odd folder"
fi

# Installing again while the installed copy runs: a new file is renamed over it (writing in
# place fails with "Text file busy").
sleeper_zip="$work/sleeper"
cp -r "$unz" "$sleeper_zip"
cp "$(command -v sleep)" "$sleeper_zip/tivora"
home="$work/home-running"
mkdir -p "$home"
run_install "$home" sh "$sleeper_zip/install.sh" >/dev/null 2>&1 || fail "install.sh of the stand-in failed"
running="$home/data/tivora/tivora"
"$running" 60 &
sleeper_pid=$!
trap 'kill "$sleeper_pid" 2>/dev/null || true' EXIT
is_running() { [ "$(readlink "/proc/$sleeper_pid/exe" 2>/dev/null)" = "$running" ]; }
wait_for is_running || fail "the installed stand-in did not start"
cp "$unz/tivora" "$sleeper_zip/tivora"
if run_install "$home" sh "$sleeper_zip/install.sh" >"$work/install-running.log" 2>&1 && cmp -s "$running" "$unz/tivora"; then
  pass "installing again over a running copy replaces it"
else
  fail "installing over a running copy: $(cat "$work/install-running.log")"
fi
kill "$sleeper_pid" 2>/dev/null || true

echo "== install.sh refusals"
# Each refusal exits non-zero with a message and writes nothing into the home.
expect_refusal() {
  local what="$1" home="$2" pattern="$3"
  shift 3
  local status=0
  run_install "$home" "$@" >"$work/refusal.log" 2>&1 || status=$?
  if [ "$status" -ne 0 ] && grep -q -- "$pattern" "$work/refusal.log" && [ ! -e "$home/data" ] && [ ! -e "$home/config" ]; then
    pass "$what is refused"
  else
    fail "$what: exit $status, wrote $(find "$home" -mindepth 1 | head -3), said: $(cat "$work/refusal.log")"
  fi
}
home="$work/home-refused"
mkdir -p "$home"
expect_refusal "--system" "$home" ".deb" sh "$unz/install.sh" --system
expect_refusal "an unknown option" "$home" "usage" sh "$unz/install.sh" --bogus
expect_refusal "a --prefix with %" "$home" "no %" sh "$unz/install.sh" --prefix "$work/100%done"
[ ! -e "$work/100%done" ] || fail "the refused --prefix folder was made"
if [ "$(id -u)" -eq 0 ]; then
  foreign_home="$work/home-foreign"
  mkdir -p "$foreign_home"
  chown 65534:65534 "$foreign_home"
  expect_refusal "root installing into another user's home" "$foreign_home" "without sudo" sh "$unz/install.sh"
else
  echo "skip: root installing into another user's home (not running as root)"
fi

# xdg-mime failing: the copy and the entry are in place, install.sh says what failed.
failing="$work/failing-tools"
mkdir -p "$failing"
printf '#!/bin/sh\necho "no desktop" >&2\nexit 3\n' >"$failing/xdg-mime"
chmod +x "$failing/xdg-mime"
home="$work/home-no-mime"
mkdir -p "$home"
status=0
run_install "$home" env PATH="$failing:$PATH" sh "$unz/install.sh" >"$work/install-no-mime.log" 2>&1 || status=$?
if [ "$status" -ne 0 ] && grep -q "xdg-mime could not" "$work/install-no-mime.log" &&
  [ -x "$home/data/tivora/tivora" ] && [ -f "$home/data/applications/tivora.desktop" ]; then
  pass "a failing xdg-mime is reported, the copy stays installed"
else
  fail "a failing xdg-mime: exit $status, said: $(cat "$work/install-no-mime.log")"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "all package checks passed"
