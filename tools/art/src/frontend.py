"""Front-end art: the mascot (eyes open and shut), the title ribbon, the two side-scene icons,
the egg-decoration colours and stickers, and the truck toy (truck, wheel, box, driver faces,
sky and the hill pieces). Written straight to assets/sprites/frontend/.

Sizes: UI pieces in 720x1080 reference pixels; world pieces at 100 px per world unit.
"""
import math
import os
from lib import *
import creatures as cr
import eggs as eg
from icons import icon, F, L, D, rrect_d, circ_d

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'assets', 'sprites')


def save(doc, rel):
    p = os.path.join(ASSETS, rel)
    os.makedirs(os.path.dirname(p), exist_ok=True)
    with open(p, 'w') as f:
        f.write(doc.text())
    return p


# ------------------------------------------------------------------ mascot

def mascot(shut):
    """The chick in its shell waving, 256x256; shut=True draws the blink."""
    d = Doc(256, 256, 'm')
    o = [cr.ground(d)]
    o.append(cr.C(d, 128, 118, 72, '#ffd93b'))
    o.append(cr.P(d, 'M82,60 Q94,30 104,52 Q110,26 122,50', '#ffd93b', flat=True, sw=5))
    o += [cr.P(d, 'M58,122 Q36,112 34,88 Q52,90 66,112 Z', '#ffc21f', flat=True, sw=5),
          cr.P(d, 'M198,122 Q216,128 210,150 Q196,146 190,134 Z', '#ffc21f', flat=True, sw=5)]
    if shut:
        o += [cr.happy_eye(100, 106, 13), cr.happy_eye(156, 106, 13)]
    else:
        o += cr.eyes(d, 128, 104, 28, 14)
    o += cr.cheeks(128, 128, 44)
    o.append(cr.P(d, 'M114,118 L142,118 L128,136 Z', '#ff8a1f', flat=True, sw=4.5))
    shell = 'M46,150 L66,136 L84,156 L104,134 L124,156 L144,134 L164,156 L184,136 L210,150 Q214,228 128,230 Q42,228 46,150 Z'
    o.append(cr.P(d, shell, '#fff4e2', 128, 190, 90))
    o += [circle(90, 192, 8, fill='#ff9ccc'), circle(160, 204, 10, fill='#9fd8ff'), circle(124, 212, 6, fill='#46e0a0')]
    o.append(cr.gloss(92, 76, 16, 9))
    d.add(o)
    return d


# ------------------------------------------------------------------ title ribbon

def ribbon():
    """A pink ribbon with folded tails, 640x170, for a title written over it."""
    d = Doc(640, 170, 'r')
    tail = '#c42d78'
    d.add(path('M20,70 L110,62 L110,150 L20,158 L52,114 Z', fill=tail, stroke=OL, stroke_width=6, stroke_linejoin='round'))
    d.add(path('M620,70 L530,62 L530,150 L620,158 L588,114 Z', fill=tail, stroke=OL, stroke_width=6, stroke_linejoin='round'))
    d.add(path('M110,150 L140,132 L110,132 Z', fill='#8a1f54', stroke=OL, stroke_width=4, stroke_linejoin='round'))
    d.add(path('M530,150 L500,132 L530,132 Z', fill='#8a1f54', stroke=OL, stroke_width=4, stroke_linejoin='round'))
    body = 'M96,20 Q320,0 544,20 L544,132 Q320,112 96,132 Z'
    d.add(path(body, fill=d.vlin(10, 132, [(0, '#ffa8d4'), (0.5, '#ff6fb0'), (1, '#ff4f9a')]),
               stroke=OL, stroke_width=7, stroke_linejoin='round'))
    d.add(path('M124,34 Q320,16 516,34 L516,46 Q320,28 124,46 Z', fill='#ffffff', opacity=0.35))
    for x in (120, 520):
        d.add(path(sparkle_d(x, 76, 11), fill='#fff6ec'))
    return d


