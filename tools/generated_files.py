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
        differing = [n for n in names
                     if not os.path.exists(os.path.join(args.out, n))
                     or not filecmp.cmp(os.path.join(scratch, n), os.path.join(args.out, n),
                                        shallow=False)]
    if differing:
        print("these files differ from what the tool makes: " + ", ".join(differing))
        return 1
    print(f"all {len(names)} {what} are reproduced exactly")
    return 0
