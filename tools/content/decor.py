"""Ground surfaces and decor: what gives a scene its look without being touched by anyone.

Nothing here has a collider: characters drive over surfaces and never reach the decor (it
stands beyond the walls or is too small to matter). Surfaces are thin slabs just above the
floor; each later one lies a hair higher, so overlapping surfaces draw in the order written.
"""
from . import models
from .models import Part, box, cone, cylinder, sphere
from .objects import obj

SLAB = 0.02  # a surface's thickness


def surface(name, colour, x0, z0, x1, z1, layer):
    """A flat rectangle of ground from (x0, z0) to (x1, z1)."""
    sx, sz = abs(x1 - x0), abs(z1 - z0)
    y = SLAB / 2 + 0.004 * layer
    return obj(name, children=models.intact([Part("Slab", box(round(sx, 3), SLAB, round(sz, 3)), colour,
                                         ((x0 + x1) / 2, round(y, 4), (z0 + z1) / 2), gloss=0.05)]))


def road(name, colour, x0, z0, x1, z1, layer):
    """A road with a dashed centre line along its longer side."""
    slab = surface(name, colour, x0, z0, x1, z1, layer)
    along_x = abs(x1 - x0) >= abs(z1 - z0)
    length = abs(x1 - x0) if along_x else abs(z1 - z0)
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    y = round(SLAB + 0.004 * layer + 0.006, 4)
    dashes = []
    n = int(length // 3)
    for i in range(n):
        t = -length / 2 + 3 * i + 1.5
        x, z = (cx + t, cz) if along_x else (cx, cz + t)
        size = (1.4, 0.01, 0.16) if along_x else (0.16, 0.01, 1.4)
        dashes.append(Part(f"Dash {i}", box(*size), "#f5f5f5", (round(x, 3), y, round(z, 3)), gloss=0.05))
    slab["children"] += models.intact(dashes)
    return slab


def route_path(name, colour, start, end, width=1.6, layer=0):
    """The footpath under a pedestrian's route (routes run along x or along z)."""
    (ax, az), (bx, bz) = start, end
    half = width / 2
    return surface(name, colour, min(ax, bx) - half, min(az, bz) - half, max(ax, bx) + half, max(az, bz) + half, layer)


# ---- decor models, each facing +x and standing at its origin --------------------------------

def boat(colour):
    return [Part("Hull", box(5.0, 0.9, 1.9), colour, (0, 0.1, 0), gloss=0.5),
            Part("Bow", cone(0.95, 1.4, 3), colour, (2.9, 0.1, 0), (0, 0, -90), gloss=0.5),
            Part("Deck", box(4.6, 0.08, 1.7), "#deb887", (0, 0.58, 0)),
            Part("Cabin", box(1.6, 0.9, 1.3), "#f1faee", (-0.8, 1.05, 0)),
            Part("Mast", cylinder(0.06, 2.6, 6), "#5d4037", (0.8, 1.9, 0))]


def lamp():
    return [Part("Pole", cylinder(0.07, 3.2, 8), "#37474f", (0, 1.6, 0), gloss=0.6),
            Part("Arm", box(0.6, 0.06, 0.06), "#37474f", (0.25, 3.15, 0)),
            Part("Bulb", sphere(0.2, 10, 5), "#fff3b0", (0.5, 3.0, 0), gloss=0.9,
                 extra={"colors": {"_EmissionColor": "#fff3b0"}})]


def traffic_cone():
    return [Part("Cone", cone(0.25, 0.7, 10), "#ff6d00", (0, 0.4, 0), gloss=0.4),
            Part("Stripe", cylinder(0.17, 0.1, 10), "#ffffff", (0, 0.45, 0)),
            Part("Foot", box(0.55, 0.06, 0.55), "#ff6d00", (0, 0.03, 0))]


def snowman():
    return [Part("Bottom", sphere(0.55, 12, 6), "#fafafa", (0, 0.5, 0), gloss=0.2),
            Part("Middle", sphere(0.4, 12, 6), "#fafafa", (0, 1.25, 0), gloss=0.2),
            Part("Head", sphere(0.28, 12, 6), "#fafafa", (0, 1.8, 0), gloss=0.2),
            Part("Nose", cone(0.06, 0.3, 6), "#ff7f11", (0, 1.8, -0.35), (-90, 0, 0)),
            Part("Hat", cylinder(0.2, 0.3, 10), "#212121", (0, 2.15, 0))]


def lantern(colour):
    return [Part("Post", cylinder(0.05, 2.4, 6), "#3e2723", (0, 1.2, 0)),
            Part("Lantern", sphere(0.28, 10, 6), colour, (0, 2.6, 0), gloss=0.8, extra={"colors": {"_EmissionColor": colour}})]


def pine():
    return [Part("Trunk", cylinder(0.18, 1.0, 8), "#5d4037", (0, 0.5, 0)),
            Part("Low", cone(1.1, 1.4, 10), "#1b5e20", (0, 1.5, 0), gloss=0.1),
            Part("High", cone(0.8, 1.2, 10), "#2e7d32", (0, 2.3, 0), gloss=0.1),
            Part("Snow", cone(0.45, 0.6, 10), "#fafafa", (0, 2.85, 0), gloss=0.2)]


def crane_stack():
    return [Part("Pallet", box(1.6, 0.2, 1.2), "#a1887f", (0, 0.1, 0)),
            Part("Bricks", box(1.4, 0.8, 1.0), "#c1440e", (0, 0.6, 0), gloss=0.1)]


DECOR = {
    "Boat": lambda colour="#1d3557": boat(colour),
    "Lamp": lambda colour=None: lamp(),
    "TrafficCone": lambda colour=None: traffic_cone(),
    "Snowman": lambda colour=None: snowman(),
    "Lantern": lambda colour="#ffb703": lantern(colour),
    "Pine": lambda colour=None: pine(),
    "Bricks": lambda colour=None: crane_stack(),
}


def decor(kind, label, x, z, rotation=0, colour=None):
    parts = DECOR[kind](colour) if colour is not None else DECOR[kind]()
    return obj(label, children=models.intact(parts), position=(round(x, 3), 0, round(z, 3)),
               rotation=(0, rotation, 0) if rotation else None)
