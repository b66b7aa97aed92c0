#!/usr/bin/env bash
# Publishes an update package for the sandbox's --updates-dir: copies the package into the
# folder, signs it with minisign (a key made with -W, so no password) and writes release.json.
#
#   scripts/make-update.sh <secret key file> <package file> <version> <updates dir> [notes]
#
# UPDATE_PLATFORM_KEY (default linux-x86_64-portable) names the release's platform entry;
# UPDATE_TOP_LEVEL=1 puts url and signature at the top level instead.
set -euo pipefail

usage() {
  echo "usage: $0 <secret key file> <package file> <version> <updates dir> [notes]" >&2
  exit 2
}

[ $# -ge 4 ] && [ $# -le 5 ] || usage
key=$1 package=$2 version=$3 dir=$4 notes=${5-}

[ -f "$key" ] || { echo "make-update: no secret key file: $key" >&2; exit 1; }
[ -f "$package" ] || { echo "make-update: no package file: $package" >&2; exit 1; }
[ -d "$dir" ] || { echo "make-update: no updates folder: $dir" >&2; exit 1; }
[[ $version =~ ^v?[0-9]+\.[0-9]+\.[0-9]+([-+][0-9A-Za-z.+-]+)?$ ]] ||
  { echo "make-update: not a semantic version: $version" >&2; exit 1; }
name=$(basename -- "$package")
[[ $name =~ ^[A-Za-z0-9._+-]+$ && $name != .* ]] ||
  { echo "make-update: use a plain package file name (letters, digits, . _ + -): $name" >&2; exit 1; }

# Tabs and line breaks are escaped below; JSON would need other control characters as \uXXXX.
if (LC_ALL=C; [[ ${notes//[$'\n\r\t']/} =~ [[:cntrl:]] ]]); then
  echo "make-update: control characters in the notes" >&2
  exit 1
fi

json_string() {
  local s=$1
  s=${s//\\/\\\\}
  s=${s//\"/\\\"}
  s=${s//$'\n'/\\n}
  s=${s//$'\r'/\\r}
  s=${s//$'\t'/\\t}
  printf '"%s"' "$s"
}

target="$dir/$name"
if [ "$(realpath -- "$package")" != "$(realpath -m -- "$target")" ]; then
  cp -- "$package" "$target.part"
  mv -f -- "$target.part" "$target"
fi
rm -f -- "$target.minisig"
minisign -S -s "$key" -m "$target" </dev/null >/dev/null

fields=$(printf '"version": %s, "pub_date": %s, "package": %s' "$(json_string "$version")" \
  "$(json_string "$(date -u +%Y-%m-%dT%H:%M:%SZ)")" "$(json_string "$name")")
if [ -n "$notes" ]; then
  fields+=$(printf ', "notes": %s' "$(json_string "$notes")")
fi
if [ "${UPDATE_TOP_LEVEL:-0}" = 1 ]; then
  layout='"top_level": true'
else
  layout=$(printf '"top_level": false, "platform_key": %s' \
    "$(json_string "${UPDATE_PLATFORM_KEY:-linux-x86_64-portable}")")
fi
# The sandbox reads release.json at every request: replace it whole.
printf '{%s, %s}\n' "$fields" "$layout" >"$dir/release.json.part"
mv -f -- "$dir/release.json.part" "$dir/release.json"
echo "make-update: $version ($name) in $dir"
