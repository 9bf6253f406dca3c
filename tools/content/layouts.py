"""The scenes, as data: edit a scene here and rerun `python3 tools/make_levels.py`.

`SCENES` is the build list, in build-index order (scene 0 first). Each scene is a dict with:

  file      the scene file's name under assets/scenes/ (no extension)
  name      the scene's display name
  seed      seeds this scene's random placement (grass tufts, props placed by count)
  bots      how many bots the scene places (at most 28; the names resource must have enough names)
  grass     how many grass tufts are scattered over the free ground
  spawns    the player's spawn points, (x, z); the first is used on level 0
  props     how many of each prop to scatter at random free spots, {"Crate": 6, ...} by the names
            of tools/content/props.py (placed in the order written)
  routes    pedestrian routes, ((x, z) start, (x, z) end)

Optional keys (defaults in DEFAULTS below):

  ground    the floor's colour
  world_extras  the muddy patch, the pond and the floating gems (tools/content/world_extras.py)

Any other key is free for the modules that build content from it (for example a scenery module
reading "tall" or a HUD module reading "sky"): give it a default in DEFAULTS so that every scene
has it, and read it with layout["key"].

The map is the square -24..24 on x and z (objects.MAP_HALF), walled on its four sides.
"""

DEFAULTS = {
    "ground": "#8bc34a",
    "world_extras": True,
}

SCENES = [
    # Each scene has every prop code, the cheap ones often, the level-gated ones a few times.
    # Bushes and benches are worth as much as grass and a pedestrian, three times that for a bot,
    # so there are few of them: a bot must not outgrow the player at once.
    dict(file="Level0", name="Level 0", seed=11, bots=6, grass=160,
         spawns=[(0, -6), (-8, 8), (8, 8), (0, 12)],
         props={"Bush": 2, "Crate": 6, "Bench": 1, "Mailbox": 3, "Hydrant": 3, "Kiosk": 2, "Barrel": 3, "Car": 2,
                "Tree": 3, "Van": 1, "House": 1},
         routes=[((-18, -18), (-18, 10)), ((18, -16), (4, -16)), ((-6, 18), (16, 18))]),
    dict(file="Level1", name="Level 1", seed=23, bots=10, grass=160,
         spawns=[(0, -6), (-8, 8), (8, 8), (0, 12)],
         props={"Bush": 2, "Crate": 6, "Bench": 1, "Mailbox": 3, "Hydrant": 3, "Kiosk": 2, "Barrel": 4, "Car": 2,
                "Tree": 4, "Van": 2, "House": 1},
         routes=[((-20, -14), (-20, 16)), ((20, -20), (20, 6)), ((-10, 20), (12, 20)), ((-14, -20), (10, -20))]),
]


def scenes():
    """Every scene's layout with the defaults filled in."""
    return [dict(DEFAULTS, **s) for s in SCENES]
