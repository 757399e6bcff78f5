# The look: the title and its logo, the street's road, pavement and house fronts, the canal's water, the roofs,
# and a brick wall across the road (the pole before the high wall).
both title 1 look_title 90
both street 972590 look_street 240 --input tests/data/scripts/street_stand.json
both street 39 look_water 230
both roof 1 look_roof 300 --input tests/data/scripts/roof_run.json
both street 5 look_wall 230
