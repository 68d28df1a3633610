"""Eggs (90x110), the egg slot, lock and locker, and eggs/outline.json."""
import json
import math
import os
from lib import *

W, H = 90, 110
K = 0.13          # egg asymmetry: narrow top, round bottom
N = 96


def _raw(t):
    return math.sin(t) * (1 - K * math.cos(t)), -math.cos(t)


# normalise so the outline spans x 3..87, y 3..107
_xs = [_raw(math.pi * i / 400)[0] for i in range(401)]
XMAX = max(_xs)


def egg_point(t, cx=45.0, cy=55.0, rx=42.0, ry=52.0):
    x, y = _raw(t)
    return cx + rx * x / XMAX, cy + ry * y


def egg_outline(cx=45.0, cy=55.0, rx=42.0, ry=52.0, n=N):
    pts_ = []
    for i in range(n):
        t = 2 * math.pi * i / n
        s = 1 if t <= math.pi else -1
        tt = t if t <= math.pi else 2 * math.pi - t
        x, y = egg_point(tt, cx, cy, rx, ry)
        pts_.append((cx + s * (x - cx), y))
    return pts_


def egg_d(cx=45.0, cy=55.0, rx=42.0, ry=52.0):
    return smooth_d(egg_outline(cx, cy, rx, ry, 40))


def half_width(y, cx=45.0, cy=55.0, rx=42.0, ry=52.0):
    """Half width of the egg at height y (0 outside)."""
    v = (y - cy) / ry       # -1 top .. 1 bottom ; v = -cos t
    if v <= -1 or v >= 1:
        return 0.0
    t = math.acos(-v)
    return rx * math.sin(t) * (1 - K * math.cos(t)) / XMAX


def band(y0, y1, wav=None, inset=-2.0):
    """Region of the egg between two (possibly wavy) lines: y = y0 + wav(x)."""
    f = wav or (lambda x: 0.0)
    top, bot = [], []
    steps = 24
    for i in range(steps + 1):
        u = -1 + 2 * i / steps
        # x from left to right, clamped to the egg at that height
        yy = y0
        hw = half_width(yy) - inset
        x = 45 + u * hw
        yy = y0 + f(x)
        hw = half_width(yy) - inset
        x = 45 + u * hw
        top.append((x, y0 + f(x)))
    for i in range(steps + 1):
        u = 1 - 2 * i / steps
        yy = y1
        hw = half_width(yy) - inset
        x = 45 + u * hw
        yy = y1 + f(x)
        hw = half_width(yy) - inset
        x = 45 + u * hw
        bot.append((x, y1 + f(x)))
    return poly_d(top + bot)


def zig(amp, period, phase=0.0):
    def f(x):
        p = ((x + phase) / period) % 1.0
        return amp * (1 - 4 * abs(p - 0.5)) if True else 0
    return f


def wave(amp, period, phase=0.0):
    return lambda x: amp * math.sin(2 * math.pi * (x + phase) / period)


PAL = {
    'regular': dict(base='#5cc8ff', light='#bfeeff', dark='#2b86d9', deco='#ffffff', deco2='#2f9cf0'),
    'rare':    dict(base='#46e0a0', light='#c4ffe6', dark='#169a6c', deco='#ffffff', deco2='#1fbf84'),
    'epic':    dict(base='#a85cff', light='#e5ccff', dark='#6a22c9', deco='#ffd6ff', deco2='#ff7ad9'),
    'golden':  dict(base='#ffc93a', light='#fff3b0', dark='#d9860b', deco='#fff6cc', deco2='#ffb300'),
}


# Rarity read without colour: a dark plate on the belly with one star per rank.
STARS = {'regular': 1, 'rare': 2, 'epic': 3, 'golden': 4}


def rarity_mark(kind):
    n = STARS[kind]
    r, gap = 6.4, 14.0
    w = n * gap + 8
    y = 84.0
    x0 = 45 - w / 2
    s = [rect(x0, y - 10, w, 20, 10, fill=OL, opacity=0.88),
         rect(x0 + 2, y - 8, w - 4, 16, 8, fill='none', stroke='#ffffff', stroke_width=1.4, opacity=0.55)]
    for i in range(n):
        cx = 45 + (i - (n - 1) / 2) * gap
        s.append(path(rounded_star_d(cx, y + 0.6, r, r * 0.5), fill='#ffd23f', stroke='#fff6cc', stroke_width=0.8))
    return s


