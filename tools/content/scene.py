"""Assembles one scene file from its layout (tools/content/layouts.py).

The root objects, in order: Managers, Main Camera, Environment (floor, walls, ground surfaces,
decor, props, grass, route ends, pedestrians, spawn points, extra scenery, bots: everything
that turns with the map), Player, Pools, Canvas. To add root objects, append them in `build_scene` below; to add
objects inside the map, see tools/content/scenery.py; to change the HUD, tools/content/hud.py.
"""
import math
import random

from . import celebration, decor, hud, pedestrians, props, scenery
from .objects import MAP_HALF, box, call, comp, mesh_renderer, obj, placed
from .output import flag_names

PALETTE = ["#e84a5f", "#ff9a3c", "#f9d923", "#36ae7c", "#187498", "#6a4c93", "#ff6fb5", "#3dc1d3",
           "#9ede73", "#c06c84"]


class Placer:
    """Random free spots on the map, clear of what was placed before (seeded per scene)."""

    def __init__(self, seed, half=MAP_HALF):
        self.rng = random.Random(seed)
        self.half = half
        self.occupied = []  # ((x, z), radius)
        self.lanes = []     # ((x, z), (x, z), half width): routes that props keep off
        self.starts = []    # ((x, z), radius): where the bots start; they leave it at once, so only
                            # props and grass keep off it (scenery may stand there)

    def reserve(self, spot, radius):
        self.occupied.append((tuple(spot), radius))

    def reserve_lane(self, start, end, half_width):
        self.lanes.append((tuple(start), tuple(end), half_width))

    def clear(self, p, clearance, lane_clearance=None):
        """Whether `p` is `clearance` beyond every reserved spot and `lane_clearance` beyond every lane."""
        if any(math.hypot(p[0] - q[0], p[1] - q[1]) <= clearance + r for q, r in self.occupied + self.starts):
            return False
        lane_clearance = clearance if lane_clearance is None else lane_clearance
        return all(segment_distance(p, a, b) > lane_clearance + w for a, b, w in self.lanes)

    def free_spot(self, margin, clearance, lane_clearance=None):
        """A spot at least `margin` inside the walls and `clearance` beyond everything reserved."""
        half = self.half
        for _ in range(2000):
            p = (self.rng.uniform(-half + margin, half - margin), self.rng.uniform(-half + margin, half - margin))
            if self.clear(p, clearance, lane_clearance):
                return p
        raise RuntimeError("map too crowded")

    def spot_near(self, centre, radius, clearance):
        """A free spot within `radius` of `centre` (for grass next to a spawn point)."""
        for _ in range(500):
            a, r = self.rng.uniform(0, 2 * math.pi), self.rng.uniform(0.0, radius)
            p = (centre[0] + r * math.cos(a), centre[1] + r * math.sin(a))
            if max(abs(p[0]), abs(p[1])) < self.half - 1.0 and self.clear(p, clearance, 0.0):
                return p
        raise RuntimeError(f"no room near {centre}")


def segment_distance(p, a, b):
    ax, az = a
    dx, dz = b[0] - ax, b[1] - az
    length2 = dx * dx + dz * dz
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((p[0] - ax) * dx + (p[1] - az) * dz) / length2))
    return math.hypot(p[0] - (ax + t * dx), p[1] - (az + t * dz))


def prop_reach(prop):
    """How far a prop reaches from its origin, whichever way it is turned."""
    return math.hypot(prop.size[0] / 2, prop.size[2] / 2)


def walls_and_floor(layout):
    half = MAP_HALF
    height = layout["wallHeight"]
    walls = []
    for name, pos, size in [("North", (0, height / 2, half + 0.5), (2 * half + 2, height, 1)),
                            ("South", (0, height / 2, -half - 0.5), (2 * half + 2, height, 1)),
                            ("East", (half + 0.5, height / 2, 0), (1, height, 2 * half)),
                            ("West", (-half - 0.5, height / 2, 0), (1, height, 2 * half))]:
        walls.append(obj(name, [comp("BoxCollider", size=list(size))] + mesh_renderer(box(size), layout["walls"]) +
                         [comp("AutoHidingObject", m_fadeShader=props.FADE_SHADER)],
                         position=pos, tag=101))
    floor = obj("Floor", [comp("BoxCollider", size=[2 * half, 1, 2 * half])] +
                mesh_renderer(box((2 * half, 1, 2 * half)), layout["ground"], floats={"_Glossiness": 0.1}),
                position=(0, -0.5, 0), tag=102)
    return floor, obj("Walls", children=walls)


