"""The eleven breakable props: their models, cut models and colliders (templates/props/*.json).

Each prop faces +x (a car drives along +x) and stands on the ground at its origin. `PROPS`
lists them by code; a scene places one with `placed_prop(...)`, which may repaint its
`paintable` parts (cars and houses in several colours) and sets the strength with which its
fragments fly apart.
"""
import math
from typing import NamedTuple

from . import models
from .models import Part, box, capsule, cone, cylinder, sphere
from .objects import comp, obj, placed
from .output import write

WOOD, DARK_WOOD, METAL, DARK_METAL, GLASS, TYRE = "#b7834f", "#7a5230", "#9ea7ad", "#4a5157", "#9fd3f0", "#262626"

# Fragments of a broken prop should fly a few units whatever its place on the map. The game
# takes the explosion's strength from the prop's distance to the map's centre (times the
# prop's factor), so each placed prop gets the factor that turns its distance into this.
BREAK_STRENGTH = 320.0


class Prop(NamedTuple):
    code: int           # the prop's tag: which kind of prop the game takes it for (points, level needed)
    name: str           # its template's name, templates/props/<name>.json
    size: tuple         # the collider's box (x, y, z), standing on the ground
    colour: str         # its main colour
    parts: list         # the model
    paintable: tuple    # parts a scene may repaint


def bush():
    leaf, light = "#3f9b43", "#5cbf52"
    return [Part("Crown", sphere(0.38), leaf, (0, 0.36, 0), gloss=0.15),
            Part("Left", sphere(0.3), "#358a3a", (0.26, 0.3, 0.12), gloss=0.15),
            Part("Right", sphere(0.28), leaf, (-0.24, 0.28, -0.12), gloss=0.15),
            Part("Top", sphere(0.24), light, (0.04, 0.6, -0.04), gloss=0.15),
            Part("Berries", sphere(0.07, 8, 4), "#e0413c", (0.2, 0.52, 0.26))]


def crate():
    return [Part("Box", box(0.9, 0.9, 0.9), WOOD, (0, 0.5, 0), split=(2, 2, 2), gloss=0.1),
            Part("Bottom", box(1.0, 0.1, 1.0), DARK_WOOD, (0, 0.05, 0)),
            Part("Top", box(1.0, 0.1, 1.0), DARK_WOOD, (0, 0.95, 0)),
            Part("CrossFront", box(0.08, 1.15, 0.06), DARK_WOOD, (0, 0.5, 0.47), (0, 0, 45)),
            Part("CrossBack", box(0.08, 1.15, 0.06), DARK_WOOD, (0, 0.5, -0.47), (0, 0, -45)),
            Part("CrossSide", box(0.06, 1.15, 0.08), DARK_WOOD, (0.47, 0.5, 0), (45, 0, 0))]


def bench():
    parts = [Part("Seat", box(1.8, 0.08, 0.5), WOOD, (0, 0.45, 0), split=(3, 1, 1)),
             Part("Back", box(1.8, 0.3, 0.06), WOOD, (0, 0.78, -0.24), split=(3, 1, 1))]
    for n, x in (("Left", -0.75), ("Right", 0.75)):
        parts += [Part(f"Leg{n}Front", box(0.08, 0.42, 0.08), DARK_METAL, (x, 0.21, 0.18), gloss=0.6),
                  Part(f"Leg{n}Back", box(0.08, 0.9, 0.08), DARK_METAL, (x, 0.45, -0.22), gloss=0.6),
                  Part(f"Arm{n}", box(0.08, 0.06, 0.5), DARK_METAL, (x + (0.04 if x > 0 else -0.04), 0.62, 0), gloss=0.6)]
    return parts


def mailbox():
    blue = "#1e63c9"
    return [Part("Post", cylinder(0.06, 0.8, 8), DARK_METAL, (0, 0.4, 0), gloss=0.5),
            Part("Box", box(0.62, 0.36, 0.44), blue, (0, 0.98, 0), gloss=0.5),
            Part("Lid", cylinder(0.22, 0.62, 12), blue, (0, 1.16, 0), (0, 0, 90), gloss=0.5),
            Part("Slot", box(0.04, 0.05, 0.26), "#14213d", (0.32, 1.05, 0)),
            Part("Flag", box(0.04, 0.28, 0.1), "#e53935", (-0.1, 1.28, 0.25))]


def hydrant():
    red = "#d62828"
    return [Part("Base", cylinder(0.3, 0.12, 12), red, (0, 0.06, 0), gloss=0.5),
            Part("Body", cylinder(0.21, 0.72, 12), red, (0, 0.48, 0), gloss=0.5),
            Part("Ring", cylinder(0.25, 0.08, 12), "#f1c40f", (0, 0.8, 0), gloss=0.6),
            Part("Cap", sphere(0.21, 12, 6), red, (0, 0.86, 0), gloss=0.5),
            Part("Nut", cylinder(0.06, 0.12, 6), "#f1c40f", (0, 1.08, 0), gloss=0.6),
            Part("NozzleLeft", cylinder(0.08, 0.6, 8), METAL, (0, 0.56, 0), (90, 0, 0), gloss=0.7),
            Part("NozzleFront", cylinder(0.1, 0.3, 8), METAL, (0.25, 0.5, 0), (0, 0, 90), gloss=0.7)]


