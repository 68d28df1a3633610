"""Machine: cabinet, glass, backgrounds, handle, table."""
import math
import random
from lib import *

CHROME = [(0, '#7c84a0'), (0.25, '#f4f6fb'), (0.45, '#c3c9da'), (0.7, '#ffffff'), (1, '#8890ab')]


def chrome_h(d, x0, x1):
    return d.lin(x0, 0, x1, 0, CHROME)


def chrome_v(d, y0, y1):
    return d.lin(0, y0, 0, y1, CHROME)


def bulb(d, x, y, r, col='#ffe45c'):
    return [circle(x, y, r * 2.1, fill=d.rad(x, y, r * 2.1, [(0, col, 0.55), (1, col, 0)])),
            circle(x, y, r, fill=d.rad(x - r * 0.3, y - r * 0.3, r * 1.2, [(0, '#ffffff'), (0.45, col), (1, shade(col, 0.35))]), stroke=OL, stroke_width=2.5),
            circle(x - r * 0.35, y - r * 0.35, r * 0.3, fill='#ffffff', opacity=0.9)]


def cabinet_doc():
    d = Doc(800, 1500, 'c')
    # frame with the window cut out (even-odd)
    outer = 'M40,0 L760,0 Q800,0 800,40 L800,1460 Q800,1500 760,1500 L40,1500 Q0,1500 0,1460 L0,40 Q0,0 40,0 Z'
    hole = 'M50,120 L750,120 L750,1320 L50,1320 Z'
    pink = d.lin(0, 0, 800, 0, [(0, '#c2337a'), (0.08, '#ff6fb0'), (0.5, '#ff5fa2'), (0.92, '#ff6fb0'), (1, '#c2337a')])
    d.add(path(outer + ' ' + hole, fill=pink, fill_rule='evenodd'))
    # side pillars: darker inner bevel + light strip with bulbs
    for x in (0, 750):
        d.add(rect(x + 8, 130, 34, 1180, 17, fill='#9c2466', opacity=0.55))
    random.seed(3)
    cols = ['#ffe45c', '#7cf9ff', '#ffe45c', '#ff9cf0']
    for i, y in enumerate(range(170, 1300, 70)):
        d.add(bulb(d, 25, y, 8, cols[i % 4]))
        d.add(bulb(d, 775, y, 8, cols[(i + 2) % 4]))
    # chrome trim around the window (outside it)
    d.add(path('M38,108 L762,108 L762,1332 L38,1332 Z M50,120 L750,120 L750,1320 L50,1320 Z',
               fill=d.lin(0, 108, 0, 1332, [(0, '#ffffff'), (0.5, '#c3c9da'), (1, '#8890ab')]), fill_rule='evenodd'))
    d.add(path('M38,108 L762,108 L762,1332 L38,1332 Z', fill='none', stroke=OL, stroke_width=4))
    d.add(path('M48.5,118.5 L751.5,118.5 L751.5,1321.5 L48.5,1321.5 Z', fill='none', stroke=OL, stroke_width=3))
    # --- marquee (y 0..108)
    d.add(path('M40,0 L760,0 Q800,0 800,40 L800,108 L0,108 L0,40 Q0,0 40,0 Z',
               fill=d.vlin(0, 108, [(0, '#ff8cc4'), (1, '#e0408c')])))
    d.add(rect(70, 14, 660, 82, 41, fill=d.vlin(14, 96, [(0, '#5b2aa8'), (1, '#2f0f66')]), stroke=OL, stroke_width=5))
    d.add(rect(84, 22, 632, 26, 13, fill='#ffffff', opacity=0.14))
    # marquee bulbs around the sign
    for i in range(15):
        x = 110 + i * 41.4
        d.add(bulb(d, x, 14, 7, '#ffe45c' if i % 2 == 0 else '#ff9cf0'))
        d.add(bulb(d, x, 96, 7, '#7cf9ff' if i % 2 == 0 else '#ffe45c'))
    # emblem at the sides of the sign: little eggs
    for x, c in ((128, '#5cc8ff'), (672, '#46e0a0')):
        d.add(path(f'M{x},37 C{x + 16},37 {x + 20},58 {x + 20},66 C{x + 20},78 {x + 11},84 {x},84 C{x - 11},84 {x - 20},78 {x - 20},66 C{x - 20},58 {x - 16},37 {x},37 Z',
                   fill=c, stroke=OL, stroke_width=4))
        d.add(ellipse(x - 7, 52, 4, 7, fill='#ffffff', opacity=0.7, transform=f'rotate(20 {x - 7} 52)'))
    for x in (200, 600):
        d.add(path(sparkle_d(x, 55, 14), fill='#ffe45c'))
    # outer outline of the cabinet
    d.add(path(outer, fill='none', stroke=OL, stroke_width=8))
    d.add(path('M20,40 Q20,14 46,12 L300,12', fill='none', stroke='#ffffff', stroke_width=6, stroke_linecap='round', opacity=0.45))
    # --- base (y 1332..1500)
    d.add(path('M0,1332 L800,1332 L800,1460 Q800,1500 760,1500 L40,1500 Q0,1500 0,1460 Z',
               fill=d.vlin(1332, 1500, [(0, '#7a36d6'), (1, '#3d147a')])))
    d.add(rect(0, 1332, 800, 16, 0, fill=chrome_v(d, 1332, 1348)))
    d.add(line(0, 1348, 800, 1348, stroke=OL, stroke_width=4))
    # candy stripes across the base front
    for i in range(1, 18):
        x = i * 44
        d.add(polygon([(x, 1360), (x + 22, 1360), (x + 2, 1440), (x - 20, 1440)], fill='#ffffff', opacity=0.07))
    # prize flap (right) and coin slot (left)
    d.add(rect(520, 1368, 200, 96, 26, fill=d.vlin(1368, 1464, [(0, '#1a0833'), (1, '#3a1466')]), stroke=OL, stroke_width=5))
    d.add(rect(532, 1378, 176, 36, 16, fill=chrome_v(d, 1378, 1414), stroke=OL, stroke_width=3, opacity=0.95))
    d.add(rect(90, 1380, 120, 70, 18, fill=chrome_v(d, 1380, 1450), stroke=OL, stroke_width=5))
    d.add(rect(142, 1394, 16, 42, 8, fill=OL))
    d.add(rect(250, 1392, 230, 46, 23, fill='#2a0f55', stroke=OL, stroke_width=4))
    for i in range(5):
        d.add(bulb(d, 280 + i * 42, 1415, 7, ['#ff5fa2', '#ffe45c', '#46e0a0', '#5cc8ff', '#a85cff'][i]))
    d.add(path('M0,1460 Q0,1500 40,1500 L760,1500 Q800,1500 800,1460', fill='none', stroke=OL, stroke_width=8))
    d.add(path('M4,1332 L4,1460 Q4,1496 40,1496 L760,1496 Q796,1496 796,1460 L796,1332', fill='none', stroke=OL, stroke_width=8))
    return d