# ------------------------------------------------------------------ icons

def side_icons():
    egg = [F(eg.egg_d(48, 50, 30, 38)),
           D(path('M22,46 L32,38 L42,46 L52,38 L62,46 L72,38 L75,50 L65,58 L55,50 L45,58 L35,50 L25,58 L21,52 Z',
                  fill='#ff5fa8', stroke=OL, stroke_width=3, stroke_linejoin='round')),
           D(circle(38, 70, 5, fill='#5cc8ff')), D(circle(58, 72, 4, fill='#46e0a0')), D(circle(48, 28, 4, fill='#ffd23f'))]
    truck = [F('M10,30 L54,30 L54,66 L10,66 Z'), F('M54,40 L74,40 L86,54 L86,66 L54,66 Z'),
             F(circ_d(28, 70, 12)), F(circ_d(68, 70, 12)),
             D(path('M60,45 L72,45 L80,55 L60,55 Z', fill='#9fd8ff', stroke=OL, stroke_width=3, stroke_linejoin='round')),
             D(circle(28, 70, 4.5, fill=OL)), D(circle(68, 70, 4.5, fill=OL)),
             D(rect(18, 38, 28, 8, 4, fill='#ff9a1f'))]
    octagon = poly_d([(48 + 38 * math.cos(math.radians(22.5 + 45 * k)), 49 + 38 * math.sin(math.radians(22.5 + 45 * k)))
                      for k in range(8)])
    brake = [F(octagon, c='#ff5f7a'), D(rect(26, 43, 44, 12, 6, fill='#ffffff'))]
    return {'icon_egg': icon(egg), 'icon_truck': icon(truck), 'icon_brake': icon(brake)}


# ------------------------------------------------------------------ egg decoration

COLOURS = {  # the first panel: the egg's colour and pattern
    'pink': dict(base='#ff8cc6', light='#ffe0f0', dark='#d63f8e', deco='#ffffff', deco2='#ff4f9a'),
    'sun': dict(base='#ffd23f', light='#fff6c4', dark='#e08a0b', deco='#ffffff', deco2='#ff9a1f'),
    'sky': dict(base='#5cc8ff', light='#d4f3ff', dark='#2b86d9', deco='#ffffff', deco2='#7b4fd6'),
    'mint': dict(base='#46e0a0', light='#d0ffea', dark='#169a6c', deco='#fff6ec', deco2='#ffd23f'),
    'grape': dict(base='#a85cff', light='#eedcff', dark='#6a22c9', deco='#ffd6ff', deco2='#5cc8ff'),
    'peach': dict(base='#ffa66b', light='#ffe6d1', dark='#d9601a', deco='#fff6ec', deco2='#ff5fa2'),
}
PATTERNS = [('pink', eg.spots), ('sun', eg.zigzag), ('sky', eg.stripes), ('mint', eg.rare_leaves),
            ('grape', eg.epic_stars), ('peach', eg.rare_waves)]


def colour_egg(name, deco):
    eg.PAL[name] = COLOURS[name]
    return eg.egg_doc(name, deco, 'c')


def blank_egg():
    d = Doc(90, 110, 'b')
    e = eg.egg_d()
    d.add(path(e, fill=d.lin(10, 5, 80, 105, [(0, '#ffffff'), (0.4, '#fff6ec'), (1, '#f1e4f7')])))
    d.add(path(e, fill=d.erad(36, 42, 58, 70, [(0, '#b9a3d9', 0), (0.62, '#b9a3d9', 0), (1, '#b9a3d9', 0.7)], angle=-20)))
    d.add(ellipse(29, 30, 11, 17, fill='#ffffff', opacity=0.6, transform='rotate(24 29 30)'))
    d.add(path(e, fill='none', stroke=OL, stroke_width=5, stroke_linejoin='round'))
    return d


