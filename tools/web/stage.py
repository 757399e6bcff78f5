#!/usr/bin/env python3
"""Lays out the browser build as a static site that any web server can serve from any folder.

    tools/web/stage.py --module-dir DIR --module NAME --out SITE

Copies the module (NAME.js, NAME.wasm and NAME.data when there is one) from DIR, the page shell from web/
(index.html, manifest.webmanifest, sw.js) and draws the icons. The build hash, over every file's name and
bytes, names the service worker's cache, and the service worker lists every file, so an installed game
keeps exactly this build offline and fetches the next build whole.
"""

import argparse
import hashlib
import json
import shutil
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
SHELL = ROOT / "web"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--module-dir", type=Path, required=True)
    parser.add_argument("--module", required=True, help="base name of the module's .js and .wasm files")
    parser.add_argument("--out", type=Path, required=True)
    args = parser.parse_args()

    module_files = [f"{args.module}.js", f"{args.module}.wasm"]
    for name in module_files:
        if not (args.module_dir / name).is_file():
            sys.exit(f"stage.py: {args.module_dir / name} is missing: build the module first")
    if (args.module_dir / f"{args.module}.data").is_file():
        module_files.append(f"{args.module}.data")

    # A fresh folder in place of the old one, so nothing from an earlier build stays behind.
    out = args.out
    staging = out.with_name(out.name + ".staging")
    shutil.rmtree(staging, ignore_errors=True)
    staging.mkdir(parents=True)
    for name in module_files:
        shutil.copy2(args.module_dir / name, staging / name)
    page = (SHELL / "index.html").read_text(encoding="utf-8")
    (staging / "index.html").write_text(page.replace("@MODULE@", args.module), encoding="utf-8")
    shutil.copy2(SHELL / "manifest.webmanifest", staging / "manifest.webmanifest")
    subprocess.run([sys.executable, str(ROOT / "tools/web/make_icons.py"), str(staging / "icons")], check=True)

    files = sorted(p.relative_to(staging).as_posix() for p in staging.rglob("*") if p.is_file())
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode() + b"\0" + (staging / name).read_bytes() + b"\0")
    build = digest.hexdigest()[:16]
    worker = (SHELL / "sw.js").read_text(encoding="utf-8")
    worker = worker.replace("@BUILD@", build).replace("@FILES@", json.dumps(["./"] + files))
    (staging / "sw.js").write_text(worker, encoding="utf-8")

    shutil.rmtree(out, ignore_errors=True)
    staging.rename(out)
    print(f"stage.py: {out} holds build {build} ({len(files) + 1} files)")


if __name__ == "__main__":
    main()
