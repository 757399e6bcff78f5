# The look: the title, the street's surfaces, the canal's water, the roofs.
both title 1 look_title 90
both street 972590 look_street 240 --input tests/data/scripts/street_stand.json
both street 39 look_water 230
both roof 1 look_roof 300 --input tests/data/scripts/roof_run.json
