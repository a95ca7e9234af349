#!/usr/bin/env bash
# Fills the winget manifest templates beside this script from a built MSI:
# the version, product and upgrade codes and the file types are read from the
# MSI's tables, the SHA-256 is computed from its bytes, and the download
# address is the one the release publishes it at. The three files go into
# OUT_DIR, ready for manifests/l/Listavo/Listavo/VERSION/ of winget-pkgs.
# Usage: fill.sh LISTAVO.msi INSTALLER_URL OUT_DIR
set -euo pipefail
if [ $# -ne 3 ]; then
  echo "usage: $0 LISTAVO.msi INSTALLER_URL OUT_DIR" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
msi=$1 url=$2 out=$3
[ -f "$msi" ] || { echo "$0: no MSI at $msi" >&2; exit 1; }
# winget downloads over HTTPS only; the address goes into YAML between quotes.
if [[ ! $url =~ ^https://[^[:space:]\"\\]+\.msi$ ]]; then
  echo "$0: the installer address must be an https:// address of the .msi, got '$url'" >&2
  exit 2
fi

table() { msiinfo export "$msi" "$1" | tail -n +4 | tr -d '\r'; }
properties=$(table Property) || { echo "$0: $msi is not an MSI" >&2; exit 1; }
prop() { awk -F'\t' -v k="$1" '$1 == k {print $2}' <<<"$properties"; }
version=$(prop ProductVersion) product_code=$(prop ProductCode) upgrade_code=$(prop UpgradeCode)
[ -n "$version" ] && [ -n "$product_code" ] && [ -n "$upgrade_code" ] ||
  { echo "$0: $msi lacks its version, product or upgrade code" >&2; exit 1; }
sha=$(sha256sum "$msi" | cut -d' ' -f1 | tr a-f A-F)
# The types the installer offers to open: its "Open with" registrations.
extensions=$(table Registry | awk -F'\t' '$3 ~ /^Software\\Classes\\\.[a-z0-9]+\\OpenWithProgids$/ {
  sub(/^Software\\Classes\\\./, "", $3); sub(/\\OpenWithProgids$/, "", $3); print "  - " $3 }' | sort -u)
[ -n "$extensions" ] || { echo "$0: $msi registers no file types" >&2; exit 1; }

mkdir -p "$out"
for template in "$here"/*.yaml.in; do
  target=$out/$(basename "${template%.in}")
  awk -v version="$version" -v product="$product_code" -v upgrade="$upgrade_code" -v url="${url//&/\\\\&}" \
      -v sha="$sha" -v extensions="$extensions" '
    $0 == "@FILE_EXTENSIONS@" { print extensions; next }
    {
      gsub(/@VERSION@/, version); gsub(/@PRODUCT_CODE@/, product); gsub(/@UPGRADE_CODE@/, upgrade)
      gsub(/@INSTALLER_SHA256@/, sha); gsub(/@INSTALLER_URL@/, url)
      print
    }' "$template" >"$target"
  if grep -n '@[A-Z_0-9]*@' "$target" >&2; then
    echo "$0: placeholders left in $target" >&2
    exit 1
  fi
done
echo "winget manifest for Listavo $version in $out"
