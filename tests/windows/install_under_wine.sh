#!/usr/bin/env bash
# Installs Listavo's MSI under wine as a Windows user would and follows it
# through: an older build first, a program opened through its registered file
# type (the command Explorer would run, read from the registry) coming up in
# the window titled with it and leaving its settings in %APPDATA%\Listavo, a
# type another program owns left to it, a rebuild of the older version
# replacing it, the MSI of this build upgrading it with the settings kept, the
# same again with a long, non-ASCII path, and the removal leaving no file and
# no registry key that was not there before, the settings aside.
# When wine cannot start it says so and succeeds: there is nothing to judge.
# Usage: install_under_wine.sh WIN_BUILD_DIR LISTAVO.msi
set -euo pipefail
win=$(cd "$1" && pwd)
msi=$(realpath "$2")
root=$(cd "$(dirname "$0")/../.." && pwd)

if ! command -v wine >/dev/null || ! command -v xvfb-run >/dev/null || ! command -v xwininfo >/dev/null; then
  echo "wine, xvfb-run or xwininfo is missing: the installer was not tried"
  exit 0
fi
export WINEPREFIX=$win/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export LC_ALL=C.UTF-8
if ! timeout 600 wineboot -i >"$win/wineboot.log" 2>&1; then
  echo "wine cannot start here (see $win/wineboot.log): the installer was not tried"
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
winvar() { wine cmd /c echo "%$1%" | tr -d '\r'; }
install_dir=$(winepath -u "$(winvar LOCALAPPDATA)\\Programs\\Listavo")
settings=$(winepath -u "$(winvar APPDATA)\\Listavo\\listavo.ini")
rm -rf "$install_dir" "${settings%/*}"

# What the prefix holds: every file and every registry key by name. Wine
# writes the registry out when its server ends.
snapshot() {
  wineserver -w
  (cd "$WINEPREFIX" && find drive_c -path '*/Temp' -prune -o -path 'drive_c/windows/temp' -prune -o -print | sort) >"$1.files"
  sed -n 's/^\(\[[^]]*\]\).*/\1/p' "$WINEPREFIX/user.reg" "$WINEPREFIX/system.reg" | sort >"$1.keys"
}
msiexec() {  # msiexec NAME ARGS...: runs it with a log kept for a failure
  local name=$1 log=$work/$1.log
  shift
  if ! wine msiexec "$@" /qn /l*v "$(winepath -w "$log")"; then
    fail "msiexec $name failed"
    iconv -f UTF-16LE -t UTF-8 "$log" 2>/dev/null | grep -iE 'error|return value 3' | tail -20 >&2 || true
    return 1
  fi
}
# The Windows path of a Unix one on wine's Z: drive; winepath cuts paths at 260.
windows_path() { local p
  p=$(realpath "$1")
  printf 'Z:%s' "${p//\//\\}"
}
reg_default() { wine reg query "$1" /ve 2>/dev/null | tr -d '\r' | sed -n 's/^ *(Default) *REG_[A-Z_]* *//p'; }
# Apps & features: the uninstall entries, wherever the install put them.
uninstall_entries() {
  for r in HKLM HKCU; do wine reg query "$r\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall" /s 2>/dev/null || true; done | tr -d '\r'
}
products() { uninstall_entries | grep -c 'DisplayName *REG_SZ *Listavo$' || true; }

