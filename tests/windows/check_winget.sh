#!/usr/bin/env bash
# Fills the winget manifest from the built MSI and reads it back as winget
# would: three YAML documents of one package and version, the version, codes
# and file types of the MSI, its SHA-256, the address given and nothing left
# to fill; an address winget would refuse is refused.
# Usage: check_winget.sh LISTAVO.msi
set -euo pipefail
msi=$(realpath "$1")
root=$(cd "$(dirname "$0")/../.." && pwd)
fill=$root/packaging/winget/fill.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
# An address of a test only: it never leaves this folder.
url="https://downloads.example.test/v1&2/listavo%20x64.msi"
"$fill" "$msi" "$url" "$work/out" >/dev/null
python3 - "$work/out" "$msi" "$url" <<'PY' || status=1
import hashlib, subprocess, sys, pathlib, yaml
out, msi, url = pathlib.Path(sys.argv[1]), sys.argv[2], sys.argv[3]
props = dict(l.split("\t", 1) for l in subprocess.run(["msiinfo", "export", msi, "Property"], capture_output=True,
             text=True, check=True).stdout.splitlines()[3:])
docs = {p.name: yaml.safe_load(p.read_text()) for p in out.glob("*.yaml")}
errors = []
def want(cond, what):
    if not cond: errors.append(what)
want(sorted(docs) == ["Listavo.Listavo.installer.yaml", "Listavo.Listavo.locale.en-US.yaml", "Listavo.Listavo.yaml"],
     f"files {sorted(docs)}")
for name, d in docs.items():
    want(d["PackageIdentifier"] == "Listavo.Listavo", f"{name}: identifier")
    want(d["PackageVersion"] == props["ProductVersion"], f"{name}: version {d['PackageVersion']!r}")
    want(d["ManifestVersion"] == "1.6.0", f"{name}: manifest version")
    want("@" not in (out / name).read_text(), f"{name}: a placeholder is left")
types = {d["ManifestType"] for d in docs.values()}
want(types == {"version", "installer", "defaultLocale"}, f"manifest types {types}")
inst = docs.get("Listavo.Listavo.installer.yaml", {})
[i] = inst.get("Installers", [{}])
want(i.get("InstallerUrl") == url, f"address {i.get('InstallerUrl')!r}")
want(i.get("InstallerSha256") == hashlib.sha256(open(msi, "rb").read()).hexdigest().upper(), "SHA-256")
want(i.get("Architecture") == "x64" and inst.get("Scope") == "user", "architecture or scope")
want(inst.get("ProductCode") == props["ProductCode"], "product code")
want(inst["AppsAndFeaturesEntries"][0]["UpgradeCode"] == props["UpgradeCode"], "upgrade code")
want(sorted(inst.get("FileExtensions", [])) == sorted(["prg", "d64", "d71", "d81", "t64", "p00"]),
     f"file types {inst.get('FileExtensions')}")
want(docs["Listavo.Listavo.locale.en-US.yaml"]["License"] == "MIT", "licence")
for e in errors: print("FAIL winget manifest:", e, file=sys.stderr)
sys.exit(1 if errors else 0)
PY
for bad in "http://downloads.example.test/listavo.msi" "https://downloads.example.test/listavo.zip" ""; do
  if "$fill" "$msi" "$bad" "$work/bad" 2>/dev/null; then
    echo "FAIL winget manifest: the address '$bad' was taken" >&2
    status=1
  fi
done
[ ! -e "$work/bad" ] || { echo "FAIL winget manifest: a refused address still wrote files" >&2; status=1; }
[ "$status" = 0 ] && echo "winget manifest: filled from the MSI and read back"
exit "$status"
