"""The content generator's modules; `tools/make_levels.py` runs them (see tools/README.md)."""
