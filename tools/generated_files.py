"""The command line of a tool that writes binary content files: write them, or with --check
make them in a temporary folder and compare with what is committed."""
import argparse
import filecmp
import os
import tempfile


def generate_or_check(description, default_out, generate, what):
    """`generate(folder)` writes the files; `what` names them in the summary ("sounds").
    Answers the exit status."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--out", default=default_out)
    parser.add_argument("--check", action="store_true",
                        help="regenerate into a temporary folder and compare with --out")
    args = parser.parse_args()
    if not args.check:
        generate(args.out)
        return 0
    with tempfile.TemporaryDirectory() as scratch:
        generate(scratch)
        names = sorted(os.listdir(scratch))
        differing = folders_differ(scratch, args.out)
    if differing:
        print("these files differ from what the tool makes: " + ", ".join(differing))
        return 1
    print(f"all {len(names)} {what} are reproduced exactly")
    return 0


def folders_differ(made, committed):
    """The names of the files in `made` that are missing from `committed` or differ there."""
    return [n for n in sorted(os.listdir(made))
            if not os.path.exists(os.path.join(committed, n))
            or not filecmp.cmp(os.path.join(made, n), os.path.join(committed, n), shallow=False)]


def draw_or_check_pictures(draw, folder, check):
    """`draw(folder)` paints a tool's pictures. With `check`, paint them in a temporary folder
    and compare with `folder` (answers 1 and names those that differ); otherwise paint them
    into `folder`. Answers the exit status."""
    if not check:
        draw(folder)
        return 0
    with tempfile.TemporaryDirectory() as scratch:
        draw(scratch)
        differing = folders_differ(scratch, folder)
    if differing:
        print("these pictures differ from what the tool makes: " + ", ".join(differing))
        return 1
    return 0
