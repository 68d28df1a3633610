#!/usr/bin/env python3
"""Writes the claw jaws in their open pose for the claw-machine scene.

The jaws of sprites/claws/ hang straight down; in the game a jaw at 0 degrees is open and
closes by turning 62.61 degrees inwards about its pivot bolt. These files hold the same
drawing turned outwards by OPEN_ANGLE about the bolt (35, 0), on a square canvas whose
centre is the bolt, so the sprite's default centre pivot is the bolt.

    python3 tools/art/open_jaws.py
"""
import pathlib
import re

OPEN_ANGLE = 48.3  # degrees; with the scene's jaw scale the closed pads meet under the body
HALF = 175         # half the canvas; the bolt sits at its centre

sprites = pathlib.Path(__file__).resolve().parents[2] / "assets" / "sprites"
claws = sprites / "claws"
out_dir = sprites / "game"

for n in (1, 2, 3):
    for side, sign in (("left", 1), ("right", -1)):
        src = (claws / f"claw{n}_{side}.svg").read_text()
        body = re.search(r"<svg[^>]*>(.*)</svg>", src, re.S).group(1).strip()
        size = 2 * HALF
        svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" '
               f'viewBox="0 0 {size} {size}">\n'
               f'<g transform="translate({HALF} {HALF}) rotate({sign * OPEN_ANGLE}) translate(-35 0)">\n'
               f'{body}\n</g>\n</svg>\n')
        (out_dir / f"claw{n}_{side}_open.svg").write_text(svg)
        print("wrote", out_dir / f"claw{n}_{side}_open.svg")
