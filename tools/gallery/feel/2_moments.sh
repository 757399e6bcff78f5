# The big moments: the first level won (the goal at frame 673 of the scripted run), a moment later.
both street 972590 moments_win 700 --input tests/data/scripts/street_first_level.json
both street 972590 moments_win_later 760 --input tests/data/scripts/street_first_level.json