def egg_doc(kind, deco_fn, prefix='e'):
    p = PAL[kind]
    d = Doc(W, H, prefix)
    E = egg_d()
    body = d.lin(10, 5, 80, 105, [(0, p['light']), (0.35, p['base']), (1, p['base'])])
    d.add(path(E, fill=body))
    d.add(deco_fn(d, p))
    # volume: dark rim towards the lower right
    d.add(path(E, fill=d.erad(36, 42, 58, 70, [(0, p['dark'], 0), (0.62, p['dark'], 0), (1, p['dark'], 0.75)], angle=-20)))
    # soft highlight + glint
    d.add(ellipse(29, 30, 11, 17, fill='#ffffff', opacity=0.42, transform='rotate(24 29 30)'))
    d.add(ellipse(26, 24, 4.5, 7, fill='#ffffff', opacity=0.9, transform='rotate(24 26 24)'))
    if kind in STARS:  # the egg decoration's colour eggs have no rank
        d.add(rarity_mark(kind))
    d.add(path(E, fill='none', stroke=OL, stroke_width=5, stroke_linejoin='round'))
    return d


# ---- decorations -------------------------------------------------------------

def spots(d, p):
    s = []
    for (x, y, r) in [(58, 30, 7), (34, 52, 9), (64, 62, 8), (24, 80, 7), (50, 86, 10), (72, 88, 5), (44, 18, 4.5), (16, 58, 4)]:
        s.append(circle(x, y, r, fill=p['deco'], opacity=0.9))
    return s


def stripes(d, p):
    return [path(band(40, 52), fill=p['deco'], opacity=0.92),
            path(band(66, 74), fill=p['deco2']),
            path(band(84, 90), fill=p['deco'], opacity=0.92)]


def zigzag(d, p):
    return [path(band(48, 66, zig(7, 20)), fill=p['deco'], opacity=0.95),
            path(band(60, 66, zig(7, 20)), fill=p['deco2']),
            circle(45, 28, 4, fill=p['deco'], opacity=0.9), circle(30, 88, 4, fill=p['deco'], opacity=0.9),
            circle(60, 88, 4, fill=p['deco'], opacity=0.9)]


def rare_dots(d, p):
    s = [path(band(78, 88, wave(3, 26)), fill=p['deco'], opacity=0.9)]
    for (x, y, r) in [(46, 24, 7), (28, 46, 6), (62, 44, 10), (42, 62, 8), (22, 66, 4), (68, 70, 5)]:
        s.append(circle(x, y, r, fill=p['deco'], opacity=0.92))
        s.append(circle(x - r * 0.3, y - r * 0.3, r * 0.35, fill=p['light'], opacity=0.9))
    return s


def rare_waves(d, p):
    return [path(band(36, 46, wave(4, 24)), fill=p['deco'], opacity=0.92),
            path(band(58, 70, wave(4, 24, 12)), fill=p['deco2']),
            path(band(82, 90, wave(3, 24)), fill=p['deco'], opacity=0.92),
            circle(34, 52, 3, fill=p['deco']), circle(56, 52, 3, fill=p['deco']),
            circle(24, 76, 3, fill=p['deco']), circle(46, 77, 3, fill=p['deco']), circle(66, 76, 3, fill=p['deco'])]


def rare_leaves(d, p):
    s = [path(band(50, 62, zig(6, 15)), fill=p['deco'], opacity=0.95)]
    for (x, y, a) in [(45, 24, -30), (26, 40, 30), (64, 34, -60), (30, 82, -20), (58, 84, 40), (70, 62, 10), (18, 64, 80)]:
        s.append(ellipse(x, y, 7, 3.6, fill=p['deco2'], transform=f'rotate({a} {x} {y})'))
        s.append(ellipse(x, y, 4, 1.4, fill=p['light'], opacity=0.8, transform=f'rotate({a} {x} {y})'))
    return s


def epic_stars(d, p):
    s = [path(band(74, 84, wave(2.5, 20)), fill=p['deco2'])]
    for (x, y, r, c) in [(52, 32, 11, p['deco']), (28, 56, 8, p['deco2']), (62, 60, 7, p['deco']), (40, 90, 6, p['deco'])]:
        s.append(path(rounded_star_d(x, y, r, r * 0.48), fill=c))
    for (x, y, r) in [(32, 20, 5), (70, 40, 5), (20, 76, 4.5), (64, 92, 5), (48, 72, 3.5)]:
        s.append(path(sparkle_d(x, y, r), fill='#ffffff'))
    return s


