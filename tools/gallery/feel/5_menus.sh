# Menus: the title's menu, the settings and the controls page.
both title 1 menus_title 90
both title 1 menus_settings 40 --input tests/data/scripts/gallery_settings.json
both title 1 menus_controls 60 --input tests/data/scripts/gallery_controls.json
