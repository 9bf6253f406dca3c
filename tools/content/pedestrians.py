"""The pedestrian template: a walking figure (a skinned body on a small skeleton, with a shirt
bound to it by ClothEquipmentizer, swinging arms and legs) and its run-over form."""
from . import skeleton
from .objects import box, comp, mesh_renderer, obj
from .output import write

SHIRT = "#26a69a"


def write_templates():
    write("templates/Pedestrian.json", obj("Pedestrian", [
        comp("CapsuleCollider", isTrigger=True, center=[0, 0.9, 0], radius=0.45, height=1.8), comp("PoorGuy")], [
        skeleton.figure(obj, comp, SHIRT),
        obj("Flat", mesh_renderer(box((0.7, 0.1, 1.3)), "#ffcc80"), position=(0, 0.05, 0), tag=104, active=False),
        obj("Hat", [comp("Rigidbody", mass=0.2), comp("SphereCollider", radius=0.22)] +
            mesh_renderer({"primitive": "sphere", "radius": 0.22, "segments": 12, "rings": 6}, "#ffe0b2"),
            position=(0.5, 0.3, 0.4), tag=104, active=False)], tag=2))