def kiosk():
    base, stripe = "#f4c430", "#e63946"
    parts = [Part("Base", box(1.6, 1.0, 1.6), base, (0, 0.5, 0), split=(2, 1, 2)),
             Part("Counter", box(0.2, 0.12, 1.7), "#f1faee", (0.85, 1.02, 0)),
             Part("Back", box(1.5, 0.9, 0.1), base, (-0.75, 1.5, 0), (0, 90, 0)),
             Part("Roof", cone(1.3, 0.55, 4), stripe, (0, 2.2, 0), (0, 45, 0)),
             Part("Awning", box(0.5, 0.06, 1.7), "#ffffff", (1.0, 1.9, 0), (0, 0, -20)),
             Part("Sign", box(0.1, 0.3, 1.0), "#1d3557", (0.05, 2.6, 0))]
    for i, (x, z) in enumerate([(0.75, 0.75), (0.75, -0.75), (-0.7, 0.75), (-0.7, -0.75)]):
        parts.append(Part(f"Pole {i}", cylinder(0.05, 0.95, 6), "#ffffff", (x, 1.48, z)))
    return parts


def barrel():
    # Staves round the middle, so the barrel breaks into them.
    wood, hoop = "#8b5a2b", "#3d3d3d"
    parts = []
    n = 10
    for i in range(n):
        a = 2 * math.pi * i / n
        parts.append(Part(f"Stave {i}", box(0.27, 1.1, 0.07), wood if i % 2 else "#9c6a35",
                          (round(0.38 * math.cos(a), 4), 0.58, round(0.38 * math.sin(a), 4)), (0, round(90 - math.degrees(a), 2), 0),
                          gloss=0.15))
    parts += [Part("Lid", cylinder(0.38, 0.06, 12), "#6b4423", (0, 1.1, 0)),
              Part("HoopLow", cylinder(0.43, 0.07, 14), hoop, (0, 0.28, 0), gloss=0.6),
              Part("HoopHigh", cylinder(0.43, 0.07, 14), hoop, (0, 0.9, 0), gloss=0.6)]
    return parts


def wheels(xs, z, radius, width):
    out = []
    for i, x in enumerate(xs):
        for side, zz in (("L", z), ("R", -z)):
            out.append(Part(f"Wheel{side}{i}", cylinder(radius, width, 12), TYRE, (x, radius, zz), (90, 0, 0), gloss=0.1))
    return out


def car():
    paint = "#e63946"
    return [Part("Body", box(3.6, 0.6, 1.7), paint, (0, 0.6, 0), split=(2, 1, 1), gloss=0.7),
            Part("Cabin", box(1.9, 0.55, 1.5), paint, (-0.25, 1.17, 0), gloss=0.7),
            Part("Windshield", box(0.06, 0.45, 1.36), GLASS, (0.72, 1.16, 0), (0, 0, 30), gloss=0.9),
            Part("WindowLeft", box(1.5, 0.36, 0.04), GLASS, (-0.25, 1.2, 0.76), gloss=0.9),
            Part("WindowRight", box(1.5, 0.36, 0.04), GLASS, (-0.25, 1.2, -0.76), gloss=0.9),
            Part("Bumper", box(0.12, 0.18, 1.72), METAL, (1.82, 0.4, 0), gloss=0.8),
            Part("LightLeft", box(0.06, 0.14, 0.3), "#fff3b0", (1.8, 0.72, 0.6)),
            Part("LightRight", box(0.06, 0.14, 0.3), "#fff3b0", (1.8, 0.72, -0.6))] + wheels((1.15, -1.15), 0.78, 0.36, 0.26)


def tree():
    return [Part("Trunk", cylinder(0.2, 1.6, 10), "#6d4c2f", (0, 0.8, 0), gloss=0.1),
            Part("Crown", sphere(0.95, 12, 8), "#2e8b3a", (0, 2.2, 0), gloss=0.15),
            Part("CrownLeft", sphere(0.65, 12, 6), "#3aa046", (0.55, 1.9, 0.3), gloss=0.15),
            Part("CrownRight", sphere(0.6, 12, 6), "#267a31", (-0.5, 1.95, -0.35), gloss=0.15),
            Part("CrownTop", sphere(0.55, 12, 6), "#49b556", (0.1, 2.9, 0), gloss=0.15)]


