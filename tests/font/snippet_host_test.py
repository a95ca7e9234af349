#!/usr/bin/python3
"""Pastes a Listavo snippet into a plain and into a hostile host page, renders
both in headless Chromium and checks that the host's style sheet changes
nothing inside the snippet and that the snippet's changes nothing outside it.

    snippet_host_test.py LISTAVO-CLI PROGRAM.prg CHROMIUM

Inside: every line's and every span's box relative to the snippet, its
colour, background, decoration and font. Outside: the host's own pre, span
and link keep the host's look. Exits 77 (skipped) only when Chromium cannot
run at all.
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

CLI, PROGRAM, CHROMIUM = sys.argv[1:4]
SKIP = 77

# What careless or hostile blogs and themes do to bare elements, every rule
# marked important.
HOSTILE_CSS = """
* { font-family: serif !important; letter-spacing: 3px !important; line-height: 2 !important;
    box-sizing: border-box !important; word-spacing: 9px !important; }
body { color: red !important; background: black !important; text-align: center !important;
       font-size: 30px !important; }
div { padding: 13px !important; margin: 7px !important; border: 3px solid blue !important;
      display: flex !important; }
pre { white-space: nowrap !important; background: yellow !important; margin: 1em !important;
      padding: 9px !important; font: italic bold 20px serif !important; text-indent: 40px !important;
      border: 1px solid green !important; }
a { color: magenta !important; text-decoration: line-through !important; font-size: 50px !important;
    padding: 4px !important; }
span { color: orange !important; font-size: 9px !important; display: inline-block !important;
       margin: 3px !important; text-transform: lowercase !important; }
a.goto, span.keyword, .string, .rem, .linenum { color: cyan !important; background: purple !important; }
style { display: block !important; }
"""

# Host elements that carry the snippet's class names: the snippet must leave them alone.
HOST_ELEMENTS = '<pre id="host-pre">host</pre><p><span class="keyword" id="host-span">host</span> ' \
                '<a class="goto" id="host-a" href="#x">host</a></p>'

MEASURE = """
<pre id="result"></pre>
<script>
document.fonts.ready.then(() => {
  const root = document.querySelector('.listavo-snippet');
  const origin = root.getBoundingClientRect();
  const look = (e) => {
    const s = getComputedStyle(e), r = e.getBoundingClientRect();
    if (s.display === 'none') return ['hidden', e.tagName];
    // A block is as wide as the host's column makes it; its rows and text are not.
    const width = s.display === 'block' ? 'block' : Math.round(r.width);
    return [Math.round(r.left - origin.left), Math.round(r.top - origin.top), width,
            Math.round(r.height), s.color, s.backgroundColor, s.textDecorationLine, s.fontFamily, s.fontSize,
            s.letterSpacing, s.whiteSpace, s.display, s.textTransform];
  };
  const inside = [...root.querySelectorAll('pre, span, a, style')].map(look);
  inside.push(look(root));
  const host = ['host-pre', 'host-span', 'host-a'].map((id) => {
    const s = getComputedStyle(document.getElementById(id));
    return [s.color, s.fontFamily, s.backgroundColor];
  });
  // A line's text, for its width in cells.
  const pre = root.querySelector('pre');
  const range = document.createRange();
  range.selectNodeContents(pre);
  const firstLine = [pre.textContent.length, range.getBoundingClientRect().width];
  document.getElementById('result').textContent =
      'RESULT' + JSON.stringify({inside, host, firstLine, fontLoaded: document.fonts.check('16px "Listavo PETSCII Snippet"')}) + 'END';
});
</script>
"""


def host_page(snippet, hostile):
    style = f'<style type="text/css">{HOSTILE_CSS}</style>' if hostile else ""
    return (f"<!DOCTYPE html><html><head><meta charset=\"utf-8\">{style}</head><body>"
            f"{HOST_ELEMENTS}<div class=\"post\">{snippet}</div>{MEASURE}</body></html>")


def measure(page):
    profile = tempfile.mkdtemp(prefix="listavo-chromium-")
    try:
        cmd = [CHROMIUM, "--no-sandbox", "--headless", "--disable-gpu", "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync",
               f"--user-data-dir={profile}", "--force-device-scale-factor=1", "--window-size=1400,900",
               "--virtual-time-budget=5000", "--dump-dom", "file://" + page]
        run = subprocess.run(cmd, capture_output=True, text=True, timeout=120)
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    found = re.search(r"RESULT(.*?)END", run.stdout, re.S)
    if not found:
        if run.returncode != 0:
            print(f"SKIP: Chromium did not run (exit {run.returncode}):\n{run.stderr[-2000:]}")
            sys.exit(SKIP)
        raise SystemExit(f"{page}: the measuring script gave no result")
    return json.loads(found.group(1).replace("&quot;", '"').replace("&amp;", "&"))


def main():
    if not CHROMIUM or not os.path.exists(CHROMIUM):
        print("SKIP: no chromium executable")
        sys.exit(SKIP)
    workdir = tempfile.mkdtemp(prefix="listavo-snippet-test-")
    failures = 0
    try:
        for options in (["--no-single-file"], ["--single-file", "--no-double-size", "--no-indented"]):
            out = os.path.join(workdir, "-".join(options).strip("-"))
            os.makedirs(out)
            snippet_file = os.path.join(out, "snippet.html")
            run = subprocess.run([CLI, "--snippet", *options, "-o", snippet_file, PROGRAM],
                                 capture_output=True, text=True)
            if run.returncode != 0:
                raise SystemExit(f"listavo-cli failed: {run.stderr}")
            with open(snippet_file, encoding="utf-8") as f:
                snippet = f.read()
            results = {}
            for hostile in (False, True):
                page = os.path.join(out, "hostile.html" if hostile else "plain.html")
                with open(page, "w", encoding="utf-8") as f:
                    f.write(host_page(snippet, hostile))
                results[hostile] = measure(page)
            plain, hostile = results[False], results[True]
            label = " ".join(options)
            cell = 16 if "--no-double-size" not in options else 8
            checks = [
                ("the font loads", plain["fontLoaded"] and hostile["fontLoaded"]),
                ("a cell is the font's size",
                 abs(plain["firstLine"][1] - plain["firstLine"][0] * cell) < 0.5),
                ("the hostile host changes nothing inside", plain["inside"] == hostile["inside"]),
                ("the snippet does not colour the host's elements",
                 plain["host"][1][0] == "rgb(0, 0, 0)" and hostile["host"][1][0] == "rgb(0, 255, 255)"),
                ("the snippet's font stays inside it", "Listavo" not in plain["host"][0][1]),
            ]
            for what, ok in checks:
                print(f"{label}: {what}: {'ok' if ok else 'FAILED'}")
                failures += not ok
            if plain["inside"] != hostile["inside"]:
                for a, b in zip(plain["inside"], hostile["inside"]):
                    if a != b:
                        print(f"  plain {a}\n  hostile {b}")
                        break
    finally:
        if failures:
            print(f"pages kept in {workdir}")
        else:
            shutil.rmtree(workdir, ignore_errors=True)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