def ground(layout):
    """Surfaces on the floor (paths under every route, then the layout's own) and beyond the walls."""
    out = []
    layer = 0
    for k, (start, end) in enumerate(layout["routes"]):
        out.append(decor.route_path(f"Path {k + 1}", layout["paving"], start, end, layer=layer))
    layer += 1
    for k, (kind, colour, x0, z0, x1, z1) in enumerate(layout["surfaces"]):
        make = decor.road if kind == "road" else decor.surface
        out.append(make(f"{kind.capitalize()} {k + 1}", colour, x0, z0, x1, z1, layer + k))
    # Beyond the walls the ground goes on (grass, sand, water): there is no floor out there.
    for k, (colour, x0, z0, x1, z1) in enumerate(layout["outside"]):
        out.append(decor.surface(f"Outside {k + 1}", colour, x0, z0, x1, z1, 0))
    return obj("Ground", children=out)


def placed_props(layout, place):
    """The layout's props placed by hand, then those scattered at random free spots."""
    out, counts = [], {}

    def label(name):
        counts[name] = counts.get(name, 0) + 1
        return f"{name} {counts[name]}"

    for entry in layout["place"]:
        name, x, z, rotation = entry[:4]
        colour = entry[4] if len(entry) > 4 else None
        prop = props.BY_NAME[name]
        reach = prop_reach(prop)
        if not place.clear((x, z), 0.0, reach + 0.5):
            raise RuntimeError(f"{layout['file']}: {name} at ({x}, {z}) stands on a route or a reserved spot")
        place.reserve((x, z), reach * 0.8)
        out.append(props.placed_prop(name, label(name), x, z, rotation, colour))
    colours = layout["paints"]
    for name, count in layout["props"].items():
        prop = props.BY_NAME[name]
        reach = prop_reach(prop)
        for _ in range(count):
            x, z = place.free_spot(reach + 1.0, reach * 0.8 + 0.8, reach + 0.5)
            place.reserve((x, z), reach * 0.8)
            colour = place.rng.choice(colours) if prop.paintable else None
            out.append(props.placed_prop(name, label(name), x, z, place.rng.choice([0, 90, 180, 270]), colour))
    return out


def grass_tufts(layout, place):
    out = []
    spots = []
    # Something to eat next to every spawn point, whichever the round picks.
    for s in layout["spawns"]:
        for _ in range(layout["grassNearSpawn"]):
            spots.append(place.spot_near(s, 4.5, 0.6))
            place.reserve(spots[-1], 0.3)
    for x, z, radius, count in layout["fields"]:
        for _ in range(count):
            spots.append(place.spot_near((x, z), radius, 0.6))
            place.reserve(spots[-1], 0.3)
    for _ in range(layout["grass"]):
        spots.append(place.free_spot(1.0, 0.6, 0.0))
        place.reserve(spots[-1], 0.3)
    for k, (x, z) in enumerate(spots):
        out.append(placed("templates/GrassTuft.json", f"Grass {k + 1}", position=[round(x, 2), 0, round(z, 2)]))
    return out


def pedestrians_and_route_ends(layout):
    walkers, ends = [], []
    for k, (start, end) in enumerate(layout["routes"]):
        walkers.append(placed("templates/Pedestrian.json", f"Pedestrian {k + 1}", position=[start[0], 0, start[1]],
                              components=[comp("PoorGuy", _Destination=f"Environment/RouteEnds/End {k + 1}")],
                              overrides=pedestrians.outfit_overrides(layout["seed"] + k)))
        ends.append(obj(f"End {k + 1}", position=(end[0], 0, end[1])))
    return walkers, ends


def bot_spots(layout):
    count = layout["bots"]
    radius = MAP_HALF * layout["botRing"]
    spots = []
    for k in range(count):
        angle = 2 * math.pi * k / count + math.radians(layout["botRingTurn"])
        spots.append((round(radius * math.cos(angle), 2), round(radius * math.sin(angle), 2)))
    return spots


SIZE_STEP = 0.5  # what a character widens by at each level-up


def bots(layout, spots):
    out = []
    levels = layout["botLevels"]
    for k, (x, z) in enumerate(spots):
        extra = {}
        level = levels[k] if k < len(levels) else 0
        if level > 0:
            # A bot that starts ahead is as wide as one that grew to its level.
            wide = {"transform": {"scale": [1 + SIZE_STEP * level, 1, 1 + SIZE_STEP * level]}}
            extra = {"components": [comp("CharacterController", _Level=level)],
                     "overrides": {"Collider": wide, "Model": wide}}
        out.append(placed("templates/Bot.json", f"Bot {k + 1}", position=[x, 0, z], **extra))
    return out


