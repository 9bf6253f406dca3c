"""Models built from shaped, coloured parts, and the cut models whose fragments follow them.

A model is a list of `Part`s. `intact(parts)` gives the children of an intact model (one object
per part, with its mesh and colour); `cut(parts)` gives the fragments of the same model: each
part becomes one fragment, or, for a box part with `split`, a grid of smaller boxes that fill
it, so a broken prop flies apart along the lines it was built from.
"""
from dataclasses import dataclass, field, replace

from .objects import comp, mesh_renderer, obj

FRAGMENT_TAG = 104  # the characters ignore fragments (no points, no sparks)


def box(x, y, z):
    return {"primitive": "box", "size": [x, y, z]}


def cylinder(radius, height, segments=12):
    return {"primitive": "cylinder", "radius": radius, "height": height, "segments": segments}


def cone(radius, height, segments=12):
    return {"primitive": "cone", "radius": radius, "height": height, "segments": segments}


def sphere(radius, segments=12, rings=6):
    return {"primitive": "sphere", "radius": radius, "segments": segments, "rings": rings}


def capsule(radius, height, segments=10, rings=4):
    return {"primitive": "capsule", "radius": radius, "height": height, "segments": segments, "rings": rings}


@dataclass
class Part:
    name: str
    mesh: dict
    colour: str
    position: tuple = (0, 0, 0)
    rotation: tuple = None
    gloss: float = 0.3
    split: tuple = None  # a box part's fragments: pieces along x, y, z
    extra: dict = field(default_factory=dict)  # more material settings ("colors": {...})

    def at(self, dx=0.0, dy=0.0, dz=0.0, **changes):
        """A copy moved by (dx, dy, dz), with any other fields changed."""
        x, y, z = self.position
        return replace(self, position=(x + dx, y + dy, z + dz), **changes)


def _r(v):
    return round(v, 4)


def _renderer(part):
    material = {"floats": {"_Glossiness": part.gloss}}
    material.update(part.extra)
    return mesh_renderer(part.mesh, part.colour, **material)


def intact(parts):
    return [obj(p.name, _renderer(p), position=[_r(v) for v in p.position], rotation=p.rotation) for p in parts]


def _pieces(part):
    if part.split is None or part.mesh.get("primitive") != "box":
        return [part]
    sx, sy, sz = part.mesh["size"]
    nx, ny, nz = part.split
    pieces = []
    for j in range(ny):
        for k in range(nz):
            for i in range(nx):
                # Offsets in the part's own frame; parts split this way are never rotated.
                ox = -sx / 2 + sx / nx * (i + 0.5)
                oy = -sy / 2 + sy / ny * (j + 0.5)
                oz = -sz / 2 + sz / nz * (k + 0.5)
                pieces.append(part.at(ox, oy, oz, name=f"{part.name} {len(pieces)}", mesh=box(_r(sx / nx), _r(sy / ny), _r(sz / nz)),
                                      split=None))
    return pieces


def cut(parts):
    """The fragments: children of the cut model, each with its own mesh (a fragment's collider
    is made from it when the prop wakes)."""
    out = []
    for p in parts:
        for piece in _pieces(p):
            material = {"color": piece.colour}
            material.update(piece.extra)
            out.append(obj(piece.name, [comp("MeshFilter", mesh=piece.mesh), comp("MeshRenderer", materials=[material])],
                           position=[_r(v) for v in piece.position], rotation=piece.rotation, tag=FRAGMENT_TAG))
    return out


def piece_names(parts, name):
    """The cut model's fragment names that come from the part `name`."""
    for p in parts:
        if p.name == name:
            return [q.name for q in _pieces(p)]
    raise KeyError(name)
