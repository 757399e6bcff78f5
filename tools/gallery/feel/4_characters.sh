# Characters: the player at the start, the thug, the police robot, the playground's enemy (scripted input, so
# that every frame takes 1/60 s and a shot shows the same moment on every build).
both street 972590 characters_player 240 --input tests/data/scripts/street_stand.json
both street 1 characters_thug 230 --input tests/data/scripts/street_stand.json
both street 456103 characters_robot 40 --input tests/data/scripts/street_stand.json
both playground 1 characters_enemy 250 --input tests/data/scripts/playground_stomp.json
# The player turned round toward the camera, its face to the player; the thug up close.
both street 972590 characters_face 200 --input tests/data/scripts/gallery_face.json
both street 1 characters_thug_near 205 --input tests/data/scripts/gallery_thug.json
