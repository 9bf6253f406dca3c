"""A pedestrian's skeleton and its skinned meshes: the body and one piece of clothing.

The skeleton is a tree of bone objects under "Skeleton" (Hips, Spine, Head, arms, legs), posed
with no rotation at bind time, so each bone's bind pose is just its inverse bind position. Meshes
are boxes, one per limb, each vertex moved by one bone (weight 1), with flat normals. The body's
skin and trousers are vertex colours; the clothing (a shirt over the torso and upper arms) takes
its colour from its material, so outfits can differ by colour alone.

The clothing carries its own copy of the bones it was modelled on (under "Shirt/Bones"), as a
separate clothing mesh does; ClothEquipmentizer rebinds it to the body's bones by name when the
round starts, and the walk animation then moves both.
"""

# name: (parent, position relative to the parent)
BONES = {
    "Hips": (None, (0, 0.95, 0)),
    "Spine": ("Hips", (0, 0.15, 0)),
    "Head": ("Spine", (0, 0.47, 0)),
    "ArmL": ("Spine", (-0.3, 0.4, 0)),
    "ArmR": ("Spine", (0.3, 0.4, 0)),
    "LegL": ("Hips", (-0.12, -0.05, 0)),
    "LegR": ("Hips", (0.12, -0.05, 0)),
}
ORDER = list(BONES)
SKIN = "#ffcc80"
TROUSERS = "#455a64"
SHOES = "#3e2723"


def world_position(name):
    parent, (x, y, z) = BONES[name]
    if parent is None:
        return (x, y, z)
    px, py, pz = world_position(parent)
    return (px + x, py + y, pz + z)


def bone_objects(obj, names, under=None):
    """The bone objects for `names` (a subset of BONES, nested as BONES says)."""
    def build(name):
        _, pos = BONES[name]
        kids = [build(n) for n in names if BONES[n][0] == name]
        return obj(name, children=kids or None, position=pos)
    return [build(n) for n in names if BONES[n][0] is None or BONES[n][0] not in names]


def flat_box(center, size, bone, colour, mesh):
    """Appends a box (24 vertices, flat normals, clockwise from outside) moved by `bone`."""
    cx, cy, cz = center
    hx, hy, hz = (s / 2 for s in size)
    faces = [((1, 0, 0), (0, 1, 0), (0, 0, 1)), ((-1, 0, 0), (0, 1, 0), (0, 0, 1)),
             ((0, 1, 0), (1, 0, 0), (0, 0, 1)), ((0, -1, 0), (1, 0, 0), (0, 0, 1)),
             ((0, 0, 1), (1, 0, 0), (0, 1, 0)), ((0, 0, -1), (1, 0, 0), (0, 1, 0))]
    h = (hx, hy, hz)
    for n, u, v in faces:
        base = len(mesh["vertices"])
        corners = []
        for su, sv in [(-1, -1), (1, -1), (1, 1), (-1, 1)]:
            p = [cx + n[0] * hx + su * u[0] * h[0] + sv * v[0] * h[0],
                 cy + n[1] * hy + su * u[1] * h[1] + sv * v[1] * h[1],
                 cz + n[2] * hz + su * u[2] * h[2] + sv * v[2] * h[2]]
            corners.append(p)
        # Clockwise seen from outside: (b - a) x (c - a) must point along n.
        a, b, c = corners[0], corners[1], corners[2]
        ab = [b[i] - a[i] for i in range(3)]
        ac = [c[i] - a[i] for i in range(3)]
        cross = [ab[1] * ac[2] - ab[2] * ac[1], ab[2] * ac[0] - ab[0] * ac[2], ab[0] * ac[1] - ab[1] * ac[0]]
        order = [0, 1, 2, 0, 2, 3] if sum(cross[i] * n[i] for i in range(3)) > 0 else [0, 2, 1, 0, 3, 2]
        for p in corners:
            mesh["vertices"].append([round(q, 4) for q in p])
            mesh["normals"].append(list(n))
            mesh["colors"].append(colour)
            mesh["boneWeights"].append([ORDER.index(bone) if bone in ORDER else bone, 1])
        mesh["triangles"].extend(base + k for k in order)


def bindpose(name):
    x, y, z = world_position(name)
    return [1, 0, 0, -x, 0, 1, 0, -y, 0, 0, 1, -z, 0, 0, 0, 1]