def sticker(kind):
    """Stickers on the egg's 90x110 canvas, drawn over any colour."""
    d = Doc(90, 110, 's')
    ol = dict(stroke=OL, stroke_width=2.6, stroke_linejoin='round')
    if kind == 'face':
        d.add(cr.eyes(d, 45, 58, 13, 5.5))
        d.add(cr.cheeks(45, 68, 22, 6, 3.6))
        d.add(cr.smile(45, 72, 7, 3.2))
    elif kind == 'bow':
        d.add(path('M45,22 L24,10 Q16,20 24,34 Z', fill='#ff5fa2', **ol))
        d.add(path('M45,22 L66,10 Q74,20 66,34 Z', fill='#ff5fa2', **ol))
        d.add(circle(45, 22, 6, fill='#ff8cc6', **ol))
        d.add(cr.eyes(d, 45, 62, 12, 5))
        d.add(cr.smile(45, 76, 6, 3))
    elif kind == 'crown':
        d.add(path('M24,26 L30,6 L38,18 L45,2 L52,18 L60,6 L66,26 Z', fill='#ffd23f', **ol))
        for x in (30, 45, 60):
            d.add(circle(x, 21, 2.6, fill='#ff5fa2'))
        d.add(cr.happy_eye(35, 60, 6))
        d.add(cr.happy_eye(55, 60, 6))
        d.add(cr.grin(45, 70, 8, 3))
    elif kind == 'flowers':
        for (x, y, c) in [(26, 40, '#ff5fa2'), (62, 34, '#ffd23f'), (46, 70, '#5cc8ff'), (24, 86, '#a85cff'), (66, 82, '#ff9a1f')]:
            for k in range(5):
                a = math.radians(k * 72 - 90)
                d.add(circle(x + 6 * math.cos(a), y + 6 * math.sin(a), 4.6, fill=c, **ol))
            d.add(circle(x, y, 3.6, fill='#fff6ec', **ol))
    elif kind == 'stars':
        for (x, y, r, c) in [(30, 34, 10, '#ffd23f'), (62, 50, 8, '#ffffff'), (36, 78, 9, '#ff8cc6'), (64, 88, 6, '#ffd23f')]:
            d.add(path(rounded_star_d(x, y, r, r * 0.5), fill=c, **ol))
        for (x, y, r) in [(52, 22, 5), (20, 58, 4), (50, 66, 4)]:
            d.add(path(sparkle_d(x, y, r), fill='#ffffff'))
    elif kind == 'hearts':
        def heart(x, y, s, c):
            return path(f'M{x},{y + s * 0.9} C{x - s * 1.6},{y - s * 0.2} {x - s * 0.7},{y - s * 1.3} {x},{y - s * 0.4} '
                        f'C{x + s * 0.7},{y - s * 1.3} {x + s * 1.6},{y - s * 0.2} {x},{y + s * 0.9} Z', fill=c, **ol)
        for (x, y, s, c) in [(28, 36, 9, '#ff5fa2'), (62, 30, 7, '#ff8cc6'), (46, 62, 11, '#ff4f7a'), (24, 84, 7, '#ff8cc6'),
                             (66, 82, 8, '#ff5fa2')]:
            d.add(heart(x, y, s, c))
    return d


