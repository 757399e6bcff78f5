# The camera: the street's first level jumping its barrier (taking off, and at the top of the jump, where the
# horizon holds), crawling out from under the roadworks board (the board fades), the top of a jump over the
# roof's first gap, the playground's stomp, and the title's turning view (a quarter turn in, where the old
# arm reached through the houses).
both street 972590 camera_jump 200 --input tests/data/scripts/street_first_level.json
both street 972590 camera_jump_top 219 --input tests/data/scripts/street_first_level.json
both street 972590 camera_crawl 470 --input tests/data/scripts/street_first_level.json
both street 972590 camera_crawl_out 495 --input tests/data/scripts/street_first_level.json
both roof 1 camera_roof_gap 108 --input tests/data/scripts/roof_run.json
both playground 1 camera_playground 285 --input tests/data/scripts/playground_stomp.json
both title 1 camera_title_a 240 --input tests/data/scripts/gallery_title_wait.json
both title 1 camera_title_b 480 --input tests/data/scripts/gallery_title_wait.json
both title 1 camera_title_c 1350 --input tests/data/scripts/gallery_title_wait.json