def glass_doc():
    d = Doc(700, 1200, 'g')
    d.add(rect(0, 0, 700, 1200, 0, fill=d.vlin(0, 1200, [(0, '#ffffff', 0.10), (0.35, '#ffffff', 0.02), (1, '#ffffff', 0.0)])))
    d.add(polygon([(90, 0), (250, 0), (0, 420), (0, 150)], fill='#ffffff', opacity=0.09))
    d.add(polygon([(300, 0), (345, 0), (0, 580), (0, 505)], fill='#ffffff', opacity=0.07))
    d.add(polygon([(700, 640), (700, 860), (420, 1200), (240, 1200)], fill='#ffffff', opacity=0.05))
    # edge sheen
    d.add(rect(3, 3, 694, 1194, 0, fill='none', stroke='#ffffff', stroke_width=6, opacity=0.16))
    d.add(rect(10, 10, 14, 1180, 7, fill='#ffffff', opacity=0.06))
    return d


# ---- backgrounds (700 x 1200) -------------------------------------------------

def cloud(cx, cy, s, op=1.0, col='#ffffff'):
    return g([ellipse(cx, cy, 70 * s, 26 * s), circle(cx - 30 * s, cy - 12 * s, 28 * s), circle(cx + 12 * s, cy - 22 * s, 36 * s),
              circle(cx + 44 * s, cy - 6 * s, 24 * s)], fill=col, opacity=op)


def hill_d(y, amp, n, phase, w=700, bottom=1200, seed=0):
    pts_ = []
    for i in range(n + 1):
        x = -40 + (w + 80) * i / n
        pts_.append((x, y - amp * math.sin(phase + i * 2.1) * (0.6 + 0.4 * math.sin(i * 1.3 + seed))))
    d = smooth_d(pts_, close=False)
    return d + f' L{w + 40},{bottom} L-40,{bottom} Z'