def decor_objects(layout):
    return obj("Decor", children=[decor.decor(kind, f"{kind} {k + 1}", x, z, *rest)
                                  for k, (kind, x, z, *rest) in enumerate(layout["decor"])])


def managers(layout, scenes_amount):
    return obj("Managers", [
        comp("GameManager", _Player="Player", _GrassPool="Pools/Grass", _SparkFxPool="Pools/Sparks",
             _Arrow={"template": "templates/Arrow.json"}, _CanvasArrows="Canvas/Arrows", _IntroScreen="Canvas/IntroScreen",
             _NextButton="Canvas/NextButton", _Timer="Canvas/KillCounterAndTimer/Timer",
             _TimerCritical="Canvas/TimerCritical", _KillCounterAndTimer="Canvas/KillCounterAndTimer",
             _SpawnLocations="Environment/SpawnPoints", _LoadingScreen="Canvas/LoadingScreen", _Environment="Environment",
             _PoorGuys="Environment/Pedestrians", _LeaderBoardGo="Canvas/LeaderBoard", _FinalLeaderBoardGo="Canvas/EndScreen"),
        comp("Preferences", _ScenesAmount=scenes_amount), comp("Level"),
        comp("EnemyManager", _EnemiesTrans="Environment/Bots", _Colors=PALETTE,
             _EnemyPointsMultiplier=layout["botFactor"]),
        comp("PlayerInfoPicker", countries=[f"flags/{n}" for n in flag_names()]),
        comp("TouchDragController", _Player={"path": "Player", "component": "CharacterController"}),
        comp("KeyShortcuts"), comp("FocusPause"),
        # Swipes are only logged and touches over colliders only noted: neither steers.
        comp("SwipeDirectionDetector"), comp("TouchOverColliderController"),
        # A ready arc preview over the floor; nothing in a round draws it yet.
        comp("Trajectory", _floor="Environment/Floor", _trajTemplate={"template": "templates/TrajectoryDot.json"})])


def pools():
    return obj("Pools", children=[
        # Effects emit along their +z: the pools turn it up.
        obj("Grass", [comp("Pool", _Template={"template": "templates/GrassFx.json"}, _PoolSize=10, _Rotation=[-90, 0, 0])]),
        obj("Sparks", [comp("Pool", _Template={"template": "templates/SparkFx.json"}, _PoolSize=16,
                            _Rotation=[-90, 0, 0])])])


def main_camera(layout):
    # The line of sight to the player fades what stands in it; its ray ends in the floor beyond
    # the player, so a long reach still fades only what is in front.
    return obj("Main Camera", [comp("Camera", fieldOfView=50),
                               comp("CameraController", _FollowTarget=True, _Target="Player", _FollowSpeed=7),
                               comp("HidingObjectsManager", m_distance=45),
                               comp("StartCalls", onStart=[call("Main Camera", "HidingObjectsManager",
                                                                "FindAutoHidingObjects")])] +
               celebration.backdrop_components(layout),
               [celebration.confetti()], position=(0, 17, -13), rotation=(52, 0, 0), tag="MainCamera")


def build_scene(layout, scenes_amount):
    """The scene file's JSON for one layout; `scenes_amount` is the build list's length."""
    place = Placer(layout["seed"])
    floor, walls = walls_and_floor(layout)
    for start, end in layout["routes"]:
        place.reserve_lane(start, end, 0.45)  # a pedestrian's reach
    for s in layout["spawns"]:
        place.reserve(s, 2.5)
    spots = bot_spots(layout)
    place.starts = [(s, 1.2) for s in spots]
    prop_objects = placed_props(layout, place)
    grass = grass_tufts(layout, place)
    walkers, ends = pedestrians_and_route_ends(layout)
    extra = scenery.environment_objects(layout, place)

    # Everything in the map turns with it at the round's start: the bots too (their badges turn
    # back by the round's heading), both ends of every pedestrian route, and the spawn points,
    # which must stay clear of the props and next to their grass.
    spawn_points = obj("SpawnPoints", children=[obj(f"Spawn {k + 1}", position=(x, 0, z))
                                                for k, (x, z) in enumerate(layout["spawns"])])
    environment = obj("Environment", children=[
        floor, walls, ground(layout), decor_objects(layout), obj("Props", children=prop_objects),
        obj("Grass", children=grass), obj("RouteEnds", children=ends),
        obj("Pedestrians", children=walkers), spawn_points] + extra +
        [obj("Bots", children=bots(layout, spots), active=False)])
    roots = [managers(layout, scenes_amount), main_camera(layout), environment,
             placed("templates/Player.json", "Player", position=[0, 0, 0]), pools(), hud.canvas(layout)]
    return {"name": layout["name"], "objects": roots}
