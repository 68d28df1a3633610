"""Regenerates every sprite: python3 assets/sprites/_src/build.py"""
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import eggs, claws, machine, ui, icons, items, hats, particles, frontend, rewards  # noqa: E402

n = 0
for m in (eggs, claws, machine, ui, icons, items, hats, particles, frontend, rewards):
    n += len(m.build())
print(f'{n} files written')
