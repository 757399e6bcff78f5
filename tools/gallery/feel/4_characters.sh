# Characters: the player at the start, the thug, the police robot, the playground's enemy.
both street 972590 characters_player 240 --input tests/data/scripts/street_stand.json
both street 1 characters_thug 230
both street 456103 characters_robot 40
both playground 1 characters_enemy 250 --input tests/data/scripts/playground_stomp.json
