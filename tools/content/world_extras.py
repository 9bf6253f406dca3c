"""Scenery that moves or answers the finger, inside every scene's map:

- a muddy patch the finger wipes clean (CleanableObject on its own layer, a trigger mesh collider
  that reports texture coordinates), with a camera-facing hint sign and, once clean, a sign and
  a floating, spinning star shown by the scene's CleaningFeedback listener;
- floating, spinning gem markers (FloatingItem, Rotator);
- a pond whose water scrolls (TextureMover).

Spots come from the scene's Placer near the middle of the map, where the player starts, so a
round meets them.
"""
import math

from .objects import box, comp, mesh_renderer, obj

GRASS_RADIUS = 0.3  # what scene.grass_tufts reserves per tuft
CLEANABLE_LAYER = 9  # nothing else lives here: the cleaning ray sees only the patch
PATCH_SIZE = 4.0
GEM_COLOURS = ["#ffd54f", "#4fc3f7", "#f06292"]


def near_spot(place, lo, hi, clearance):
    """A spot lo..hi units from the map's centre, clear of the props, spawns and extras placed
    so far. Grass tufts (the smallest reservations) do not count: the ground is covered with
    them, and a tuft on the mud or by the water is still eaten."""
    solid = [(q, r) for q, r in place.occupied if r > GRASS_RADIUS]
    for _ in range(400):
        a = place.rng.uniform(0, 2 * math.pi)
        d = place.rng.uniform(lo, hi)
        p = (round(d * math.cos(a), 2), round(d * math.sin(a), 2))
        if all(math.hypot(p[0] - q[0], p[1] - q[1]) > clearance + r for q, r in solid):
            place.reserve(p, clearance)
            return p
    raise RuntimeError("no free spot for the world extras")


def facing_sign(name, words, height, colour, active=None):
    """A text on a post top that turns to face the camera (RotateToCamera anchored on the post)."""
    return obj(name, children=[
        obj("Text", [comp("TextMesh", text=words, characterSize=0.1, fontSize=60, anchor="MiddleCenter",
                          alignment="MiddleCenter", color=colour),
                     comp("RotateToCamera", m_anchorDist=0.3)])], position=(0, height, 0), active=active)


def star(name, height, active=None):
    """A gold star marker that bobs and spins."""
    return obj(name, [comp("FloatingItem", m_floatingAmplitude=0.3, m_floatingSpeed=2.5),
                      comp("Rotator", rotationDirection=[0, 1, 0], rotationSpeed=120)], [
        obj("Points", mesh_renderer(box((0.9, 0.9, 0.2)), "#ffca28", floats={"_Glossiness": 0.8}),
            rotation=(0, 0, 45)),
        obj("Cross", mesh_renderer(box((0.9, 0.9, 0.2)), "#ffe082", floats={"_Glossiness": 0.8}))],
        position=(0, height, 0), active=active)


def muddy_patch(place):
    x, z = near_spot(place, 5, 9, PATCH_SIZE * 0.75)
    quad = {"primitive": "quad", "size": [PATCH_SIZE, PATCH_SIZE]}
    surface = obj("Surface", [
        comp("MeshFilter", mesh=quad), comp("MeshRenderer", materials=[{"color": "#ffffff"}]),
        comp("MeshCollider", sharedMesh=quad, isTrigger=True),
        comp("CleanableObject", m_maxDistance=60, m_cleaningRadius=6, m_cleaningThreshold=0.6,
             m_initMaterial={"color": "#ffffff", "mainTexture": "textures/tiles"},
             m_dirtyMaterial={"color": "#ffffff", "mainTexture": "textures/mud"})],
        position=(0, 0.02, 0), rotation=(90, 0, 0), layer=CLEANABLE_LAYER)
    return obj("Muddy Patch", [comp("CleaningFeedback", _ShowWhenClean="Environment/Muddy Patch/Clean",
                                    _HideWhenClean="Environment/Muddy Patch/Hint")], [
        surface,
        facing_sign("Hint", "Wipe the mud!", 2.2, "#fff59d"),
        obj("Clean", children=[facing_sign("Sign", "Sparkling clean!", 2.8, "#00897b"), star("Star", 1.5)],
            active=False)],
        position=(x, 0, z))


def gems(place):
    out = []
    for k, colour in enumerate(GEM_COLOURS):
        x, z = near_spot(place, 6, 16, 1.2)
        out.append(obj(f"Gem {k + 1}", [comp("FloatingItem", m_floatingAmplitude=0.25, m_floatingSpeed=2.0 + 0.4 * k),
                                        comp("Rotator", rotationDirection=[0, 1, 0], rotationSpeed=90)], [
            obj("Stone", mesh_renderer({"primitive": "sphere", "radius": 0.35, "segments": 4, "rings": 2}, colour,
                                       floats={"_Glossiness": 0.9}), scale=(1, 1.6, 1))],
            position=(x, 1.4, z)))
    return out


def pond(place):
    x, z = near_spot(place, 8, 14, 3.2)
    quad = {"primitive": "quad", "size": [6, 3.5]}
    return obj("Pond", children=[
        obj("Rim", mesh_renderer(box((6.6, 0.06, 4.1)), "#90a4ae"), position=(0, 0.01, 0)),
        obj("Water", [comp("MeshFilter", mesh=quad),
                      comp("MeshRenderer", materials=[{"shader": "Unlit/Texture", "color": "#ffffff",
                                                       "mainTexture": "textures/water", "mainTextureScale": [3, 2]}]),
                      comp("TextureMover", m_movementVector=[0.06, 0.15])],
            position=(0, 0.05, 0), rotation=(90, 0, 0))], position=(x, 0, z), rotation=(0, 30, 0))


def environment_objects(layout, place):
    if not layout["world_extras"]:
        return []
    return [muddy_patch(place), pond(place)] + gems(place)
