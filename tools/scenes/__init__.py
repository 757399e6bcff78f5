"""The generators of the checked-in scenes and prefabs: python3 -m tools.scenes [ASSETS_DIR], from the
repository's root, writes every one of them into assets/, or into ASSETS_DIR (the same layout) when one is
given. The files are data written from code: change the code, run it, and check in what it writes.

  writer.py  the one writer: objects, their ids, prefab instances and overrides, and the JSON
  ui.py      the level UI prefab the street and the roof share (prefabs/ui/level_ui.json)
  parts.py   the parts the traps and the roof repeat: food, coin, pole (prefabs/street/parts/)
  street.py  the street (scenes/street.json), its house fronts and its trap prefabs (prefabs/street/)
  roof.py    the roof level (scenes/roof.json)
  title.py   the title scene (scenes/title.json)
"""