def bg_farm():
    d = Doc(700, 1200, 'f')
    d.add(rect(0, 0, 700, 1200, 0, fill=d.vlin(0, 760, [(0, '#6fc9ff'), (0.7, '#bfeaff'), (1, '#e8f8ff')])))
    d.add(circle(560, 170, 150, fill=d.rad(560, 170, 150, [(0, '#fff6c2', 0.9), (1, '#fff6c2', 0)])))
    d.add(circle(560, 170, 62, fill='#ffe066', stroke='#ffc531', stroke_width=6))
    d.add(cloud(160, 180, 1.1, 0.95))
    d.add(cloud(420, 330, 0.8, 0.85))
    d.add(cloud(620, 470, 0.6, 0.7))
    d.add(path(hill_d(560, 40, 6, 0.4), fill='#a5e27a'))
    # barn
    bx, by = 150, 470
    d.add(g([polygon([(bx, by + 40), (bx + 75, by - 20), (bx + 150, by + 40), (bx + 150, by + 170), (bx, by + 170)], fill='#e9504f', stroke=OL, stroke_width=5, stroke_linejoin='round'),
             polygon([(bx - 12, by + 44), (bx + 75, by - 30), (bx + 162, by + 44), (bx + 150, by + 52), (bx + 75, by - 12), (bx, by + 52)], fill='#f4f0ea', stroke=OL, stroke_width=4, stroke_linejoin='round'),
             rect(bx + 45, by + 95, 60, 75, 4, fill='#b8323a', stroke=OL, stroke_width=4),
             path(f'M{bx + 45},{by + 95} L{bx + 105},{by + 170} M{bx + 105},{by + 95} L{bx + 45},{by + 170}', stroke='#f4f0ea', stroke_width=5),
             circle(bx + 75, by + 45, 15, fill='#ffe9a8', stroke=OL, stroke_width=4)]))
    # silo
    d.add(rect(320, 500, 54, 140, 8, fill='#c9d2e6', stroke=OL, stroke_width=4))
    d.add(path('M318,504 Q347,460 376,504 Z', fill='#8a95b5', stroke=OL, stroke_width=4))
    d.add(path(hill_d(640, 30, 5, 2.0, seed=1), fill='#86d160'))
    # fence
    for x in range(-10, 720, 60):
        d.add(rect(x, 640, 14, 70, 4, fill='#fff3e0', stroke=OL, stroke_width=3))
    d.add(rect(-10, 656, 720, 10, 4, fill='#fff3e0', stroke=OL, stroke_width=3))
    d.add(rect(-10, 684, 720, 10, 4, fill='#fff3e0', stroke=OL, stroke_width=3))
    # calm ground for the eggs
    d.add(path(hill_d(720, 14, 5, 1.0, seed=2), fill=d.vlin(700, 1200, [(0, '#74c94e'), (1, '#4fa83a')])))
    random.seed(1)
    for _ in range(26):
        x, y = random.uniform(10, 690), random.uniform(760, 1180)
        d.add(path(f'M{x - 8:.0f},{y:.0f} q4,-14 8,0 q4,-18 8,0', fill='none', stroke='#3f8f2c', stroke_width=3, stroke_linecap='round', opacity=0.5))
    for (x, y, c) in [(60, 790, '#ffffff'), (640, 820, '#ffe066'), (600, 760, '#ff9cc8'), (110, 1120, '#ffe066'), (660, 1100, '#ffffff')]:
        d.add(g([circle(x + dx, y + dy, 5) for dx, dy in ((0, -6), (6, 0), (0, 6), (-6, 0))], fill=c, opacity=0.9))
        d.add(circle(x, y, 4, fill='#ffb300'))
    return d


