"""Where generated assets go, and the one way they are written."""
import json
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets"))


def write(path, data):
    """Writes `data` as JSON to `path` under the assets folder (creating folders)."""
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def flag_names():
    """The countries whose flag images assets/flags/ holds, sorted."""
    folder = os.path.join(ROOT, "flags")
    return sorted(os.path.splitext(f)[0] for f in os.listdir(folder) if f.endswith(".png"))
