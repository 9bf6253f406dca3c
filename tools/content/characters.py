"""The character template (player and bots share it) and the Bot and Player templates."""
from .objects import FREEZE_ROTATION, box, comp, image, mesh_renderer, obj
from .output import write


def write_templates():
    parts = [
        ("Body", {"primitive": "capsule", "radius": 0.5, "height": 1.4, "segments": 16, "rings": 8}, (0, 0.7, 0), None),
        ("Head", {"primitive": "sphere", "radius": 0.32, "segments": 16, "rings": 8}, (0, 1.7, 0), None),
        ("Hat", {"primitive": "cone", "radius": 0.34, "height": 0.4, "segments": 16}, (0, 2.1, 0), None),
        ("ArmLeft", {"primitive": "capsule", "radius": 0.12, "height": 0.8, "segments": 8, "rings": 4}, (-0.62, 0.9, 0),
         (0, 0, 20)),
        ("ArmRight", {"primitive": "capsule", "radius": 0.12, "height": 0.8, "segments": 8, "rings": 4}, (0.62, 0.9, 0),
         (0, 0, -20)),
    ]
    model = obj("Model", children=[obj(n, mesh_renderer(m, "#ffffff", floats={"_Glossiness": 0.4}), position=p,
                                       rotation=r) for n, m, p, r in parts] +
                [obj("Eyes", mesh_renderer(box((0.36, 0.08, 0.05)), "#202020"), position=(0, 1.75, 0.3))])
    holder = obj("Collider", [comp("CapsuleCollider", center=[0, 1, 0], radius=0.5, height=2)], children=[
        obj("GrowthFx", [comp("ParticleSystem", duration=0.6, looping=False, playOnAwake=False,
                              startLifetimeMin=0.4, startLifetimeMax=0.7, startSpeedMin=2, startSpeedMax=4,
                              startSizeMin=0.15, startSizeMax=0.3, startColorMin="#fff59d", startColorMax="#ffffff")],
            position=(0, 0.2, 0))])
    badge = obj("Badge", children=[
        obj("Flag", [comp("SpriteRenderer")], position=(-0.55, 2.9, 0), scale=(0.6, 0.4, 1)),
        obj("Name", [comp("TextMesh", text="", characterSize=0.12, fontSize=48, anchor="MiddleLeft", color="#ffffff")],
            position=(-0.15, 2.9, 0))])
    cut = obj("Cut", fragments={"mesh": {"primitive": "cylinder", "radius": 0.55, "height": 2.2, "segments": 12},
                                "pieces": [6, 3], "name": "Piece", "tag": "104",
                                "components": [comp("MeshFilter", mesh="$fragment"),
                                               comp("MeshRenderer", materials=[{"color": "#d0d0d0"}])]},
              position=(0, 1.1, 0))
    progress = obj("Progress", [comp("Canvas")], children=[
        obj("Fill", [image("#ffffff", imageType="Filled", fillAmount=0)], position=(0, 3.3, 0), scale=(0.01, 0.01, 0.01))])
    write("templates/Character.json", obj(
        "Character", [
            comp("Rigidbody", mass=1, drag=0.5, angularDrag=0.05, constraints=FREEZE_ROTATION),
            comp("CharacterController", _partsRenderers=[
                {"path": "Model/" + n, "component": "MeshRenderer"} for n, *_ in parts]),
            comp("Mover"), comp("Sizer"),
            comp("Destructor", _rigidbody=".", _TrueObject="Model", _FakeObject="Cut", _ProgressCanvas="Progress")],
        [holder, model, badge, cut, progress], tag=100))
    write("templates/Bot.json", {"template": "templates/Character.json", "name": "Bot",
                                 "components": [comp("AI"), comp("Nationalism"), comp("FollowingArrow")]})
    write("templates/Player.json", {"template": "templates/Character.json", "name": "Player",
                                    "components": [comp("CharacterController", _IsPlayer=True, _Name="You",
                                                        _Color="#2f80ed"), comp("PlayerController")]})
