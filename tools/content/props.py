"""The eleven breakable props: their templates (intact model, cut model, collider)."""
from typing import NamedTuple

from .objects import box, comp, mesh_renderer, obj
from .output import write


class Prop(NamedTuple):
    code: int    # the prop's tag: which kind of prop the game takes it for (points, level needed)
    name: str    # its template's name, templates/props/<name>.json
    size: tuple  # the collider's box (x, y, z), standing on the ground
    colour: str


PROPS = [Prop(*p) for p in [  # code, name, collider size, colour
    (0, "Bush", (0.9, 0.7, 0.9), "#4caf50"),
    (1, "Crate", (1.0, 1.0, 1.0), "#c8a165"),
    (2, "Bench", (1.8, 0.6, 0.6), "#8d6e63"),
    (3, "Mailbox", (0.6, 1.3, 0.6), "#1e88e5"),
    (4, "Hydrant", (0.7, 1.1, 0.7), "#e53935"),
    (5, "Kiosk", (1.6, 2.0, 1.6), "#fdd835"),
    (6, "Barrel", (0.9, 1.2, 0.9), "#6d4c41"),
    (7, "Car", (3.6, 1.5, 1.8), "#ef5350"),
    (8, "Tree", (1.2, 3.0, 1.2), "#2e7d32"),
    (9, "Van", (4.4, 2.2, 2.0), "#90a4ae"),
    (10, "House", (5.0, 4.0, 5.0), "#ffb74d"),
]]
BY_NAME = {p.name: p for p in PROPS}
# Props tall enough to hide a character from the camera: they fade while they do.
TALL = {"Kiosk", "Tree", "Van", "House"}
FADE_SHADER = "Transparent/Fade"


def write_templates():
    for code, name, size, colour in PROPS:
        sx, sy, sz = size
        pieces = [max(2, round(sx / 0.9)), max(2, round(sy / 0.9)), max(2, round(sz / 0.9))]
        pieces = [min(p, 4) for p in pieces]
        write(f"templates/props/{name}.json", obj(name, [comp("BoxCollider", center=[0, sy / 2, 0], size=[sx, sy, sz]),
                                                         comp("Destructible")] +
                                                        ([comp("AutoHidingObject", m_fadeShader=FADE_SHADER)]
                                                         if name in TALL else []), [
            obj("Intact", mesh_renderer(box(size), colour, floats={"_Glossiness": 0.3}), position=(0, sy / 2, 0)),
            obj("Cut", fragments={"mesh": box(size), "pieces": pieces, "name": "Piece", "tag": "104", "jitter": 0.3,
                                  "seed": code + 1,
                                  "components": [comp("MeshFilter", mesh="$fragment"),
                                                 comp("MeshRenderer", materials=[{"color": colour}])]},
                position=(0, sy / 2, 0))], tag=code))
