"""The character template (player and bots share it) and the Bot and Player templates."""
from . import models
from .models import Part, capsule, sphere
from .objects import FREEZE_ROTATION, comp, image, obj
from .output import write


SKIN = "#f2c9a0"

# The first five parts take the character's colour (the character core colours exactly five).
COLOURED = [
    Part("Body", capsule(0.45, 1.15, 16, 6), "#ffffff", (0, 1.1, 0), gloss=0.4),
    Part("ArmLeft", capsule(0.13, 0.8, 8, 4), "#ffffff", (-0.6, 1.12, 0), (0, 0, -25), gloss=0.4),
    Part("ArmRight", capsule(0.13, 0.8, 8, 4), "#ffffff", (0.6, 1.12, 0), (0, 0, 25), gloss=0.4),
    Part("LegLeft", capsule(0.16, 0.75, 8, 4), "#ffffff", (-0.22, 0.38, 0), gloss=0.4),
    Part("LegRight", capsule(0.16, 0.75, 8, 4), "#ffffff", (0.22, 0.38, 0), gloss=0.4),
]
# The face looks toward the camera (-z): a character never turns, only leans.
OWN = [
    Part("Head", sphere(0.36, 14, 8), SKIN, (0, 2.0, 0), gloss=0.3),
    Part("Hair", sphere(0.37, 14, 8), "#3b2a20", (0, 2.1, 0.07), gloss=0.2),
    Part("EyeLeft", sphere(0.06, 8, 4), "#1b1b1b", (-0.13, 2.04, -0.32), gloss=0.8),
    Part("EyeRight", sphere(0.06, 8, 4), "#1b1b1b", (0.13, 2.04, -0.32), gloss=0.8),
    Part("Belly", sphere(0.3, 12, 6), "#ffffff", (0, 1.0, -0.2), gloss=0.4),
]


def write_templates():
    parts = COLOURED + OWN
    model = obj("Model", children=models.intact(parts))
    holder = obj("Collider", [comp("CapsuleCollider", center=[0, 1, 0], radius=0.5, height=2)], children=[
        obj("GrowthFx", [comp("ParticleSystem", duration=0.6, looping=False, playOnAwake=False,
                              startLifetimeMin=0.4, startLifetimeMax=0.7, startSpeedMin=2, startSpeedMax=4,
                              startSizeMin=0.15, startSizeMax=0.3, startColorMin="#fff59d", startColorMax="#ffffff")],
            position=(0, 0.2, 0))])
    # The badge faces the camera squarely (turned like it, a little toward it), so it keeps its
    # proportions and stays upright anywhere on the screen; its pieces sit in the camera's plane,
    # above the character as the screen shows it.
    badge = obj("Badge", [comp("RotateToCamera", m_anchorDist=1.5)], children=[
        obj("Flag", [comp("SpriteRenderer")], position=(-0.55, 2.4, 0), scale=(0.6, 0.4, 1)),
        obj("Name", [comp("TextMesh", text="", characterSize=0.12, fontSize=48, anchor="MiddleLeft", color="#ffffff")],
            position=(-0.15, 2.4, 0))])
    # The breakdown throws the same parts, in a neutral grey (only the intact parts are coloured).
    cut = obj("Cut", children=models.cut([p.at(colour="#d8d8d8") if p in COLOURED else p for p in parts if p.name != "Belly"]))
    progress = obj("Progress", [comp("Canvas")], children=[
        obj("Fill", [image("#ffffff", imageType="Filled", fillAmount=0, raycastTarget=False)], position=(0, 3.3, 0),
            scale=(0.01, 0.01, 0.01))])
    write("templates/Character.json", obj(
        "Character", [
            comp("Rigidbody", mass=1, drag=0.5, angularDrag=0.05, constraints=FREEZE_ROTATION),
            comp("CharacterController", _partsRenderers=[
                {"path": "Model/" + p.name, "component": "MeshRenderer"} for p in COLOURED]),
            comp("Mover"), comp("Sizer"),
            comp("Destructor", _rigidbody=".", _TrueObject="Model", _FakeObject="Cut", _ProgressCanvas="Progress")],
        [holder, model, badge, cut, progress], tag=100))
    write("templates/Bot.json", {"template": "templates/Character.json", "name": "Bot",
                                 "components": [comp("AI"), comp("Nationalism"), comp("FollowingArrow")]})
    write("templates/Player.json", {"template": "templates/Character.json", "name": "Player",
                                    "components": [comp("CharacterController", _IsPlayer=True, _Name="You",
                                                        _Color="#2f80ed"), comp("PlayerController")]})
