"""Assembles one scene file from its layout (tools/content/layouts.py).

The root objects, in order: Managers, Main Camera, Environment (floor, walls, props, grass,
route ends, extra scenery, bots: everything that turns with the map), SpawnPoints, Player,
Pedestrians, Pools, Canvas. To add root objects, append them in `build_scene` below; to add
objects inside the map, see tools/content/scenery.py; to change the HUD, tools/content/hud.py.
"""
import math
import random

from . import celebration, hud, props, scenery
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

    def reserve(self, spot, radius):
        self.occupied.append((tuple(spot), radius))

    def free_spot(self, margin, clearance):
        """A spot at least `margin` inside the walls and `clearance` beyond every reserved radius."""
        half = self.half
        for _ in range(500):
            p = (self.rng.uniform(-half + margin, half - margin), self.rng.uniform(-half + margin, half - margin))
            if all(math.hypot(p[0] - q[0], p[1] - q[1]) > clearance + r for q, r in self.occupied):
                return p
        raise RuntimeError("map too crowded")


def walls_and_floor(layout):
    half = MAP_HALF
    walls = []
    for name, pos, size in [("North", (0, 1, half + 0.5), (2 * half + 2, 2, 1)),
                            ("South", (0, 1, -half - 0.5), (2 * half + 2, 2, 1)),
                            ("East", (half + 0.5, 1, 0), (1, 2, 2 * half)),
                            ("West", (-half - 0.5, 1, 0), (1, 2, 2 * half))]:
        walls.append(obj(name, [comp("BoxCollider", size=list(size))] + mesh_renderer(box(size), "#b0bec5") +
                         [comp("AutoHidingObject", m_fadeShader=props.FADE_SHADER)],
                         position=pos, tag=101))
    floor = obj("Floor", [comp("BoxCollider", size=[2 * half, 1, 2 * half])] +
                mesh_renderer(box((2 * half, 1, 2 * half)), layout["ground"], floats={"_Glossiness": 0.1}),
                position=(0, -0.5, 0), tag=102)
    return floor, obj("Walls", children=walls)


def scattered_props(layout, place):
    out = []
    for name, count in layout["props"].items():
        prop = props.BY_NAME[name]
        extent = max(prop.size[0], prop.size[2])
        for k in range(count):
            x, z = place.free_spot(extent + 1.5, extent * 0.7 + 1.0)
            place.reserve((x, z), extent * 0.7)
            out.append(placed(f"templates/props/{name}.json", f"{name} {k + 1}", position=[round(x, 2), 0, round(z, 2)],
                              rotation=[0, place.rng.choice([0, 90, 180, 270]), 0]))
    return out


def grass_tufts(layout, place):
    out = []
    for k in range(layout["grass"]):
        x, z = place.free_spot(1.0, 0.6)
        place.reserve((x, z), 0.3)
        out.append(placed("templates/GrassTuft.json", f"Grass {k + 1}", position=[round(x, 2), 0, round(z, 2)]))
    return out


def pedestrians_and_route_ends(layout):
    pedestrians, ends = [], []
    for k, (start, end) in enumerate(layout["routes"]):
        pedestrians.append(placed("templates/Pedestrian.json", f"Pedestrian {k + 1}", position=[start[0], 0, start[1]],
                                  components=[comp("PoorGuy", _Destination=f"Environment/RouteEnds/End {k + 1}")]))
        ends.append(obj(f"End {k + 1}", position=(end[0], 0, end[1])))
    return pedestrians, ends


def bots(layout):
    out = []
    count = layout["bots"]
    for k in range(count):
        angle = 2 * math.pi * k / count
        radius = MAP_HALF * 0.6
        out.append(placed("templates/Bot.json", f"Bot {k + 1}",
                          position=[round(radius * math.cos(angle), 2), 0, round(radius * math.sin(angle), 2)]))
    return out


def managers(layout, scenes_amount):
    return obj("Managers", [
        comp("GameManager", _Player="Player", _GrassPool="Pools/Grass", _SparkFxPool="Pools/Sparks",
             _Arrow={"template": "templates/Arrow.json"}, _CanvasArrows="Canvas/Arrows", _IntroScreen="Canvas/IntroScreen",
             _NextButton="Canvas/NextButton", _Timer="Canvas/KillCounterAndTimer/Timer",
             _TimerCritical="Canvas/TimerCritical", _KillCounterAndTimer="Canvas/KillCounterAndTimer",
             _SpawnLocations="SpawnPoints", _LoadingScreen="Canvas/LoadingScreen", _Environment="Environment",
             _PoorGuys="Pedestrians", _LeaderBoardGo="Canvas/LeaderBoard", _FinalLeaderBoardGo="Canvas/EndScreen"),
        comp("Preferences", _ScenesAmount=scenes_amount), comp("Level"),
        comp("EnemyManager", _EnemiesTrans="Environment/Bots", _Colors=PALETTE),
        comp("PlayerInfoPicker", countries=[f"flags/{n}" for n in flag_names()]),
        comp("TouchDragController", _Player={"path": "Player", "component": "CharacterController"}),
        # Swipes are only logged and touches over colliders only noted: neither steers.
        comp("SwipeDirectionDetector"), comp("TouchOverColliderController")])


def pools():
    return obj("Pools", children=[
        obj("Grass", [comp("Pool", _Template={"template": "templates/GrassFx.json"}, _PoolSize=10)]),
        obj("Sparks", [comp("Pool", _Template={"template": "templates/SparkFx.json"}, _PoolSize=16)])])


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
    for s in layout["spawns"]:
        place.reserve(s, 2.5)
    prop_objects = scattered_props(layout, place)
    grass = grass_tufts(layout, place)
    pedestrians, ends = pedestrians_and_route_ends(layout)
    extra = scenery.environment_objects(layout, place)

    # The bots live inside the map, so they turn with it; their badges turn back by the
    # round's heading and read the right way round whatever way the map was turned.
    environment = obj("Environment", children=[
        floor, walls, obj("Props", children=prop_objects), obj("Grass", children=grass),
        obj("RouteEnds", children=ends)] + extra + [obj("Bots", children=bots(layout), active=False)])
    spawn_points = obj("SpawnPoints", children=[obj(f"Spawn {k + 1}", position=(x, 0, z))
                                                for k, (x, z) in enumerate(layout["spawns"])])
    roots = [managers(layout, scenes_amount), main_camera(layout), environment, spawn_points,
             placed("templates/Player.json", "Player", position=[0, 0, 0]),
             obj("Pedestrians", children=pedestrians), pools(), hud.canvas(layout)]
    return {"name": layout["name"], "objects": roots}
