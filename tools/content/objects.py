"""Builders for the scene format's objects, components, meshes and UI (docs/scene-format.md)."""

FREEZE_ROTATION = 112  # the three rotation locks of a rigid body
UI_LAYER = 5
MAP_HALF = 24.0  # the floor spans -24..24 on x and z


def obj(name, components=None, children=None, position=None, rotation=None, scale=None, tag=None, layer=None,
        active=None, **extra):
    """A scene object; `extra` keys (`fragments`, ...) are copied as they stand."""
    o = {"name": name}
    if tag is not None:
        o["tag"] = str(tag)
    if layer is not None:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    t = {}
    if position is not None:
        t["position"] = list(position)
    if rotation is not None:
        t["rotation"] = list(rotation)
    if scale is not None:
        t["scale"] = list(scale)
    if t:
        o["transform"] = t
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    o.update(extra)
    return o


def comp(kind, **fields):
    c = {"type": kind}
    c.update(fields)
    return c


def placed(template, name, position=None, rotation=None, **extra):
    """An entry that places a template file (`templates/X.json`)."""
    p = {"template": template, "name": name}
    t = {}
    if position is not None:
        t["position"] = list(position)
    if rotation is not None:
        t["rotation"] = list(rotation)
    if t:
        p["transform"] = t
    p.update(extra)
    return p


def mesh_renderer(mesh, colour, **material):
    m = {"color": colour}
    m.update(material)
    return [comp("MeshFilter", mesh=mesh), comp("MeshRenderer", materials=[m])]


def box(size):
    return {"primitive": "box", "size": list(size)}


def rect(anchor_min, anchor_max, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return comp("RectTransform", anchorMin=list(anchor_min), anchorMax=list(anchor_max), pivot=list(pivot),
                anchoredPosition=list(pos), sizeDelta=list(size))


def ui(name, anchor_min, anchor_max, pos=(0, 0), size=(0, 0), components=(), children=None, active=None,
       pivot=(0.5, 0.5)):
    return obj(name, [rect(anchor_min, anchor_max, pos, size, pivot)] + list(components), children, layer=UI_LAYER,
               active=active)


def text(value, size=48, colour="#ffffff", alignment="MiddleCenter"):
    return comp("Text", text=value, fontSize=size, color=colour, alignment=alignment)


def image(colour, **fields):
    c = comp("Image", color=colour)
    c.update(fields)
    return c


def call(target, component, operation):
    return {"target": target, "component": component, "operation": operation}
