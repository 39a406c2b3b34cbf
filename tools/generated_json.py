"""Writes the JSON files a content generator makes, or with --check compares them."""
import json
import pathlib
import sys


def write_or_check(folder: pathlib.Path, files: dict, tool: str) -> int:
    """`files` maps a file name in `folder` to its JSON data; answers the exit status."""
    check = "--check" in sys.argv[1:]
    folder.mkdir(parents=True, exist_ok=True)
    stale = []
    for name, data in files.items():
        text = json.dumps(data, indent=1, ensure_ascii=False) + "\n"
        path = folder / name
        if not check:
            path.write_text(text)
        elif not path.exists() or path.read_text() != text:
            stale.append(name)
    if stale:
        print("out of date: " + ", ".join(stale) + f" (run {tool})")
        return 1
    return 0