def epic_swirl(d, p):
    s = [path(band(40, 50, wave(5, 30)), fill=p['deco2']),
         path(band(62, 72, wave(5, 30, 15)), fill=p['deco'], opacity=0.92),
         path(band(84, 92, wave(4, 30)), fill=p['deco2'])]
    for (x, y, r) in [(46, 24, 7), (24, 56, 5), (66, 56, 6), (40, 78, 5), (60, 80, 4)]:
        s.append(path(sparkle_d(x, y, r), fill='#ffffff'))
    return s


def epic_crown(d, p):
    s = [path(band(44, 70, zig(12, 18, 9)), fill=p['deco2']),
         path(band(54, 70, zig(12, 18, 9)), fill=p['deco'], opacity=0.9)]
    for x in (27, 45, 63):
        s.append(circle(x, 38, 3.6, fill='#ffffff'))
    for (x, y, r) in [(45, 20, 7), (24, 86, 5), (66, 84, 6), (45, 92, 4)]:
        s.append(path(sparkle_d(x, y, r), fill='#ffffff'))
    return s


def golden_deco(d, p):
    s = [path(band(66, 78, zig(5, 15)), fill=p['deco2']),
         path(band(70, 74, zig(5, 15)), fill='#fff0a0'),
         path(rounded_star_d(47, 42, 17, 8), fill='#fff7cc'),
         path(rounded_star_d(47, 42, 10, 5), fill='#ffffff'),
         circle(28, 90, 3.5, fill='#fff7cc'), circle(45, 94, 3.5, fill='#fff7cc'), circle(62, 90, 3.5, fill='#fff7cc')]
    return s


def golden_doc():
    d = egg_doc('golden', golden_deco, 'e')
    # extra shine: big diagonal gleam and sparkles (added before the outline)
    outline = d.body.pop()
    d.add(path('M20,50 L58,12 L66,18 L26,60 Z', fill='#ffffff', opacity=0.28))
    d.add(path('M28,68 L70,26 L73,32 L31,74 Z', fill='#ffffff', opacity=0.2))
    d.add(outline)
    d.add(path(sparkle_d(72, 20, 11), fill='#ffffff', stroke=OL, stroke_width=2))
    d.add(path(sparkle_d(14, 72, 7), fill='#ffffff', stroke=OL, stroke_width=1.6))
    return d


def outline_json():
    # 10 points, clockwise from the top, world units (100 px), y up, centre origin
    out = []
    n = 10
    for i in range(n):
        t = 2 * math.pi * i / n
        s = 1 if t <= math.pi else -1
        tt = t if t <= math.pi else 2 * math.pi - t
        x, y = egg_point(tt, rx=44.5, ry=54.5)
        x = 45 + s * (x - 45)
        out.append([round((x - 45) / 100, 3), round(-(y - 55) / 100, 3)])
    return out[:1] + out[1:][::-1]   # counter-clockwise (Box2D order)


# ---- slot / lock / locker ----------------------------------------------------

def slot_doc(part='all'):
    d = Doc(240, 200, 's')
    back = len(d.body)
    d.add(shadow(120, 182, 108, 14, 0.3))
    # pedestal plate
    d.add(path('M14,138 Q14,120 40,118 L200,118 Q226,120 226,138 L226,158 Q226,180 196,182 L44,182 Q14,180 14,158 Z',
               fill=d.vlin(118, 182, [(0, '#ff8fc8'), (1, '#d9469a')]), stroke=OL, stroke_width=5))
    d.add(path('M26,136 Q28,128 44,127 L196,127 Q212,128 214,136 Z', fill='#ffffff', opacity=0.35))
    # back rim of the nest (behind the egg)
    d.add(ellipse(120, 112, 92, 30, fill=d.vlin(82, 142, [(0, '#6b3fa0'), (1, '#3a1d63')]), stroke=OL, stroke_width=5))
    # the hollow
    d.add(ellipse(120, 110, 76, 20, fill=d.erad(120, 104, 76, 24, [(0, '#1f0d3a'), (1, '#43206e')])))
    if part == 'back':
        return d
    if part == 'front':
        d.body = []
    # front straw/cushion lip (in front of the egg's bottom)
    lip = 'M26,116 Q40,146 120,148 Q200,146 214,116 Q220,132 210,146 Q190,170 120,172 Q50,170 30,146 Q20,132 26,116 Z'
    d.add(path(lip, fill=d.vlin(116, 172, [(0, '#ffd45c'), (1, '#f29a1f')]), stroke=OL, stroke_width=5, stroke_linejoin='round'))
    # straw strokes
    for i, x in enumerate(range(44, 200, 18)):
        y = 150 + 8 * math.sin(i * 1.7)
        d.add(path(f'M{x},{y + 10} q6,-8 14,-6', fill='none', stroke='#c9730c', stroke_width=3, stroke_linecap='round', opacity=0.7))
    d.add(path('M46,140 Q120,158 194,140', fill='none', stroke='#fff3b8', stroke_width=4, stroke_linecap='round', opacity=0.8))
    return d


