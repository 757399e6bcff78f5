# Dangers: the roof's gaps and drones, the banner over the first trap, the first level's help.
both roof 1 dangers_roof 60
both roof 1 dangers_roof_drones 175 --input tests/data/scripts/roof_run.json
both street 972590 dangers_banner 45 --input tests/data/scripts/street_stand.json
both street 972590 dangers_help 150 --input tests/data/scripts/street_first_level.json
