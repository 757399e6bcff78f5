# Menus: the title's menu, the settings and the controls page (the actions with their key, controller button
# and touch control), the mouse over a button (it takes the focus), and a scene change fading: Play on the
# title darkening the screen, then the street brightening after the load. The hover scripts use the mouse's
# "hover" phase, which older builds refuse: their "before" is the same frame taken without --input.
both title 1 menus_title 90
both title 1 menus_settings 40 --input tests/data/scripts/gallery_settings.json
both title 1 menus_controls 60 --input tests/data/scripts/gallery_controls.json
shot title 1 menus_title_hover_1280x720 30 --input tests/data/scripts/gallery_title_hover.json
shot title 1 menus_title_hover_390x844 30 --size 390x844 --input tests/data/scripts/gallery_title_hover_390x844.json
both title 1 menus_fade_out 15 --input tests/data/scripts/gallery_play_fade.json
both title 1 menus_fade_in 36 --input tests/data/scripts/gallery_play_fade.json
