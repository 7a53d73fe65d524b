"""Shared by the bench scripts: their figures go into one JSON file, each under its own keys."""
import json
import os


def merge_into(path, sections):
    """Sets each of `sections`' keys in the JSON object at `path`, keeping the other keys (the
    file is created if missing), and prints the figures."""
    document = {}
    if os.path.exists(path):
        with open(path) as f:
            document = json.load(f)
    document.update(sections)
    with open(path, "w") as f:
        json.dump(document, f, indent=2)
    for figures in sections.values():
        for key, value in figures.items():
            print(f"{key}: {value:.2f}" if isinstance(value, float) else f"{key}: {value}")
