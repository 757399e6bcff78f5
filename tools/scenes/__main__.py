"""python3 -m tools.scenes [ASSETS_DIR]: writes every generated scene and prefab (see __init__.py)."""
import os
import sys

from . import parts, roof, street, title, ui

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")


def main(args):
    if len(args) > 1:
        sys.exit("usage: python3 -m tools.scenes [ASSETS_DIR]")
    assets = args[0] if args else ASSETS
    for generator in (ui, parts, street, roof, title):
        generator.write(assets)


if __name__ == "__main__":
    main(sys.argv[1:])