def new_mesh(bones):
    return {"vertices": [], "normals": [], "colors": [], "triangles": [], "boneWeights": [],
            "bindposes": [bindpose(b) for b in bones]}


def body_mesh():
    m = new_mesh(ORDER)
    hips, spine, head = world_position("Hips"), world_position("Spine"), world_position("Head")
    flat_box((0, hips[1] - 0.02, 0), (0.42, 0.22, 0.24), "Hips", TROUSERS, m)
    flat_box((0, spine[1] + 0.2, 0), (0.46, 0.44, 0.26), "Spine", SKIN, m)
    flat_box((0, head[1] + 0.13, 0), (0.3, 0.32, 0.3), "Head", SKIN, m)
    for side in ("L", "R"):
        ax, ay, _ = world_position("Arm" + side)
        flat_box((ax, ay - 0.27, 0), (0.13, 0.54, 0.13), "Arm" + side, SKIN, m)
        lx, ly, _ = world_position("Leg" + side)
        flat_box((lx, ly - 0.4, 0), (0.16, 0.8, 0.18), "Leg" + side, TROUSERS, m)
        flat_box((lx, 0.04, 0.05), (0.17, 0.08, 0.28), "Leg" + side, SHOES, m)
    return m


SHIRT_BONES = ["Spine", "ArmL", "ArmR"]


def shirt_mesh():
    m = new_mesh(SHIRT_BONES)
    spine = world_position("Spine")
    white = "#ffffff"  # the material's colour is the shirt's
    m_index = {b: i for i, b in enumerate(SHIRT_BONES)}
    flat_box((0, spine[1] + 0.22, 0), (0.5, 0.46, 0.3), m_index["Spine"], white, m)
    for side in ("L", "R"):
        ax, ay, _ = world_position("Arm" + side)
        flat_box((ax, ay - 0.12, 0), (0.17, 0.26, 0.17), m_index["Arm" + side], white, m)
    return m


def figure(obj, comp, shirt_colour):
    """The walking figure: skeleton, skinned body and shirt, and the animator that walks them.
    `shirt_colour` is the outfit; a placed pedestrian can change it by overriding the material
    of "Figure/Shirt"."""
    skeleton_paths = {}

    def paths(name, prefix):
        skeleton_paths[name] = f"{prefix}/{name}"
        for n in ORDER:
            if BONES[n][0] == name:
                paths(n, f"{prefix}/{name}")
    paths("Hips", "Figure/Skeleton")
    shirt_bone_objects = [obj(b, position=world_position(b)) for b in SHIRT_BONES]
    return obj("Figure", [comp("Animator", controller="animations/Walk.json")], [
        obj("Skeleton", children=bone_objects(obj, ORDER)),
        obj("Body", [comp("SkinnedMeshRenderer", sharedMesh=body_mesh(),
                          bones=[skeleton_paths[b] for b in ORDER], rootBone=skeleton_paths["Hips"],
                          materials=[{"color": "#ffffff", "floats": {"_Glossiness": 0.2}}])]),
        obj("Shirt", [comp("SkinnedMeshRenderer", sharedMesh=shirt_mesh(),
                           bones=[f"Figure/Shirt/Bones/{b}" for b in SHIRT_BONES],
                           materials=[{"color": shirt_colour, "floats": {"_Glossiness": 0.25}}]),
                      comp("ClothEquipmentizer", TargetMeshRenderer={"path": "Figure/Body",
                                                                     "component": "SkinnedMeshRenderer"})],
            [obj("Bones", children=shirt_bone_objects)])])


def walk_clip_tracks(swing=32.0):
    """Legs swing opposite each other, each arm opposite its leg; one stride in 0.8 s."""
    tracks = []
    for name, sign in [("LegL", 1), ("LegR", -1), ("ArmL", -1), ("ArmR", 1)]:
        parent = "Hips" if name.startswith("Leg") else "Hips/Spine"
        keys = [{"t": t, "v": [sign * a, 0, 0]} for t, a in
                [(0, 0), (0.2, swing), (0.4, 0), (0.6, -swing), (0.8, 0)]]
        tracks.append({"path": f"Skeleton/{parent}/{name}", "property": "rotation", "keys": keys})
    tracks.append({"path": "Skeleton/Hips", "property": "position",
                   "keys": [{"t": t, "v": [0, y, 0]} for t, y in [(0, 0.95), (0.2, 0.99), (0.4, 0.95), (0.6, 0.99),
                                                                  (0.8, 0.95)]]})
    return tracks
