"""All 256x256 collection items + unknown.svg."""
import sys
from lib import *
from creatures import *
import items_farm_sea as fs

SETS = {'farm': fs.FARM, 'sea': fs.SEA}
try:
    import items_dino_space as ds
    SETS['dino'] = ds.DINO
    SETS['space'] = ds.SPACE
except ImportError:
    pass


def unknown_doc():
    d = Doc(256, 256, 'u')
    d.add(rect(8, 8, 240, 240, 48, fill=d.vlin(8, 248, [(0, '#8a5ae6'), (1, '#5a2aa8')]), stroke=OL, stroke_width=6))
    d.add(rect(20, 16, 216, 40, 20, fill='#ffffff', opacity=0.14))
    d.add(ellipse(128, 212, 60, 10, fill=OL, opacity=0.3))
    q = 'M88,96 Q88,52 128,52 Q170,52 170,92 Q170,118 146,128 Q130,136 130,156'
    for (w, c, dy) in ((46, OL, 5), (46, OL, 0), (30, '#ffffff', 0)):
        d.add(path(q, fill='none', stroke=c, stroke_width=w, stroke_linecap='round', stroke_linejoin='round', transform=f'translate(0 {dy})' if dy else None))
    for (r, c, dy) in ((24, OL, 5), (24, OL, 0), (16, '#ffffff', 0)):
        d.add(circle(130, 200 + dy, r, fill=c))
    d.add(path(sparkle_d(206, 60, 16), fill='#ffe8ff'))
    d.add(path(sparkle_d(52, 186, 11), fill='#ffe8ff', opacity=0.8))
    return d


def build(only=None):
    files = []
    for name, fns in SETS.items():
        if only and name not in only:
            continue
        for i, fn in enumerate(fns, 1):
            d = Doc(256, 256, 'a')
            d.add(fn(d))
            files.append(d.save(f'items/{name}{i}.svg'))
    files.append(unknown_doc().save('items/unknown.svg'))
    return files


if __name__ == '__main__':
    for f in build(sys.argv[1:] or None):
        print(f)
