"""The pedestrian template: a walking figure, its run-over form, and the outfits scenes dress it in.

Layout (the pedestrian component relies on it): child 0 the walking figure, children 1 and 2
the run-over form (a flattened body and the head that rolls away). The figure faces +z, the
way it walks.
"""
from . import models
from .models import Part, box, capsule, sphere
from .objects import comp, mesh_renderer, obj
from .output import write

# Shirt, trousers, skin and hair; a scene picks them in turn for its pedestrians.
OUTFITS = [
    {"shirt": "#e76f51", "trousers": "#264653", "skin": "#f1c27d", "hair": "#3b2314"},
    {"shirt": "#2a9d8f", "trousers": "#3d405b", "skin": "#c68642", "hair": "#111111"},
    {"shirt": "#ffd166", "trousers": "#6d597a", "skin": "#ffdbac", "hair": "#a0522d"},
    {"shirt": "#8ecae6", "trousers": "#023047", "skin": "#8d5524", "hair": "#1b1b1b"},
    {"shirt": "#ef476f", "trousers": "#577590", "skin": "#e0ac69", "hair": "#d4a373"},
    {"shirt": "#f1faee", "trousers": "#1d3557", "skin": "#f3d2b3", "hair": "#6b4226"},
]

# Which outfit colour each part wears.
WEARS = {"Torso": "shirt", "ArmLeft": "shirt", "ArmRight": "shirt", "LegLeft": "trousers", "LegRight": "trousers",
         "Head": "skin", "Hair": "hair"}


def figure(outfit):
    o = outfit
    return [Part("LegLeft", capsule(0.12, 0.7, 8, 4), o["trousers"], (-0.13, 0.35, 0), gloss=0.2),
            Part("LegRight", capsule(0.12, 0.7, 8, 4), o["trousers"], (0.13, 0.35, 0), gloss=0.2),
            Part("Torso", capsule(0.27, 0.8, 10, 4), o["shirt"], (0, 0.98, 0), gloss=0.2),
            Part("ArmLeft", capsule(0.08, 0.62, 8, 4), o["shirt"], (-0.34, 0.98, 0), (0, 0, -8), gloss=0.2),
            Part("ArmRight", capsule(0.08, 0.62, 8, 4), o["shirt"], (0.34, 0.98, 0), (0, 0, 8), gloss=0.2),
            Part("Head", sphere(0.2, 12, 6), o["skin"], (0, 1.55, 0), gloss=0.3),
            Part("Hair", sphere(0.21, 12, 6), o["hair"], (0, 1.61, -0.04), gloss=0.2)]


def write_templates():
    o = OUTFITS[0]
    write("templates/Pedestrian.json", obj("Pedestrian", [
        comp("CapsuleCollider", isTrigger=True, center=[0, 0.9, 0], radius=0.45, height=1.8), comp("PoorGuy")], [
        obj("Figure", children=models.intact(figure(o))),
        obj("Flat", mesh_renderer(box(0.7, 0.1, 1.3), o["shirt"]), position=(0, 0.05, 0), tag=104, active=False),
        obj("Hat", [comp("Rigidbody", mass=0.2), comp("SphereCollider", radius=0.2)] +
            mesh_renderer(sphere(0.2, 12, 6), o["skin"]),
            position=(0.5, 0.3, 0.4), tag=104, active=False)], tag=2))


def _colour(c):
    return {"components": [comp("MeshRenderer", materials=[{"color": c, "floats": {"_Glossiness": 0.2}}])]}


def outfit_overrides(index):
    """The `overrides` of a placed pedestrian that dress it in outfit `index` (taken round)."""
    o = OUTFITS[index % len(OUTFITS)]
    out = {f"Figure/{part}": _colour(o[kind]) for part, kind in WEARS.items()}
    out["Flat"] = _colour(o["shirt"])
    out["Hat"] = _colour(o["skin"])
    return out
