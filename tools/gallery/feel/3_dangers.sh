# Dangers: the roof's gaps and drones, the banner over the first trap, the first level's help.
both roof 1 dangers_roof 60
both roof 1 dangers_roof_drones 175 --input tests/data/scripts/roof_run.json
both street 972590 dangers_banner 45 --input tests/data/scripts/street_stand.json
both street 972590 dangers_help 150 --input tests/data/scripts/street_first_level.json
# The street's drones across the road, ten units ahead at the start.
both street 47 dangers_street_drones 230
# The level number at the start of levels whose first trap stands tall or spans the road (the pole before a
# high wall, the updraft's scaffold wall, the police car, a leaning wall), also on a phone on its side.
for seed in 5 14 456103 2; do
    both street "$seed" "dangers_banner_$seed" 45 --input tests/data/scripts/street_stand.json
    shot street "$seed" "dangers_banner_${seed}_844x390" 45 --size 844x390 --input tests/data/scripts/street_stand.json
done
# The HUD on its panel with the bar toward the goal, midway through the first level (the help gone).
both street 972590 dangers_hud_progress 400 --input tests/data/scripts/street_first_level.json
