#!/usr/bin/env python3
"""Writes every generated asset: flags, sprites, the desktop icon, animations, templates, scenes and the build list.

    python3 tools/make_levels.py

The scenes are data in tools/content/layouts.py; tools/README.md says which module builds what
and where to add content. Re-running overwrites the generated files (never edit them by hand).
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import make_flags  # noqa: E402
import make_icon  # noqa: E402
import make_sprites  # noqa: E402
import make_textures  # noqa: E402
from content import animations, celebration, characters, effects, layouts, menu, pedestrians, props, scene  # noqa: E402
from content.output import ROOT, write  # noqa: E402


def main():
    make_flags.main()
    make_sprites.main()
    make_textures.main()
    make_icon.main()
    animations.write_animations()
    menu.write_animations()
    celebration.write_animations()
    celebration.write_templates()
    characters.write_templates()
    effects.write_templates()
    props.write_templates()
    pedestrians.write_templates()
    scenes = layouts.scenes()
    for layout in scenes:
        write(f"scenes/{layout['file']}.json", scene.build_scene(layout, len(scenes)))
    write("build.json", {"scenes": [f"scenes/{layout['file']}.json" for layout in scenes]})
    print(f"wrote the build list, {len(scenes)} scenes and their templates under", ROOT)


if __name__ == "__main__":
    main()
