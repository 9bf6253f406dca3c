"""The scenes, as data: edit a scene here and rerun `python3 tools/make_levels.py`.

`SCENES` is the build list, in build-index order (scene 0 first); difficulty rises along it
(docs/balance.md has the measured win rates and the commands). The map is the square -24..24
on x and z, walled on its four sides; +z is "up" on the screen at the heading 0.

Each scene is a dict with:

  file, name    the scene file under assets/scenes/ (no extension) and its display name
  seed          seeds this scene's random placement (grass, scattered props, outfits)
  bots          how many bots the scene places (at most 28; the names resource has enough)
  botFactor     the factor on every gain of a bot (the game's default is 3)
  botRing       the bots start on a ring round the centre, this share of the half-width out
  botRingTurn   degrees by which the ring's first bot is turned from +x
  botLevels     the levels the first bots start at (a bully that starts ahead); the rest start at 0
  spawns        the player's spawn points, (x, z); the first is used on level 0
  grass         grass tufts scattered over the free ground
  grassNearSpawn  tufts within reach of every spawn point (something to eat from any start)
  fields        grass fields: (x, z, radius, tufts)
  place         props placed by hand: (name, x, z, degrees[, colour])
  props         props scattered at random free spots: {"Crate": 6, ...} by the names of
                tools/content/props.py
  paints        colours the scattered cars, vans, kiosks and houses are painted in
  routes        pedestrian routes, ((x, z) start, (x, z) end), along x or along z; a footpath
                is drawn under each and props keep off it
  ground, walls, paving   colours: the floor, the walls at the map's edge, the footpaths
  wallHeight    how high the walls stand
  surfaces      ground drawn over the floor: (kind, colour, x0, z0, x1, z1), kind "road"
                (with a dashed centre line) or any other word for a plain surface
  outside       ground beyond the walls: (colour, x0, z0, x1, z1)
  decor         untouchable decor, best beyond the walls: (kind, x, z[, degrees[, colour]]),
                the kinds of tools/content/decor.py

  world_extras  the muddy patch, the pond and the floating gems (tools/content/world_extras.py)

Optional keys have their defaults in DEFAULTS. Any other key is free for the modules that
build content from it (a scenery module reading "tall", a HUD module reading "sky"): give it
a default in DEFAULTS so that every scene has it, and read it with layout["key"].
"""

DEFAULTS = {
    "botFactor": 3,
    "botRing": 0.6,
    "botRingTurn": 0,
    "botLevels": [],
    "grassNearSpawn": 6,
    "fields": [],
    "place": [],
    "paints": ["#e63946", "#457b9d", "#2a9d8f", "#f4a261", "#8d99ae", "#ffb703"],
    "ground": "#7cc45a",
    "walls": "#b0bec5",
    "paving": "#d9c8a0",
    "wallHeight": 2.0,
    "surfaces": [],
    "outside": [],
    "decor": [],
    "world_extras": True,
}

# The ground beyond the walls on all four sides, in one colour.
def _around(colour, reach=40):
    return [(colour, -reach, 24, reach, reach), (colour, -reach, -reach, reach, -24),
            (colour, 24, -24, reach, 24), (colour, -reach, -24, -24, 24)]


