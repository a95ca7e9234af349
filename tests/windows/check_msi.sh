#!/usr/bin/env bash
# Reads Listavo's MSI back with msiinfo and msiextract and requires what a
# Windows user gets from it: a per-user product with the fixed upgrade code and
# the version, the exes byte for byte as built, the installed marker, the
# licences, the Start-menu shortcut with its icon, and for every kind the window
# opens (text listings aside) a ProgID that opens it in listavo.exe, an
# "Open with" entry and a default that is taken only where nobody else's is.
# Usage: check_msi.sh LISTAVO.msi VERSION
set -euo pipefail
msi=$(realpath "$1")
version=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
upgrade_code='{65D49130-8EBE-4ED9-95EF-87DE76846F85}'
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fails=0
fail() { echo "MSI check failed: $*" >&2; fails=$((fails + 1)); }
# In a folder of its own: a table with binary columns comes with its streams.
table() { (cd "$work" && msiinfo export "$msi" "$1") | tail -n +4 | tr -d '\r'; }
has_row() {  # has_row TABLE ERE WHAT
  grep -qE "$2" <<<"$(table "$1")" || fail "$3"
}

properties=$(table Property)
prop() { awk -F'\t' -v k="$1" '$1 == k {print $2}' <<<"$properties"; }
[ "$(prop ProductVersion)" = "$version" ] || fail "ProductVersion is '$(prop ProductVersion)', not $version"
[ "$(prop Manufacturer)" = "Listavo" ] || fail "the publisher is '$(prop Manufacturer)'"
[ "$(prop UpgradeCode)" = "$upgrade_code" ] || fail "the upgrade code changed to '$(prop UpgradeCode)'"
[ -z "$(prop ALLUSERS)" ] || fail "ALLUSERS is set: the install would not be per user"
[ "$(prop ARPPRODUCTICON)" = "listavo.ico" ] || fail "no icon for Apps & features"
grep -q "MIT licence" <<<"$(prop ARPCOMMENTS)" || fail "Apps & features does not name the licence"
msiinfo suminfo "$msi" | grep -q '^Template: x64;' || fail "not a 64-bit package"
has_row InstallExecuteSequence '^RemoveExistingProducts	' "an older version would not be removed"
# Older versions and a rebuild of this one are replaced; newer ones stop it.
has_row Upgrade "^$upgrade_code		$version		513		WIX_UPGRADE_DETECTED$" "older versions or a rebuild of this one would not be replaced"
has_row Upgrade "^$upgrade_code	$version			2		WIX_DOWNGRADE_DETECTED$" "a newer version would not be detected"
has_row LaunchCondition '^NOT WIX_DOWNGRADE_DETECTED	' "a newer version would be downgraded"

# Under the user's own programs folder, and removed again.
has_row Directory '^INSTALLDIR	UserProgramsFolder	Listavo$' "not installed into Programs\\Listavo"
has_row Directory '^UserProgramsFolder	LocalAppDataFolder	Programs$' "not in the user's programs folder"
has_row RemoveFile '	INSTALLDIR	2$' "the install folder is not removed on uninstall"
files=$(table File | cut -f3)
for f in listavo.exe listavo-cli.exe listavo.installed README.txt LICENSE.txt OFL.txt mingw-w64.txt gcc-runtime.txt; do
  grep -qE "(^|\|)$f$" <<<"$files" || fail "no $f among the files"
done
has_row Shortcut '^[^	]*	ProgramMenuFolder	Listavo	[^	]*	\[INSTALLDIR\]listavo\.exe	.*	listavo\.ico	0	' \
  "no Start-menu shortcut to listavo.exe with its icon"
has_row Icon '^listavo\.ico	' "no icon in the package"

# The exes inside are the ones just built.
(cd "$work" && msiextract "$msi" >/dev/null)
win=$(dirname "$msi")
for pair in listavo.exe:win32/listavo.exe listavo-cli.exe:cli/listavo-cli.exe; do
  inside=$(find "$work" -name "${pair%%:*}" | head -1)
  if [ -z "$inside" ] || ! cmp -s "$inside" "$win/${pair#*:}"; then fail "${pair%%:*} in the MSI is not the build's"; fi
done

# File types: programs, the images the core reads (its table of image
# extensions), and the first of the PC64 files.
registry=$(table Registry)
components=$(table Component)
kinds=$(printf 'prg\n%s\np00\n' "$(grep -oE '\{"[a-z0-9]+", MediaKind::' "$root/core/media/media_image.cpp" | cut -d'"' -f2)")
[ "$(wc -l <<<"$kinds")" -ge 6 ] || fail "could not read the window's kinds"
command='"\[INSTALLDIR\]listavo\.exe" "%1"'
for ext in $kinds; do
  key="Software\\\\Classes\\\\Listavo\\.$ext"
  grep -qE "^[^	]+	1	$key\\\\shell\\\\open\\\\command		$command	" <<<"$registry" || fail ".$ext: no open command"
  grep -qE "^[^	]+	1	$key\\\\DefaultIcon		\\[INSTALLDIR\\]listavo\\.exe,0	" <<<"$registry" || fail ".$ext: no icon"
  grep -qE "^[^	]+	1	Software\\\\Classes\\\\\\.$ext\\\\OpenWithProgids	Listavo\\.$ext		" <<<"$registry" || fail ".$ext: not in Open with"
  default=$(grep -E "^[^	]+	1	Software\\\\Classes\\\\\\.$ext		Listavo\\.$ext	" <<<"$registry" | cut -f6)
  condition=$(awk -F'\t' -v c="$default" '$1 == c {print $5}' <<<"$components")
  E=${ext^^}
  [ -n "$default" ] && [ "$condition" = "(NOT USER_OWNER_$E OR USER_OWNER_$E = \"Listavo.$ext\") AND (NOT MACHINE_OWNER_$E OR MACHINE_OWNER_$E = \"Listavo.$ext\")" ] ||
    fail ".$ext: the default is not kept for its owner (condition '$condition')"
  locators=$(table RegLocator)
  grep -qxF "owner_user_$ext	1	Software\\Classes\\.$ext		2" <<<"$locators" &&
    grep -qxF "owner_machine_$ext	2	Software\\Classes\\.$ext		18" <<<"$locators" || fail ".$ext: its owners are not looked up"
done

((fails == 0)) || exit 1
echo "MSI tables: per-user $version, shortcut, $(wc -w <<<"$kinds") file types, upgrade and removal rows as meant"