STICKERS = ['face', 'bow', 'crown', 'flowers', 'stars', 'hearts']
WELLS = [(130 + (i % 3) * 190, 84 + (i // 3) * 130) for i in range(6)]  # centres of the option wells


def option_panel(with_eggs):
    """The egg scene's option panel, 640x300, with six wells for the picture buttons (blank
    eggs in them for the sticker panel, so a sticker shows on an egg)."""
    d = Doc(640, 300, 'o')
    d.add(rect(0, 0, 640, 300, 44, fill=OL))
    d.add(rect(5, 5, 630, 290, 40, fill='#7b4fd6'))
    d.add(rect(15, 15, 610, 270, 32, fill='#ecd9f2'))
    d.add(rect(15, 15, 610, 258, 32, fill='#fff6ec'))
    d.add(rect(40, 8, 560, 4, 2, fill='#ffffff', opacity=0.35))
    for x, y in WELLS:
        d.add(rect(x - 75, y - 58, 150, 116, 26, fill='#d9c8ff'))
        d.add(rect(x - 75, y - 58, 150, 110, 26, fill='#e6d6f7'))
        d.add(rect(x - 75, y - 58, 150, 116, 26, fill='none', stroke='#c9b2ea', stroke_width=4))
        if with_eggs:
            egg = blank_egg()
            d.defs.extend(f.replace('id="b', f'id="w{x}{y}b') for f in egg.defs)
            body = '\n'.join(egg.body).replace('url(#b', f'url(#w{x}{y}b')
            d.add(g(body, transform=f'translate({x - 41} {y - 50}) scale(0.91)'))
    return d


# ------------------------------------------------------------------ truck toy

HILLS = [(-14, 0.2), (-9, 0.0), (-5, 0.35), (-2, 0.0), (2, 0.1), (5, 0.9), (8, 0.45), (11, 1.4), (14, 0.7),
         (17, 1.2), (20, 0.3), (24, 1.8), (28, 0.6), (34, 0.6)]  # the road ends at 28; the view runs on
GROUND_BOTTOM = -4.0  # world units: well below the camera's view
PIECE_W = 6.0         # hill pieces, world units wide


def hill_y(x):
    """Ground height at x (world units): a smooth curve through HILLS."""
    xs = [p[0] for p in HILLS]
    if x <= xs[0]:
        return HILLS[0][1]
    if x >= xs[-1]:
        return HILLS[-1][1]
    for i in range(len(HILLS) - 1):
        (x0, y0), (x1, y1) = HILLS[i], HILLS[i + 1]
        if x0 <= x <= x1:
            t = (x - x0) / (x1 - x0)
            s = (1 - math.cos(math.pi * t)) / 2  # cosine ease: flat at every crest and dip
            return y0 + (y1 - y0) * s
    return 0.0


def ground_span():
    return HILLS[0][0], HILLS[-1][0]


def hill_piece(x0):
    """One piece of the hills, PIECE_W wide, from the highest crest down to GROUND_BOTTOM."""
    top = 2.2
    w, h = int(PIECE_W * 100), int((top - GROUND_BOTTOM) * 100)
    d = Doc(w, h, 'h')
    n = 48
    surf = [(i * w / n, (top - hill_y(x0 + i * PIECE_W / n)) * 100) for i in range(n + 1)]
    body = [(0, h)] + surf + [(w, h)]
    d.add(path(poly_d(body), fill=d.vlin(0, h, [(0, '#7fe08a'), (0.35, '#46c26a'), (1, '#2a8a52')])))
    # a soil band under the grass
    soil = [(x, y + 26) for x, y in surf]
    d.add(path(poly_d([(0, h)] + soil + [(w, h)]), fill=d.vlin(0, h, [(0, '#b8794a'), (1, '#7a4a2c')])))
    for i in range(0, n, 5):
        x, y = surf[i]
        d.add(circle(x + 12, y + 70 + (i * 37 % 50), 7 + i % 4, fill='#9a6238', opacity=0.7))
    d.add(path(poly_d(surf, close=False), fill='none', stroke='#2a8a52', stroke_width=6, stroke_linejoin='round'))
    d.add(path(poly_d([(x, y + 3) for x, y in surf], close=False), fill='none', stroke='#b4f5a0', stroke_width=4,
               opacity=0.8, stroke_linejoin='round'))
    for i in range(2, n, 7):
        x, y = surf[i]
        d.add(path(f'M{x - 6:.1f},{y + 1:.1f} L{x - 2:.1f},{y - 12:.1f} L{x + 1:.1f},{y + 1:.1f} L{x + 5:.1f},{y - 9:.1f} '
                   f'L{x + 8:.1f},{y + 1:.1f} Z', fill='#3fb45e'))
    return d


def sky():
    d = Doc(1080, 720, 'k')
    d.add(rect(0, 0, 1080, 720, fill=d.vlin(0, 720, [(0, '#7b4fd6'), (0.45, '#ff8cc6'), (1, '#ffd3a8')])))
    d.add(circle(820, 190, 90, fill=d.rad(820, 190, 150, [(0, '#fff6c4'), (0.55, '#ffd23f'), (1, '#ffd23f', 0)])))
    d.add(circle(820, 190, 62, fill='#fff0a0'))
    for (x, y, s) in [(180, 120, 1.0), (520, 80, 0.7), (980, 300, 0.8), (360, 250, 0.55)]:
        d.add(path(cr.fluff_d(x, y, 90 * s, 34 * s, 9, 0.2), fill='#ffffff', opacity=0.85))
    far = [(0, 560)] + [(x, 470 - 60 * math.sin(x / 140.0) - 30 * math.sin(x / 57.0)) for x in range(0, 1081, 40)] + [(1080, 560)]
    d.add(path(poly_d(far + [(1080, 720), (0, 720)]), fill='#a87ad6', opacity=0.8))
    near = [(x, 540 - 40 * math.sin(x / 110.0 + 1) - 20 * math.sin(x / 43.0)) for x in range(0, 1081, 40)]
    d.add(path(poly_d([(0, 720)] + near + [(1080, 720)]), fill='#8d5fc4', opacity=0.85))
    for (x, y) in [(90, 60), (300, 40), (640, 140), (960, 70), (440, 180)]:
        d.add(path(sparkle_d(x, y, 9), fill='#ffffff', opacity=0.8))
    return d


def truck_body():
    """The truck without wheels, 320x190; the wheel arches are centred at (80, 160) and (244, 160)."""
    d = Doc(320, 190, 't')
    ol = dict(stroke=OL, stroke_width=6, stroke_linejoin='round')
    d.add(ellipse(162, 176, 150, 10, fill=OL, opacity=0.2))
    bed = 'M14,70 L196,70 L196,150 L14,150 Q6,150 6,140 L6,80 Q6,70 14,70 Z'
    d.add(path(bed, fill=d.vlin(70, 150, [(0, '#ffd36b'), (0.5, '#ff9a1f'), (1, '#e0700e')]), **ol))
    d.add(rect(18, 82, 170, 10, 5, fill='#ffffff', opacity=0.4))
    cab = 'M196,44 Q196,30 210,30 L262,30 Q276,30 284,44 L310,96 Q314,104 314,114 L314,144 Q314,152 306,152 L196,152 Z'
    d.add(path(cab, fill=d.vlin(30, 152, [(0, '#8fe0ff'), (0.5, '#37a8ff'), (1, '#1f64c8')]), **ol))
    d.add(path('M214,46 L258,46 Q266,46 270,54 L290,94 L214,94 Z', fill='#e6f8ff', stroke=OL, stroke_width=4,
               stroke_linejoin='round'))
    d.add(path('M222,52 L240,52 L226,88 L218,88 Z', fill='#ffffff', opacity=0.7))
    d.add(rect(296, 112, 16, 14, 5, fill='#ffd23f', stroke=OL, stroke_width=3))
    d.add(rect(226, 104, 18, 6, 3, fill=OL))
    for cx in (80, 244):
        d.add(path(f'M{cx - 44},152 Q{cx - 44},110 {cx},110 Q{cx + 44},110 {cx + 44},152 Z', fill='#2a1446'))
    d.add(rect(0, 146, 318, 14, 7, fill='#7b4fd6', stroke=OL, stroke_width=4))
    return d


def wheel():
    d = Doc(100, 100, 'w')
    d.add(circle(50, 50, 46, fill='#3b3350', stroke=OL, stroke_width=6))
    d.add(circle(50, 50, 34, fill='#4c4466'))
    d.add(circle(50, 50, 22, fill=d.rad(44, 42, 26, [(0, '#ffffff'), (0.5, '#d9d4e8'), (1, '#9a93b3')]),
                 stroke=OL, stroke_width=4))
    for k in range(5):
        a = math.radians(k * 72)
        d.add(circle(50 + 12 * math.cos(a), 50 + 12 * math.sin(a), 3.6, fill='#7b4fd6'))
    for k in range(10):
        a = math.radians(k * 36)
        x, y = 50 + 40 * math.cos(a), 50 + 40 * math.sin(a)
        d.add(circle(x, y, 4, fill='#2a2340'))
    return d


def carton():
    d = Doc(120, 100, 'x')
    ol = dict(stroke=OL, stroke_width=5, stroke_linejoin='round')
    d.add(path('M8,26 L112,26 L106,94 L14,94 Z', fill=d.vlin(26, 94, [(0, '#e8b47a'), (1, '#c98a4e')]), **ol))
    d.add(path('M8,26 L30,6 L90,6 L112,26 Z', fill='#f2c994', **ol))
    d.add(rect(50, 6, 20, 88, 0, fill='#ff5fa2', opacity=0.85))
    d.add(path(rounded_star_d(60, 60, 14, 7), fill='#fff6ec', stroke=OL, stroke_width=3))
    return d


def driver(mood):
    """The chick at the wheel, 120x120: 1 happy, 2 blinking, 3 thrilled."""
    d = Doc(120, 120, 'f')
    d.add(cr.C(d, 60, 64, 44, '#ffd93b', sw=5))
    d.add(cr.P(d, 'M44,24 Q50,6 56,20 Q60,4 68,20', '#ffd93b', flat=True, sw=4))
    if mood == 2:
        d.add([cr.happy_eye(44, 58, 8), cr.happy_eye(76, 58, 8)])
    else:
        d.add(cr.eyes(d, 60, 56, 16, 8 if mood == 1 else 9))
    d.add(cr.cheeks(60, 72, 28, 8, 5))
    d.add(cr.P(d, 'M52,68 L68,68 L60,80 Z', '#ff8a1f', flat=True, sw=3.5))
    if mood == 3:
        d.add(cr.open_mouth(d, 60, 88, 8, 6))
    d.add(cr.gloss(42, 38, 10, 6))
    return d


def build():
    files = [save(mascot(False), 'frontend/mascot.svg'), save(mascot(True), 'frontend/mascot_blink.svg'),
             save(ribbon(), 'frontend/title_ribbon.svg'), save(blank_egg(), 'frontend/egg_blank.svg')]
    for name, doc in side_icons().items():
        files.append(save(doc, f'frontend/{name}.svg'))
    for i, (name, deco) in enumerate(PATTERNS):
        files.append(save(colour_egg(name, deco), f'frontend/egg_colour{i + 1}.svg'))
    files += [save(option_panel(False), 'frontend/option_panel.svg'),
              save(option_panel(True), 'frontend/option_panel_eggs.svg')]
    for i, kind in enumerate(STICKERS):
        files.append(save(sticker(kind), f'frontend/sticker{i + 1}.svg'))
    files += [save(sky(), 'frontend/truck_sky.svg'), save(truck_body(), 'frontend/truck_body.svg'),
              save(wheel(), 'frontend/truck_wheel.svg'), save(carton(), 'frontend/truck_carton.svg')]
    for m in (1, 2, 3):
        files.append(save(driver(m), f'frontend/driver{m}.svg'))
    x0, x1 = ground_span()
    x, i = x0, 1
    while x < x1:
        files.append(save(hill_piece(x), f'frontend/hills{i}.svg'))
        x += PIECE_W
        i += 1
    return files


if __name__ == '__main__':
    for f in build():
        print(f)
