"""The pedestrian template: a walking figure (a skinned body on a small skeleton, with a shirt
bound to it by ClothEquipmentizer, swinging arms and legs), its run-over form, and the outfits
scenes dress it in.

Layout (the pedestrian component relies on it): child 0 the walking figure, children 1 and 2
the run-over form (a flattened body and the head that rolls away).
"""
from . import skeleton
from .models import box, sphere
from .objects import comp, mesh_renderer, obj
from .output import write

# A scene dresses its pedestrians in these in turn: the shirt (the clothing's own colour)
# and the same colour on the run-over form.
OUTFITS = ["#26a69a", "#e76f51", "#ffd166", "#8ecae6", "#ef476f", "#6d597a", "#f1faee", "#457b9d"]
SKIN = "#ffcc80"


def write_templates():
    write("templates/Pedestrian.json", obj("Pedestrian", [
        comp("CapsuleCollider", isTrigger=True, center=[0, 0.9, 0], radius=0.45, height=1.8), comp("PoorGuy")], [
        skeleton.figure(obj, comp, OUTFITS[0]),
        obj("Flat", mesh_renderer(box(0.7, 0.1, 1.3), OUTFITS[0]), position=(0, 0.05, 0), tag=104, active=False),
        obj("Hat", [comp("Rigidbody", mass=0.2), comp("SphereCollider", radius=0.22)] +
            mesh_renderer(sphere(0.22, 12, 6), SKIN),
            position=(0.5, 0.3, 0.4), tag=104, active=False)], tag=2))


def outfit_overrides(index):
    """The `overrides` of a placed pedestrian that dress it in outfit `index` (taken round)."""
    shirt = OUTFITS[index % len(OUTFITS)]
    return {"Figure/Shirt": {"components": [comp("SkinnedMeshRenderer", materials=[{"color": shirt, "floats": {"_Glossiness": 0.25}}])]},
            "Flat": {"components": [comp("MeshRenderer", materials=[{"color": shirt}])]}}
