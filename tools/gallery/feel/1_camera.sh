# The camera: the street's first level jumping its barrier, the playground's stomp, the title's camera path.
both street 972590 camera_jump 200 --input tests/data/scripts/street_first_level.json
both playground 1 camera_playground 285 --input tests/data/scripts/playground_stomp.json
both title 1 camera_title_a 240
both title 1 camera_title_b 480