def van():
    paint = "#eceff1"
    return [Part("Body", box(3.0, 1.75, 1.9), paint, (-0.6, 1.2, 0), split=(2, 1, 1), gloss=0.6),
            Part("Cab", box(1.35, 1.25, 1.9), paint, (1.57, 0.95, 0), gloss=0.6),
            Part("Windshield", box(0.06, 0.55, 1.7), GLASS, (2.23, 1.28, 0), (0, 0, 15), gloss=0.9),
            Part("WindowLeft", box(0.8, 0.45, 0.04), GLASS, (1.55, 1.3, 0.96), gloss=0.9),
            Part("WindowRight", box(0.8, 0.45, 0.04), GLASS, (1.55, 1.3, -0.96), gloss=0.9),
            Part("StripeLeft", box(3.0, 0.22, 0.04), "#1e88e5", (-0.6, 1.2, 0.96)),
            Part("StripeRight", box(3.0, 0.22, 0.04), "#1e88e5", (-0.6, 1.2, -0.96)),
            Part("Bumper", box(0.12, 0.2, 1.92), DARK_METAL, (2.26, 0.45, 0), gloss=0.7)] + wheels((1.45, -1.3), 0.86, 0.4, 0.3)


def house():
    walls, roof = "#f6bd60", "#b23a48"
    return [Part("Walls", box(5.0, 2.6, 5.0), walls, (0, 1.3, 0), split=(2, 2, 2), gloss=0.1),
            Part("Eaves", box(5.6, 0.16, 5.6), "#8c2f39", (0, 2.68, 0), split=(2, 1, 2)),
            Part("Roof", cone(3.96, 1.8, 4), roof, (0, 3.66, 0), (0, 45, 0), gloss=0.2),
            Part("Door", box(0.06, 1.4, 0.9), "#5d3a1a", (2.52, 0.7, 0)),
            Part("WindowLeft", box(0.06, 0.8, 0.9), GLASS, (2.52, 1.6, 1.5), gloss=0.9),
            Part("WindowRight", box(0.06, 0.8, 0.9), GLASS, (2.52, 1.6, -1.5), gloss=0.9),
            Part("WindowSide", box(1.0, 0.8, 0.06), GLASS, (0.5, 1.6, 2.52), gloss=0.9),
            Part("Chimney", box(0.5, 1.2, 0.5), "#8d6e63", (-1.4, 3.9, -1.0))]


# code, name, collider size, main colour, model, paintable parts
PROPS = [Prop(*p) for p in [
    (0, "Bush", (0.9, 0.7, 0.9), "#3f9b43", bush(), ()),
    (1, "Crate", (1.0, 1.0, 1.0), WOOD, crate(), ()),
    (2, "Bench", (1.8, 0.9, 0.6), WOOD, bench(), ()),
    (3, "Mailbox", (0.6, 1.3, 0.6), "#1e63c9", mailbox(), ()),
    (4, "Hydrant", (0.7, 1.1, 0.7), "#d62828", hydrant(), ()),
    (5, "Kiosk", (1.6, 2.0, 1.6), "#f4c430", kiosk(), ("Base", "Back")),
    (6, "Barrel", (0.9, 1.2, 0.9), "#8b5a2b", barrel(), ()),
    (7, "Car", (3.6, 1.5, 1.8), "#e63946", car(), ("Body", "Cabin")),
    (8, "Tree", (1.2, 3.0, 1.2), "#2e8b3a", tree(), ()),
    (9, "Van", (4.4, 2.2, 2.0), "#eceff1", van(), ("Body", "Cab")),
    (10, "House", (5.0, 4.0, 5.0), "#f6bd60", house(), ("Walls",)),
]]
BY_NAME = {p.name: p for p in PROPS}
# Props tall enough to hide a character from the camera: they fade while they do.
TALL = {"Kiosk", "Tree", "Van", "House"}
FADE_SHADER = "Transparent/Fade"


def write_templates():
    for p in PROPS:
        sx, sy, sz = p.size
        write(f"templates/props/{p.name}.json", obj(p.name, [comp("BoxCollider", center=[0, sy / 2, 0], size=[sx, sy, sz]),
                                                           comp("Destructible")] +
                                                          ([comp("AutoHidingObject", m_fadeShader=FADE_SHADER)]
                                                           if p.name in TALL else []), [
            obj("Intact", children=models.intact(p.parts)),
            obj("Cut", children=models.cut(p.parts))], tag=p.code))


def _material(colour):
    return {"components": [comp("MeshRenderer", materials=[{"color": colour, "floats": {"_Glossiness": 0.6}}])]}


def placed_prop(name, label, x, z, rotation, colour=None):
    """A prop placed at (x, z) turned by `rotation` degrees, repainted in `colour` when given."""
    prop = BY_NAME[name]
    distance = max(math.hypot(x, z), 1.0)
    extra = {"components": [comp("Destructible", _powerMultiplier=round(BREAK_STRENGTH / distance, 3))]}
    if colour is not None and prop.paintable:
        overrides = {}
        for part in prop.paintable:
            overrides[f"Intact/{part}"] = _material(colour)
            for piece in models.piece_names(prop.parts, part):
                overrides[f"Cut/{piece}"] = _material(colour)
        extra["overrides"] = overrides
    return placed(f"templates/props/{name}.json", label, position=[round(x, 2), 0, round(z, 2)],
                  rotation=[0, rotation, 0], **extra)