def lock_doc():
    d = Doc(110, 130, 'l')
    d.add(shadow(55, 122, 40, 6, 0.3))
    # shackle
    d.add(path('M28,60 L28,38 Q28,10 55,10 Q82,10 82,38 L82,60', fill='none', stroke=OL, stroke_width=20, stroke_linecap='round'))
    d.add(path('M28,60 L28,38 Q28,10 55,10 Q82,10 82,38 L82,60', fill='none',
               stroke=d.lin(20, 0, 90, 0, [(0, '#e9edf7'), (0.5, '#9aa4bd'), (1, '#dfe4f0')]), stroke_width=11, stroke_linecap='round'))
    d.add(path('M33,44 Q34,22 52,18', fill='none', stroke='#ffffff', stroke_width=3, stroke_linecap='round', opacity=0.8))
    # body
    d.add(rect(10, 52, 90, 68, 18, fill=d.vlin(52, 120, [(0, '#ffd84a'), (1, '#f08c14')]), stroke=OL, stroke_width=5))
    d.add(rect(18, 58, 74, 14, 7, fill='#ffffff', opacity=0.35))
    d.add(path('M14,104 Q55,116 96,104 L96,108 Q96,117 82,117 L28,117 Q14,117 14,108 Z', fill='#c96a05', opacity=0.45))
    # keyhole
    d.add(circle(55, 82, 9, fill=OL))
    d.add(path('M50,84 L46,104 L64,104 L60,84 Z', fill=OL))
    return d


def locker_doc():
    d = Doc(240, 200, 'k')
    plank = [(0, '#d99357'), (0.5, '#c27a3f'), (1, '#a05e2b')]
    # two vertical posts
    for x in (18, 194):
        d.add(rect(x, 6, 28, 188, 10, fill=d.lin(x, 0, x + 28, 0, [(0, '#b8bfd4'), (0.45, '#f2f4fa'), (1, '#8d94ad')]), stroke=OL, stroke_width=5))
    # diagonal crossed planks
    for (a, y) in [(-24, 100), (24, 100)]:
        d.add(g([rect(-6, -20, 252, 40, 12, fill=d.vlin(-20, 20, plank), stroke=OL, stroke_width=5),
                 rect(4, -13, 232, 8, 4, fill='#f3c18c', opacity=0.6),
                 path('M40,4 Q60,0 80,6 M140,-4 Q160,2 190,-2', fill='none', stroke='#8a4d20', stroke_width=3, stroke_linecap='round', opacity=0.7),
                 circle(24, 0, 5, fill='#5a5f78', stroke=OL, stroke_width=2),
                 circle(216, 0, 5, fill='#5a5f78', stroke=OL, stroke_width=2)],
                transform=f'translate(0 {y}) rotate({a} 120 0)'))
    return d


DECOS = {
    'regular1': ('regular', spots), 'regular2': ('regular', stripes), 'regular3': ('regular', zigzag),
    'rare1': ('rare', rare_dots), 'rare2': ('rare', rare_waves), 'rare3': ('rare', rare_leaves),
    'epic1': ('epic', epic_stars), 'epic2': ('epic', epic_swirl), 'epic3': ('epic', epic_crown),
}


def build():
    files = []
    for name, (kind, fn) in DECOS.items():
        files.append(egg_doc(kind, fn).save(f'eggs/{name}.svg'))
    files.append(golden_doc().save('eggs/golden.svg'))
    pth = os.path.join(OUT, 'eggs/outline.json')
    with open(pth, 'w') as f:
        pts_ = ',\n  '.join(json.dumps(p) for p in outline_json())
        f.write('{\n "units": "world units (100 px), origin at the sprite centre, y up, counter-clockwise",\n'
                f' "size": [0.9, 1.1],\n "points": [\n  {pts_}\n ]\n}}\n')
    files.append(slot_doc().save('slot.svg'))
    files.append(slot_doc('back').save('slot_back.svg'))
    files.append(slot_doc('front').save('slot_front.svg'))
    files.append(lock_doc().save('lock.svg'))
    files.append(locker_doc().save('locker.svg'))
    return files


if __name__ == '__main__':
    for f in build():
        print(f)