def bg_sea():
    d = Doc(700, 1200, 's')
    d.add(rect(0, 0, 700, 1200, 0, fill=d.vlin(0, 1200, [(0, '#49d3ff'), (0.45, '#2288e0'), (1, '#1550b0')])))
    for (x0, w, op) in [(80, 90, 0.10), (260, 60, 0.08), (420, 120, 0.07), (600, 70, 0.09)]:
        d.add(polygon([(x0, 0), (x0 + w, 0), (x0 + w * 2.2 + 80, 1000), (x0 + 40, 1000)], fill='#ffffff', opacity=op))
    # distant reef silhouettes
    d.add(path(hill_d(820, 60, 6, 0.8), fill='#1d5fb8', opacity=0.8))
    for (x, h) in [(70, 260), (130, 200), (590, 300), (640, 220)]:
        d.add(path(f'M{x},{900} C{x - 30},{900 - h * 0.35} {x + 30},{900 - h * 0.6} {x},{900 - h} ', fill='none', stroke='#22a37a', stroke_width=18, stroke_linecap='round', opacity=0.9))
    # coral
    d.add(path('M520,900 L520,800 M520,840 L480,780 M520,830 L560,770 M480,780 L470,740 M560,770 L575,735', stroke='#ff7aa8', stroke_width=16, stroke_linecap='round', fill='none'))
    d.add(path('M200,880 L200,800 M200,830 L170,790 M200,820 L230,785', stroke='#ffb35c', stroke_width=14, stroke_linecap='round', fill='none'))
    # sand
    d.add(path(hill_d(880, 20, 5, 0.2), fill=d.vlin(860, 1200, [(0, '#ffe2a0'), (1, '#f0bf6a')])))
    random.seed(4)
    for _ in range(14):
        x, y = random.uniform(20, 680), random.uniform(930, 1180)
        d.add(ellipse(x, y, random.uniform(6, 12), 3, fill='#e5a850', opacity=0.6))
    d.add(path('M600,1120 l8,-16 l8,16 l-16,-10 h16 z', fill='#ff9c7a', opacity=0.8))
    # bubbles
    for (x, y, r) in [(100, 200, 14), (120, 150, 8), (90, 110, 6), (560, 420, 12), (580, 370, 7), (330, 600, 9), (640, 640, 6), (260, 280, 7)]:
        d.add(circle(x, y, r, fill='#ffffff', opacity=0.18, stroke='#ffffff', stroke_width=2.5))
        d.add(circle(x - r * 0.35, y - r * 0.35, r * 0.28, fill='#ffffff', opacity=0.8))
    # a distant fish silhouette
    d.add(path('M420,220 q30,-22 60,0 q-30,22 -60,0 z M480,220 l16,-12 v24 z', fill='#0f4a9a', opacity=0.35))
    d.add(path('M180,470 q22,-16 44,0 q-22,16 -44,0 z M224,470 l12,-9 v18 z', fill='#0f4a9a', opacity=0.3))
    return d


def bg_dino():
    d = Doc(700, 1200, 'd')
    d.add(rect(0, 0, 700, 1200, 0, fill=d.vlin(0, 800, [(0, '#ff9a6b'), (0.55, '#ffc07a'), (1, '#ffe3a0')])))
    d.add(circle(140, 220, 60, fill='#fff1b8', opacity=0.9))
    # volcano
    d.add(polygon([(300, 640), (470, 250), (530, 250), (700, 640)], fill='#8a4a6e', stroke=OL, stroke_width=5, stroke_linejoin='round'))
    d.add(polygon([(470, 250), (530, 250), (560, 330), (520, 300), (500, 350), (480, 300), (445, 320)], fill='#ff7a2f'))
    d.add(ellipse(500, 250, 32, 9, fill='#ffd23f', stroke=OL, stroke_width=4))
    d.add(cloud(520, 190, 0.7, 0.55, '#c9a3b8'))
    d.add(cloud(470, 110, 0.9, 0.45, '#c9a3b8'))
    d.add(path(hill_d(600, 36, 6, 1.2), fill='#7cc257'))
    # palm trees
    for (x, y, s) in [(120, 620, 1.0), (620, 660, 0.8)]:
        d.add(path(f'M{x},{y} Q{x + 20 * s},{y - 120 * s} {x - 4 * s},{y - 230 * s}', stroke='#9a6236', stroke_width=16 * s, fill='none', stroke_linecap='round'))
        tx, ty = x - 4 * s, y - 230 * s
        for a in (-160, -120, -60, -20, 20):
            r = math.radians(a)
            ex, ey = tx + 110 * s * math.cos(r), ty + 110 * s * math.sin(r) + 40 * s
            mx, my = tx + 60 * s * math.cos(r), ty + 60 * s * math.sin(r) - 25 * s
            d.add(path(f'M{tx:.1f},{ty:.1f} Q{mx:.1f},{my:.1f} {ex:.1f},{ey:.1f}', stroke='#2f9a4a', stroke_width=22 * s, fill='none', stroke_linecap='round'))
    d.add(path(hill_d(700, 24, 5, 2.2), fill='#5fae45'))
    # ferns on the sides
    for (x, y, a) in [(20, 760, -30), (680, 780, 30)]:
        for k in range(5):
            aa = math.radians(-90 + a + (k - 2) * 22)
            d.add(path(f'M{x},{y} q{40 * math.cos(aa):.0f},{40 * math.sin(aa) - 30:.0f} {110 * math.cos(aa):.0f},{110 * math.sin(aa):.0f}', stroke='#3f9a3a', stroke_width=14, fill='none', stroke_linecap='round'))
    d.add(path(hill_d(780, 12, 5, 0.5), fill=d.vlin(760, 1200, [(0, '#c8a46a'), (1, '#a9824d')])))
    random.seed(7)
    for _ in range(16):
        x, y = random.uniform(20, 680), random.uniform(830, 1180)
        d.add(ellipse(x, y, random.uniform(8, 16), random.uniform(4, 7), fill='#8e6a3c', opacity=0.45))
    # footprint
    for (x, y) in [(560, 900), (600, 990)]:
        d.add(g([ellipse(x, y, 14, 10), circle(x - 12, y - 14, 4), circle(x, y - 18, 4), circle(x + 12, y - 14, 4)], fill='#8e6a3c', opacity=0.35))
    return d