# Opens PROGRAM (a Unix path) as Explorer does for a double-click: the type's
# ProgID, its open command, %1 replaced by the program's Windows path. Then
# waits for the window's title and closes the window as a user would.
open_through_type() {
  local program=$1 ext=${1##*.} progid command exe title
  progid=$(reg_default "HKCU\\Software\\Classes\\.$ext")
  command=$(reg_default "HKCU\\Software\\Classes\\$progid\\shell\\open\\command")
  if [[ ! $command =~ ^\"([^\"]+)\"\ \"%1\"$ ]]; then
    fail ".$ext: its ProgID '$progid' opens with '$command', not \"listavo.exe\" \"%1\""
    return
  fi
  exe=${BASH_REMATCH[1]}
  title=$(basename "${program%.*}")
  wineserver -w
  if ! xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
      wine "$1" "$2" 2>/dev/null & pid=$!
      for _ in $(seq 120); do
        xwininfo -root -tree 2>/dev/null | grep -qF "\"$3 - Listavo" && { wine taskkill /im listavo.exe >/dev/null 2>&1; wait $pid; exit 0; }
        sleep 0.5
      done
      xwininfo -root -tree | grep -F "\"" | head >&2
      kill $pid; exit 1' _ "$exe" "$(windows_path "$program")" "$title"; then
    fail "no window titled \"$title - Listavo …\" after opening $program through .$ext"
  else
    echo "opened through .$ext ($progid): a window titled \"$title - Listavo …\""
  fi
  wineserver -w
}

echo "== installer under wine"
# What a stopped earlier run may have left installed goes first.
for key in $(uninstall_entries | awk '/^HKEY/ {key = $0} /DisplayName *REG_SZ *Listavo$/ {print key}'); do
  wine msiexec /x "${key##*\\}" /qn || true
done
# .d64 is another program's already: it must stay so, with Listavo only offered.
wine reg add 'HKCU\Software\Classes\.d64' /ve /d Other.d64 /f >/dev/null
snapshot "$work/before"
cp "$win/resources/helloworld.prg" "$work/HELLO WORLD.prg"

# An older build of the same upgrade code, to be replaced.
"$root/packaging/windows/msi.sh" "$win/msi/stage" 0.1 "$win/win32/listavo.ico" "$work/older.msi"
msiexec install-older /i "$(winepath -w "$work/older.msi")" || true
[ -x "$install_dir/listavo.exe" ] && [ -f "$install_dir/listavo-cli.exe" ] && [ -f "$install_dir/licences/OFL.txt" ] ||
  fail "the install folder $install_dir lacks the programs or the licences"
[ -n "$(find "$WINEPREFIX/drive_c/users" -ipath '*/Start Menu/Programs/Listavo.lnk')" ] || fail "no Start-menu shortcut"
open_through_type "$work/HELLO WORLD.prg"
[ "$(reg_default 'HKCU\Software\Classes\.d64')" = Other.d64 ] || fail "the install took .d64 from the program that had it"
wine reg query 'HKCU\Software\Classes\.d64\OpenWithProgids' /v Listavo.d64 >/dev/null 2>&1 || fail ".d64 does not offer Listavo"
[ -f "$settings" ] || fail "the installed window kept no settings in %APPDATA%\\Listavo"
[ -z "$(find "$install_dir" -iname '*.ini')" ] || fail "the installed window wrote settings into its install folder"
cp "$settings" "$work/settings.before" 2>/dev/null || true
# The same version rebuilt (a new product code) replaces it, not joins it.
"$root/packaging/windows/msi.sh" "$win/msi/stage" 0.1 "$win/win32/listavo.ico" "$work/rebuilt.msi"
msiexec reinstall-rebuilt /i "$(winepath -w "$work/rebuilt.msi")" || true
[ "$(products)" = 1 ] || fail "$(products) Listavo entries under Apps & features after a rebuild of the same version, not one"

msiexec upgrade /i "$(winepath -w "$msi")" || true
[ "$(products)" = 1 ] || fail "$(products) Listavo entries under Apps & features after the upgrade, not one"
version=$(msiinfo export "$msi" Property | tr -d '\r' | awk -F'\t' '$1 == "ProductVersion" {print $2}')
uninstall_entries | grep -F "DisplayVersion    REG_SZ    $version" >/dev/null || fail "Apps & features does not show the new version"
cmp -s "$settings" "$work/settings.before" || fail "the upgrade did not keep the settings"
# Spaces, non-ASCII letters and a path beyond MAX_PATH, as Explorer passes them.
deep="$work/Grüße Ω"
while [ ${#deep} -lt 280 ]; do deep="$deep/Ordner mit Überlänge"; done
mkdir -p "$deep"
cp "$win/resources/helloworld.prg" "$deep/Grüße Ω.prg"
open_through_type "$deep/Grüße Ω.prg"

msiexec remove /x "$(winepath -w "$msi")" || true
[ ! -e "$install_dir" ] || fail "the install folder is still there: $(find "$install_dir" | head -5)"
[ "$(products)" = 0 ] || fail "Listavo is still under Apps & features"
[ -f "$settings" ] || fail "the removal took the user's settings"
[ "$(reg_default 'HKCU\Software\Classes\.d64')" = Other.d64 ] || fail "the removal took .d64 from the program that had it"
snapshot "$work/after"
settings_rel=$(realpath -m "$settings")
settings_rel=${settings_rel#"$(realpath "$WINEPREFIX")/"}
# Windows Installer's own folders and key containers, which every Windows has
# from its first install on, may stay, but nothing inside them.
left_files=$(comm -13 "$work/before.files" "$work/after.files" |
  grep -vxF -e "${settings_rel%/*}" -e "$settings_rel" |
  grep -vxE 'drive_c/windows/Installer|drive_c/users/[^/]+/AppData/Roaming/Microsoft/Installer' || true)
left_keys=$(comm -13 "$work/before.keys" "$work/after.keys" |
  grep -vxE '\[Software\\\\Microsoft\\\\Installer\\\\(Features|Products|UpgradeCodes)\]' |
  grep -vxE '\[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Installer\\\\(UpgradeCodes|UserData\\\\S-[-0-9]+\\\\(Components|Products))\]' || true)
[ -z "$left_files" ] || fail "files left by the install: $left_files"
[ -z "$left_keys" ] || fail "registry keys left by the install: $left_keys"
rm -rf "${settings%/*}"
wine reg delete 'HKCU\Software\Classes\.d64' /f >/dev/null
[ "$status" = 0 ] && echo "installed, opened, upgraded and removed: the prefix is as it was, the settings aside"
exit "$status"
