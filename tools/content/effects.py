"""Effect and small helper templates: grass and spark effects, the grass tuft, the pointer arrow,
the "+N" text and the trajectory dot."""
from .objects import UI_LAYER, comp, image, mesh_renderer, obj, rect, text
from .output import write


def write_templates():
    # One burst each, pointed up by their pools; at its end an effect switches its own object
    # off, which hands the copy back to its pool.
    write("templates/GrassFx.json", obj("GrassFx", [comp("ParticleSystem", duration=0.5, looping=False, playOnAwake=True,
                                                         startLifetimeMin=0.3, startLifetimeMax=0.6,
                                                         startSpeedMin=1.5, startSpeedMax=3, startSizeMin=0.08,
                                                         startSizeMax=0.18, startColorMin="#7bc950",
                                                         startColorMax="#b5e48c", gravityModifier=0.8,
                                                         rateOverTime=0, burstTimes=[0], burstCounts=[10],
                                                         shapeAngle=45, shapeRadius=0.3, maxParticles=16,
                                                         stopAction="Disable")]))
    write("templates/SparkFx.json", obj("SparkFx", [comp("ParticleSystem", duration=0.3, looping=False, playOnAwake=True,
                                                         startLifetimeMin=0.15, startLifetimeMax=0.3,
                                                         startSpeedMin=3, startSpeedMax=6, startSizeMin=0.05,
                                                         startSizeMax=0.12, startColorMin="#ffd166",
                                                         startColorMax="#ffffff", gravityModifier=0.5,
                                                         rateOverTime=0, burstTimes=[0], burstCounts=[6],
                                                         shapeAngle=70, shapeRadius=0.1, maxParticles=8,
                                                         stopAction="Disable")]))
    write("templates/GrassTuft.json", obj("Grass", [comp("BoxCollider", isTrigger=True, center=[0, 0.4, 0],
                                                         size=[0.8, 0.8, 0.8])] +
                                          mesh_renderer({"primitive": "cone", "radius": 0.3, "height": 0.6,
                                                         "segments": 6}, "#5cb85c"), tag="0"))
    # Only shows the way: a press on the arrow goes to whatever is under it.
    write("templates/Arrow.json", obj("Arrow", [rect((0, 0), (0, 0), size=(64, 64)),
                                                image("#ffffff", sprite="sprites/arrow", raycastTarget=False)],
                                      layer=UI_LAYER, active=False))
    write("templates/PointsText.json", obj("PointsText", [rect((0, 0), (0, 0), size=(240, 90))], [
        obj("Label", [rect((0.5, 0.5), (0.5, 0.5), size=(240, 90)), text("+0", 56, "#fff176"),
                      comp("Animator", controller="animations/PointsText.json"),
                      comp("TextPopperWorldCanvasTextDeactivator")], layer=UI_LAYER)], layer=UI_LAYER))
    write("templates/TrajectoryDot.json", obj("Dot", mesh_renderer({"primitive": "sphere", "radius": 0.08,
                                                                    "segments": 8, "rings": 4}, "#ffffff")))