def bg_space():
    d = Doc(700, 1200, 'p')
    d.add(rect(0, 0, 700, 1200, 0, fill=d.vlin(0, 1200, [(0, '#120a3d'), (0.6, '#2c1470'), (1, '#43208f')])))
    d.add(ellipse(250, 420, 320, 200, fill=d.erad(250, 420, 320, 200, [(0, '#ff5fd0', 0.35), (1, '#ff5fd0', 0)], angle=-25)))
    d.add(ellipse(520, 200, 240, 160, fill=d.erad(520, 200, 240, 160, [(0, '#3fd6ff', 0.3), (1, '#3fd6ff', 0)], angle=20)))
    random.seed(9)
    for _ in range(60):
        x, y = random.uniform(0, 700), random.uniform(0, 820)
        d.add(circle(x, y, random.choice([1.5, 2, 2.5, 3]), fill='#ffffff', opacity=random.uniform(0.4, 0.9)))
    for (x, y, r) in [(90, 120, 12), (620, 520, 10), (330, 90, 8), (200, 640, 9)]:
        d.add(path(sparkle_d(x, y, r), fill='#fff6c2'))
    # ringed planet
    px, py = 520, 300
    d.add(ellipse(px, py, 150, 34, fill='none', stroke='#ffd27a', stroke_width=12, opacity=0.9, transform=f'rotate(-18 {px} {py})'))
    d.add(circle(px, py, 80, fill=d.rad(px - 25, py - 25, 110, [(0, '#ffb3d9'), (1, '#c04a9a')]), stroke=OL, stroke_width=5))
    d.add(path(f'M{px - 78},{py + 10} Q{px},{py - 15} {px + 78},{py - 10}', stroke='#e26bb3', stroke_width=10, fill='none', opacity=0.8))
    d.add(path(f'M{px - 150:.0f},{py + 40} A150,34 -18 0 0 {px + 143},{py - 52}', fill='none', stroke='#ffd27a', stroke_width=12, transform=f'rotate(0)', opacity=0))
    d.add(path(f'M{px - 135},{py + 58} Q{px},{py + 40} {px + 140},{py - 30}', fill='none', stroke='#ffd27a', stroke_width=12, stroke_linecap='round'))
    # small moon
    d.add(circle(150, 260, 42, fill=d.rad(135, 245, 50, [(0, '#e6f0ff'), (1, '#9aa8d6')]), stroke=OL, stroke_width=4))
    d.add(circle(140, 250, 9, fill='#8a96c6'))
    d.add(circle(165, 275, 6, fill='#8a96c6'))
    # comet
    d.add(path('M330,560 L450,500 L455,510 Z', fill='#ffffff', opacity=0.35))
    d.add(circle(452, 503, 7, fill='#ffffff'))
    # planet surface for the eggs
    d.add(path(hill_d(800, 28, 4, 0.6), fill=d.vlin(780, 1200, [(0, '#7a4ad6'), (1, '#4a238f')])))
    for (x, y, rx) in [(120, 900, 44), (480, 960, 60), (300, 1100, 40), (620, 1080, 30)]:
        d.add(ellipse(x, y, rx, rx * 0.32, fill='#3d1a80', opacity=0.55))
        d.add(ellipse(x, y - 3, rx * 0.8, rx * 0.22, fill='#8a5ae6', opacity=0.35))
    return d


