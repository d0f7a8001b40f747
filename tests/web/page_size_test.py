"""The greeting's page without a song stays within 1.2 MB (of 1,048,576 bytes): the page template
(the packed player) with a greeting's script and carried fonts inside."""
import argparse
import os
import pathlib
import shutil
import sys

from devtools import add_greeting_arguments, make_greeting

LIMIT = 1258291  # 1.2 * 1,048,576 bytes


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    add_greeting_arguments(parser)
    args = parser.parse_args()
    work = make_greeting(args, with_song=False)
    folder = pathlib.Path(work, "greeting")
    page = folder / "kimbo.html"
    size = page.stat().st_size
    template = pathlib.Path(args.maker_folder, "kimbo-page.html").stat().st_size
    print(f"page template {template:,} bytes, the greeting's files in the page {size - template:,}")
    print(f"greeting page without a song: {size:,} bytes (at most {LIMIT:,})")
    assert not any(name.endswith(".ogg") for name in os.listdir(folder)), "the greeting has a song"
    shutil.rmtree(work)
    if size > LIMIT:
        print("FAILED: the page is over its limit")
        sys.exit(1)


if __name__ == "__main__":
    main()