SCENES = [
    # Difficulty rises along the list (docs/balance.md): more bots, a larger factor on their
    # gains, and from the town square on one bully that starts a level ahead.
    # A park: lawns, gravel paths, trees and bushes, an ice-cream kiosk; few bots, who gain
    # no more than the player.
    dict(file="Level0", name="Park", seed=11, bots=5, botFactor=1, grass=110,
         spawns=[(0, -6), (-12, 6), (12, 6), (0, 14)],
         fields=[(-8, -12, 4, 18), (9, -10, 3.5, 14), (-14, 14, 3.5, 12), (12, 16, 3.5, 12)],
         place=[("House", 15, -15, 180, "#fefae0"), ("Kiosk", -3, 4, 0, "#ffafcc"), ("Kiosk", 5, 4, 0, "#a2d2ff"),
                ("Bench", -8, 0, 90), ("Tree", -20, -4, 0), ("Tree", -20, 4, 0), ("Tree", 20, 0, 0)],
         props={"Bush": 2, "Crate": 5, "Mailbox": 3, "Hydrant": 2, "Barrel": 3, "Car": 2, "Tree": 4, "Van": 1},
         routes=[((-18, -18), (-18, 10)), ((18, -6), (18, 16)), ((-6, 19), (14, 19)), ((-4, -20), (10, -20))],
         ground="#7cc45a", walls="#2f7d32", wallHeight=1.6, paving="#e3d5b0",
         surfaces=[("sand", "#eddcb0", -4, -2, 6, 8), ("beds", "#c9577a", -22, -22, -19, -19),
                   ("beds", "#c9577a", 19, 19, 22, 22)],
         outside=_around("#5a9e43"),
         decor=[("Lamp", -26, -10), ("Lamp", -26, 10), ("Lamp", 26, -10, 180), ("Lamp", 26, 10, 180),
                ("Pine", -28, 0), ("Pine", 28, -20), ("Pine", 0, 28), ("Pine", -18, 28), ("Pine", 18, -28)]),

    # A town square: paving, a road on two sides with parked cars, houses in a row.
    dict(file="Level1", name="Town Square", seed=23, bots=8, botFactor=1.25, botLevels=[1], grass=120,
         spawns=[(0, -6), (-10, 10), (10, 10), (-12, -12), (6, -16)],
         fields=[(-6, 4, 3, 12), (8, 2, 3, 12)],
         place=[("House", -18, 18, 0, "#e9c46a"), ("House", -11, 18, 0, "#f4a261"), ("House", 18, 18, 90, "#a8dadc"),
                ("Car", 19, -4, 90, "#457b9d"), ("Car", 19, 4, 90, "#e63946"), ("Car", -4, -21, 0, "#2a9d8f"),
                ("Kiosk", 0, 4, 0, "#e76f51"), ("Hydrant", 15, 10, 0), ("Mailbox", -14, 12, 0)],
         props={"Bush": 2, "Crate": 6, "Bench": 2, "Mailbox": 2, "Hydrant": 2, "Kiosk": 1, "Barrel": 4, "Car": 1,
                "Tree": 4, "Van": 2},
         routes=[((-21, -14), (-21, 12)), ((-10, 12), (12, 12)), ((14, -13), (14, 8)), ((-14, -17), (10, -17))],
         ground="#cbbfae", walls="#9c6644", wallHeight=1.8, paving="#e8e0d0",
         surfaces=[("road", "#55585f", 16, -24, 23, 24), ("road", "#55585f", -24, -24, 16, -19),
                   ("plaza", "#b8a99a", -8, -4, 10, 10)],
         outside=_around("#8d8f94"),
         decor=[("Lamp", -26, -16), ("Lamp", -26, 0), ("Lamp", -26, 16), ("Lamp", 26, -12, 180), ("Lamp", 26, 12, 180)]),

    # A harbour: concrete quays, wooden piers, the sea beyond the north wall with boats.
    dict(file="Level2", name="Harbour", seed=37, bots=12, botFactor=1.5, botLevels=[1], grass=130,
         spawns=[(0, -8), (-14, 10), (14, 10), (-16, -14), (16, -14)],
         fields=[(-10, -4, 3, 12), (10, -4, 3, 12), (0, 12, 3, 10)],
         place=[("House", -17, -18, 0, "#8d99ae"), ("House", 17, -18, 0, "#6d8ea0"), ("Van", -4, 21, 0, "#f1faee"),
                ("Van", 8, 20, 0, "#ffb703")],
         props={"Bush": 1, "Crate": 9, "Bench": 2, "Mailbox": 2, "Hydrant": 3, "Kiosk": 2, "Barrel": 8, "Car": 2,
                "Tree": 2, "Van": 1},
         routes=[((-21, -10), (-21, 16)), ((21, -10), (21, 14)), ((-12, 17), (0, 17)), ((-8, -21), (8, -21)),
                 ((4, -12), (4, 6))],
         ground="#aeb6bd", walls="#6c757d", wallHeight=1.2, paving="#c8ced3",
         surfaces=[("pier", "#a47148", -20, 19, -10, 24), ("pier", "#a47148", 10, 19, 20, 24),
                   ("quay", "#e9c46a", -24, 22.8, 24, 24)],
         outside=[("#2a6f97", -60, 24, 60, 70), ("#8d99a6", -40, -40, 40, -24), ("#8d99a6", 24, -24, 40, 24),
                  ("#8d99a6", -40, -24, -24, 24)],
         decor=[("Boat", -14, 29, 0, "#1d3557"), ("Boat", 3, 31, 180, "#e63946"), ("Boat", 16, 28, 0, "#2a9d8f"),
                ("Boat", 30, 34, 90, "#f4a261"), ("Lamp", 26, 0, 180), ("Lamp", -26, 0)]),

    # A building site: dirt and sand, a gravel road, stacks of crates and barrels.
    dict(file="Level3", name="Building Site", seed=41, bots=18, botFactor=2.5, grass=130,
         spawns=[(0, -8), (-16, 12), (16, 12), (-16, -16), (16, -14), (0, 16)],
         fields=[(-6, 0, 3, 12), (8, 0, 3, 12)],
         place=[("House", -16, 17, 0, "#b0b7bd"), ("House", 16, 17, 0, "#b0b7bd"), ("Van", -2, 19, 0, "#ffb703"),
                ("Kiosk", 18, -20, 0, "#f1faee")],
         props={"Bush": 1, "Crate": 10, "Bench": 1, "Mailbox": 2, "Hydrant": 2, "Kiosk": 1, "Barrel": 9, "Car": 2,
                "Tree": 2, "Van": 2},
         routes=[((-21, -16), (-21, 12)), ((21, -10), (21, 12)), ((-10, -21), (12, -21)), ((-8, 9), (8, 9))],
         ground="#c2a878", walls="#ff8f00", wallHeight=1.4, paving="#d8cbb0",
         surfaces=[("road", "#7c7368", -3, -24, 3, 14), ("sand", "#e6cc8f", -16, -8, -8, 2), ("sand", "#e6cc8f", 10, -16, 18, -8)],
         outside=_around("#a68a64"),
         decor=[("TrafficCone", -26, -20), ("TrafficCone", -26, -12), ("TrafficCone", -26, -4), ("TrafficCone", -26, 4),
                ("TrafficCone", 26, -16), ("TrafficCone", 26, 0), ("TrafficCone", 26, 16), ("Bricks", 28, 8),
                ("Bricks", -28, 14), ("Bricks", 10, 28)]),

    # A winter village: snow, icy lanes, a road through the middle, pines and snowmen beyond.
    dict(file="Level4", name="Winter Village", seed=53, bots=23, botFactor=2.75, grass=140,
         spawns=[(0, -10), (-16, 12), (16, 12), (-16, -16), (10, -15), (0, 18)],
         fields=[(-10, 0, 3, 12), (10, 0, 3, 12)],
         place=[("House", -17, 17, 0, "#c1121f"), ("House", -9, 18, 0, "#669bbc"), ("House", 17, 17, 90, "#fdf0d5"),
                ("House", 17, -18, 180, "#c1121f")],
         props={"Bush": 2, "Crate": 6, "Bench": 2, "Mailbox": 2, "Hydrant": 2, "Kiosk": 1, "Barrel": 5, "Car": 2,
                "Tree": 4, "Van": 2},
         routes=[((-21, -14), (-21, 10)), ((21, -10), (21, 10)), ((-12, -21), (10, -21)), ((-8, 12), (10, 12))],
         ground="#eef4f8", walls="#d9e4ec", wallHeight=1.4, paving="#cfe0ea",
         surfaces=[("road", "#8d99a6", -24, -4, 24, 2), ("ice", "#d4ecf7", 4, -16, 12, -8)],
         outside=_around("#f7fbfd"),
         decor=[("Pine", -27, -18), ("Pine", -28, -4), ("Pine", -27, 10), ("Pine", 27, -14), ("Pine", 28, 6),
                ("Pine", -10, 28), ("Pine", 12, 28), ("Pine", 0, -28), ("Snowman", -26, 20), ("Snowman", 26, -24)]),

    # A night market: dark paving, rows of stalls, lanterns round the walls; the most bots.
    dict(file="Level5", name="Night Market", seed=67, bots=28, botFactor=2.85, grass=150,
         spawns=[(0, -10), (-16, 14), (16, 14), (-18, -16), (18, -16), (0, 18)],
         fields=[(-10, 2, 3, 12), (10, 2, 3, 12)],
         place=[("Kiosk", -10, -5, 0, "#ff006e"), ("Kiosk", -5, -5, 0, "#8338ec"), ("Kiosk", 5, -5, 0, "#3a86ff"),
                ("Kiosk", 10, -5, 0, "#fb5607"), ("House", -17, 18, 0, "#6d597a"), ("House", 17, 18, 0, "#355070")],
         props={"Bush": 1, "Crate": 10, "Bench": 2, "Mailbox": 2, "Hydrant": 2, "Kiosk": 2, "Barrel": 8, "Car": 2,
                "Tree": 3, "Van": 2},
         routes=[((-21, -16), (-21, 12)), ((21, -16), (21, 12)), ((-12, -21), (12, -21)), ((-10, 12), (10, 12))],
         ground="#3b3a4a", walls="#22223b", wallHeight=1.6, paving="#5c5a74",
         surfaces=[("aisle", "#4a4e69", -16, -10, 16, -2), ("aisle", "#4a4e69", -3, -20, 3, 10)],
         outside=_around("#1f1d2b"),
         decor=[("Lantern", -26, -18, 0, "#ffbe0b"), ("Lantern", -26, -6, 0, "#ff006e"), ("Lantern", -26, 6, 0, "#3a86ff"),
                ("Lantern", -26, 18, 0, "#ffbe0b"), ("Lantern", 26, -18, 0, "#8338ec"), ("Lantern", 26, -6, 0, "#ffbe0b"),
                ("Lantern", 26, 6, 0, "#fb5607"), ("Lantern", 26, 18, 0, "#ff006e"), ("Lantern", -8, 26, 0, "#ffbe0b"),
                ("Lantern", 8, 26, 0, "#3a86ff")]),
]


def scenes():
    """Every scene's layout with the defaults filled in."""
    return [dict(DEFAULTS, **s) for s in SCENES]
