"""Extra scenery placed inside a scene's map (it turns with the map's heading).

`environment_objects(layout, place)` is called once per scene after the floor, walls, props,
grass and route ends are laid out; the objects it returns become children of "Environment"
(after "Pedestrians", before "Bots"). Use `place.free_spot(margin, clearance)` for a random spot
clear of everything placed so far and `place.reserve((x, z), radius)` to keep later random
placement off something you put by hand. Add a module per kind of scenery and call it from here.
"""
from . import world_extras


def environment_objects(layout, place):
    return world_extras.environment_objects(layout, place)
