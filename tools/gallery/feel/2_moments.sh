# The big moments. The first level won (the goal at frame 673 of the scripted run): the win panel with its
# summary and confetti a moment later, then the interstitial that comes over it a second after the win.
both street 972590 moments_win 700 --input tests/data/scripts/street_first_level.json
both street 972590 moments_win_later 760 --input tests/data/scripts/street_first_level.json
# Caught by the police robot round the parked car (the game-over panel at frame 272): Retry and Title, then
# the interstitial over them.
both street 456103 moments_caught 300 --input tests/data/scripts/street_police.json
both street 456103 moments_caught_later 345 --input tests/data/scripts/street_police.json
