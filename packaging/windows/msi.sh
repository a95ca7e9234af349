#!/usr/bin/env bash
# Builds Listavo's MSI with wixl from a folder laid out as the zip's (the two
# exes, README.txt, LICENSE.txt, licences\) plus the marker that tells the
# window it was installed.
# Usage: msi.sh STAGE_DIR VERSION ICON OUT.msi
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
stage=$(cd "$1" && pwd)
version=$2
icon=$(realpath "$3")
out=$4

# The types the installer offers to open, with the name Explorer shows for
# each. The window opens them all (the core's readers take them); text listings are
# left to the text editors.
types=(
  "prg|Commodore BASIC program"
  "d64|Commodore 1541 disk image"
  "d71|Commodore 1571 disk image"
  "d81|Commodore 1581 disk image"
  "t64|Commodore tape image"
  "p00|Commodore program in a P00 file"
)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
exe='[INSTALLDIR]listavo.exe'
open="&quot;$exe&quot; &quot;%1&quot;"
classes='Software\Classes'
{
  echo '<?xml version="1.0" encoding="utf-8"?>'
  echo '<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi"><Fragment>'
  echo '<DirectoryRef Id="INSTALLDIR">'
  # The window as an application Explorer can offer in "Open with" and in
  # Default Apps, whatever a type's default is.
  echo '<Component Id="Application" Guid="97673729-FD35-460E-9FBD-9E5AD6D0A505">'
  echo "  <RegistryValue Root=\"HKCU\" Key=\"$classes\\Applications\\listavo.exe\" Name=\"FriendlyAppName\" Type=\"string\" Value=\"Listavo\" KeyPath=\"yes\" />"
  echo "  <RegistryValue Root=\"HKCU\" Key=\"$classes\\Applications\\listavo.exe\\DefaultIcon\" Type=\"string\" Value=\"$exe,0\" />"
  echo "  <RegistryValue Root=\"HKCU\" Key=\"$classes\\Applications\\listavo.exe\\shell\\open\\command\" Type=\"string\" Value=\"$open\" />"
  echo "  <RegistryValue Root=\"HKCU\" Key=\"Software\\Listavo\\Capabilities\" Name=\"ApplicationName\" Type=\"string\" Value=\"Listavo\" />"
  echo "  <RegistryValue Root=\"HKCU\" Key=\"Software\\Listavo\\Capabilities\" Name=\"ApplicationDescription\" Type=\"string\" Value=\"Commodore BASIC programs, disk and tape images as HTML pages\" />"
  echo "  <RegistryValue Root=\"HKCU\" Key=\"Software\\RegisteredApplications\" Name=\"Listavo\" Type=\"string\" Value=\"Software\\Listavo\\Capabilities\" />"
  echo '</Component>'
  for row in "${types[@]}"; do
    ext=${row%%|*} name=${row#*|}
    progid="Listavo.$ext"
    key="$classes\\$progid"
    # Always: the type's own ProgID and Listavo among the programs that open it.
    echo "<Component Id=\"Type_$ext\" Guid=\"*\">"
    echo "  <RegistryValue Root=\"HKCU\" Key=\"$key\" Type=\"string\" Value=\"$name\" KeyPath=\"yes\" />"
    echo "  <RegistryValue Root=\"HKCU\" Key=\"$key\" Name=\"FriendlyTypeName\" Type=\"string\" Value=\"$name\" />"
    echo "  <RegistryValue Root=\"HKCU\" Key=\"$key\\DefaultIcon\" Type=\"string\" Value=\"$exe,0\" />"
    echo "  <RegistryValue Root=\"HKCU\" Key=\"$key\\shell\\open\" Type=\"string\" Value=\"Open with Listavo\" />"
    echo "  <RegistryValue Root=\"HKCU\" Key=\"$key\\shell\\open\\command\" Type=\"string\" Value=\"$open\" />"
    echo "  <RegistryValue Root=\"HKCU\" Key=\"$classes\\.$ext\\OpenWithProgids\" Name=\"$progid\" Type=\"string\" Value=\"\" />"
    echo "  <RegistryValue Root=\"HKCU\" Key=\"$classes\\Applications\\listavo.exe\\SupportedTypes\" Name=\".$ext\" Type=\"string\" Value=\"\" />"
    echo "  <RegistryValue Root=\"HKCU\" Key=\"Software\\Listavo\\Capabilities\\FileAssociations\" Name=\".$ext\" Type=\"string\" Value=\"$progid\" />"
    echo '</Component>'
    # The type's default, only where no other program has one: the condition
    # is set after wixl, which writes none.
    echo "<Component Id=\"Default_$ext\" Guid=\"*\">"
    echo "  <RegistryValue Root=\"HKCU\" Key=\"$classes\\.$ext\" Type=\"string\" Value=\"$progid\" KeyPath=\"yes\" />"
    echo '</Component>'
  done
  echo '</DirectoryRef>'
  echo '<ComponentGroup Id="FileTypes">'
  echo '  <ComponentRef Id="Application" />'
  for row in "${types[@]}"; do
    ext=${row%%|*}
    echo "  <ComponentRef Id=\"Type_$ext\" /><ComponentRef Id=\"Default_$ext\" />"
  done
  echo '</ComponentGroup>'
  echo '</Fragment></Wix>'
} >"$work/file_types.wxs"
# The searches for each type's present owner, in the user's classes and the
# machine's. Properties live in the product itself, not in a fragment; only
# their AppSearch rows come from here, as wixl cannot search a key's default
# value: the RegLocator rows are added after the build.
{
  echo '<?xml version="1.0" encoding="utf-8"?>'
  echo '<Include>'
  for row in "${types[@]}"; do
    ext=${row%%|*}
    for scope in USER MACHINE; do
      echo "<Property Id=\"${scope}_OWNER_${ext^^}\"><RegistrySearch Id=\"owner_${scope,,}_$ext\" Root=\"HKCU\" Key=\"Software\\Classes\\.$ext\" Type=\"raw\" /></Property>"
    done
  done
  echo '</Include>'
} >"$work/type_owners.wxi"

# wixl looks for sources relative to the folder it runs in.
ln -s "$stage" "$work/stage"
cp "$icon" "$work/listavo.ico"
out=$(realpath "$out")
# A RegistrySearch without a value name only makes wixl complain.
(cd "$work" && wixl -a x64 -I . -D Version="$version" -D Stage=stage -D Icon=listavo.ico -o "$out" "$here/listavo.wxs" file_types.wxs) 2>&1 |
  { grep -v -e 'reg_locator_add: assertion .Name != NULL' -e '^$' >&2 || true; }
# A type's default is Listavo's only while nobody else's (or already ours),
# for the user or for the machine: the searches read the present ones before
# anything is written. Each scope is searched on its own, not through HKCR,
# which under wine lacks the user's classes.
for row in "${types[@]}"; do
  ext=${row%%|*}
  E=${ext^^}
  # HKCU as it is; HKLM in its 64-bit view (type 2 raw value, + 16).
  msibuild "$out" -q "INSERT INTO \`RegLocator\` (\`Signature_\`, \`Root\`, \`Key\`, \`Type\`) VALUES ('owner_user_$ext', 1, 'Software\\Classes\\.$ext', 2)"
  msibuild "$out" -q "INSERT INTO \`RegLocator\` (\`Signature_\`, \`Root\`, \`Key\`, \`Type\`) VALUES ('owner_machine_$ext', 2, 'Software\\Classes\\.$ext', 18)"
  condition="(NOT USER_OWNER_$E OR USER_OWNER_$E = \"Listavo.$ext\") AND (NOT MACHINE_OWNER_$E OR MACHINE_OWNER_$E = \"Listavo.$ext\")"
  msibuild "$out" -q "UPDATE \`Component\` SET \`Condition\` = '$condition' WHERE \`Component\` = 'Default_$ext'"
done
# A rebuild of the installed version replaces it too, rather than installing
# beside it: the upgrade row takes its maximum version inclusive (wixl has no
# AllowSameVersionUpgrades). The downgrade row already starts above it.
# Attributes is part of the row's key, so the row is replaced.
upgrade_code=$(msiinfo export "$out" Property | tr -d '\r' | awk -F'\t' '$1 == "UpgradeCode" {print $2}')
msibuild "$out" -q "DELETE FROM \`Upgrade\` WHERE \`ActionProperty\` = 'WIX_UPGRADE_DETECTED'"
msibuild "$out" -q "INSERT INTO \`Upgrade\` (\`UpgradeCode\`, \`VersionMax\`, \`Attributes\`, \`ActionProperty\`) VALUES ('$upgrade_code', '$version', 513, 'WIX_UPGRADE_DETECTED')"