def handle_parts(d):
    base = [shadow(90, 246, 80, 12, 0.3),
            ellipse(90, 222, 82, 28, fill=d.vlin(194, 250, [(0, '#8a52e6'), (1, '#4a1f99')]), stroke=OL, stroke_width=5),
            ellipse(90, 214, 66, 20, fill=d.vlin(194, 234, [(0, '#c7a6ff'), (1, '#7a40d6')]), stroke=OL, stroke_width=4),
            ellipse(90, 213, 26, 9, fill=OL, opacity=0.6)]
    stick = [rect(80, 70, 20, 148, 10, fill=d.lin(80, 0, 100, 0, CHROME), stroke=OL, stroke_width=4.5),
             rect(72, 196, 36, 18, 9, fill=d.lin(72, 0, 108, 0, CHROME), stroke=OL, stroke_width=4),
             circle(90, 54, 46, fill=d.rad(72, 36, 64, [(0, '#ff9d9d'), (0.5, '#ff3d4f'), (1, '#b8142c')]), stroke=OL, stroke_width=5),
             ellipse(74, 36, 16, 11, fill='#ffffff', opacity=0.75, transform='rotate(-30 74 36)'),
             circle(112, 72, 5, fill='#ffffff', opacity=0.3)]
    return base, stick


def handle_doc(which='all'):
    d = Doc(180, 260, 'h')
    base, stick = handle_parts(d)
    if which in ('all', 'base'):
        d.add(base)
    if which in ('all', 'stick'):
        d.add(stick)
    return d


def table_doc():
    d = Doc(700, 60, 't')
    d.add(rect(0, 0, 700, 60, 0, fill=d.vlin(0, 60, [(0, '#5b2aa8'), (1, '#2f0f66')])))
    d.add(rect(0, 0, 700, 12, 0, fill=chrome_v(d, 0, 12)))
    d.add(line(0, 13, 700, 13, stroke=OL, stroke_width=3))
    for x in range(-20, 720, 40):
        d.add(polygon([(x, 14), (x + 20, 14), (x + 4, 60), (x - 16, 60)], fill='#ffffff', opacity=0.06))
    for x in range(35, 700, 90):
        d.add(circle(x, 36, 4, fill='#8a6ad0'))
    d.add(line(0, 58, 700, 58, stroke=OL, stroke_width=4))
    return d


def ramp_doc(side):
    """A corner slope of the machine's floor (1.15 x 3.0 units), the wall on the `side`."""
    w, h = 115, 300
    d = Doc(w + 8, h + 8, 'r' + side[0])
    wall = w + 4 if side == 'right' else 4
    foot = 4 if side == 'right' else w + 4
    body = [(wall, 4), (wall, h + 4), (foot, h + 4)]
    d.add(polygon(body, fill=d.vlin(0, h, [(0, '#6a34c0'), (1, '#2f0f66')]), stroke=OL, stroke_width=4,
                  stroke_linejoin='round'))
    for t in (0.3, 0.55, 0.8):  # faint stripes along the slope
        y = 4 + h * t
        x = wall + (foot - wall) * t
        d.add(line(wall, y, x, y, stroke='#ffffff', stroke_width=3, opacity=0.08))
    d.add(line(foot, h + 4, wall, 4, stroke=d.lin(foot, 0, wall, 0, CHROME), stroke_width=7, stroke_linecap='round'))
    d.add(line(foot, h + 4, wall, 4, stroke=OL, stroke_width=2, opacity=0.6))
    return d


def build():
    files = [cabinet_doc().save('machines/cabinet.svg'), glass_doc().save('machines/glass.svg'),
             bg_farm().save('machines/bg1.svg'), bg_sea().save('machines/bg2.svg'),
             bg_dino().save('machines/bg3.svg'), bg_space().save('machines/bg4.svg'),
             handle_doc().save('handle.svg'), handle_doc('base').save('handle_base.svg'),
             handle_doc('stick').save('handle_stick.svg'), table_doc().save('table.svg'),
             ramp_doc('left').save('ramp_left.svg'), ramp_doc('right').save('ramp_right.svg')]
    return files


if __name__ == '__main__':
    for f in build():
        print(f)
