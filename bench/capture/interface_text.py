#!/usr/bin/env python3
"""A 3840x2160 screen of interface text, as headless Chromium draws it, for png_codecs: a menu
bar, a file tree, a table, prose and a source listing, set from this repository's own files with
the machine's fonts and anti-aliasing. What a screenshot of work mostly holds, where the
benchmark's desktop is mostly a photograph.

Usage: interface_text.py OUT.png"""

import html
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
WIDTH, HEIGHT = 3840, 2160


def page():
    readme = (ROOT / "README.md").read_text().split("\n\n")
    prose = "".join(f"<p>{html.escape(p)}</p>" for p in readme if not p.startswith("```"))
    sources = sorted((ROOT / "shell" / "core").glob("*.cpp"))
    tree = "".join(f"<li>{html.escape(s.name)}</li>" for s in sources) * 2
    listing = html.escape((ROOT / "shell" / "core" / "png.cpp").read_text())
    rows = "".join(
        f"<tr><td>{html.escape(s.name)}</td><td>{s.stat().st_size} bytes</td>"
        f"<td>{len(s.read_text().splitlines())} lines</td><td>C++ source</td></tr>"
        for s in sources)
    menu = "".join(f"<span>{m}</span>" for m in
                   ["File", "Edit", "View", "Selection", "Tools", "Window", "Help"])
    return f"""<!doctype html><html><head><meta charset="utf-8"><style>
body {{ margin: 0; width: {WIDTH}px; height: {HEIGHT}px; overflow: hidden; display: grid;
  grid-template: 40px 1fr 28px / 420px 1fr 1fr 1fr; font: 15px sans-serif; color: #222;
  background: #fafafa; }}
#menu {{ grid-column: 1 / 5; background: #ececec; border-bottom: 1px solid #ccc; padding: 10px; }}
#menu span {{ margin-right: 22px; }}
#tree {{ background: #f0f0f4; border-right: 1px solid #ccc; overflow: hidden; font-size: 14px; }}
#tree li {{ padding: 3px 0; }}
#table, #prose {{ padding: 12px 20px; overflow: hidden; }}
table {{ border-collapse: collapse; width: 100%; font-size: 13px; }}
td {{ border-bottom: 1px solid #ddd; padding: 4px 6px; }}
tr:nth-child(even) {{ background: #eef3fb; }}
#code {{ font: 13px monospace; background: #1e1f24; color: #d7dae0; padding: 12px; overflow: hidden;
  white-space: pre; }}
#status {{ grid-column: 1 / 5; background: #2d5fa8; color: white; padding: 5px 12px;
  font-size: 13px; }}
</style></head><body>
<div id="menu">{menu}</div>
<ul id="tree">{tree}</ul>
<div id="table"><table>{rows}{rows}{rows}</table></div>
<div id="prose">{prose}</div>
<div id="code">{listing}</div>
<div id="status">Ready. {len(sources)} files, UTF-8, LF, spaces: 2</div>
</body></html>"""


def main():
    out = Path(sys.argv[1]).resolve()
    with tempfile.TemporaryDirectory() as folder:
        source = Path(folder) / "screen.html"
        source.write_text(page())
        subprocess.run(["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                        f"--user-data-dir={folder}/profile", f"--window-size={WIDTH},{HEIGHT}",
                        f"--screenshot={out}", source.as_uri()],
                       check=True, capture_output=True, timeout=120)


if __name__ == "__main__":
    main()
