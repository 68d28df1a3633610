"""Claws: bodies 180x140, jaws 70x170 (pivot top centre), cable 16x400."""
import math
from lib import *

STYLES = {
    1: dict(name='steel', hi='#ffffff', light='#eef1f8', mid='#b3bbcf', dark='#6b7390', deep='#454c66',
            band='#5b3f9a', band_hi='#8a6ad0', lamp='#ff4f6d', lamp_hi='#ffc2cc', pad='#ff5fa2', glow=None),
    2: dict(name='gold', hi='#fffbe0', light='#fff1a8', mid='#ffc83a', dark='#d18a10', deep='#9a5a00',
            band='#c2185b', band_hi='#ff5c9a', lamp='#3fd6ff', lamp_hi='#c8f6ff', pad='#7a2bd1', glow=None),
    3: dict(name='neon', hi='#e9fdff', light='#9af6ff', mid='#2fd8ff', dark='#1677d6', deep='#20115a',
            band='#ff2fd2', band_hi='#ff9cf0', lamp='#b6ff3a', lamp_hi='#efffc4', pad='#ff2fd2', glow='#41e4ff'),
}


def metal_h(d, x0, x1, s):
    return d.lin(x0, 0, x1, 0, [(0, s['dark']), (0.22, s['light']), (0.38, s['hi']), (0.6, s['mid']), (1, s['deep'])])


def metal_v(d, y0, y1, s):
    return d.lin(0, y0, 0, y1, [(0, s['hi']), (0.3, s['light']), (0.65, s['mid']), (1, s['dark'])])


def body_doc(n, prefix='b'):
    s = STYLES[n]
    d = Doc(180, 140, prefix)
    if s['glow']:
        d.add(ellipse(90, 84, 86, 54, fill=d.erad(90, 84, 86, 54, [(0, s['glow'], 0.45), (1, s['glow'], 0)])))
    # cable clamp + ring at the top centre
    d.add(rect(76, 2, 28, 16, 6, fill=metal_h(d, 76, 104, STYLES[1] if n != 2 else s), stroke=OL, stroke_width=4))
    d.add(rect(68, 14, 44, 20, 8, fill=metal_h(d, 68, 112, s), stroke=OL, stroke_width=4.5))
    # dome housing
    dome = 'M22,112 L22,82 Q22,36 90,32 Q158,36 158,82 L158,112 Z'
    if n == 3:
        d.add(path(dome, fill=d.vlin(32, 112, [(0, '#4a2a9a'), (1, '#1e0e4a')]), stroke=OL, stroke_width=5, stroke_linejoin='round'))
        d.add(path('M34,100 L34,82 Q34,46 90,43 Q146,46 146,82 L146,100', fill='none', stroke=s['glow'], stroke_width=9, opacity=0.35, stroke_linecap='round'))
        d.add(path('M34,100 L34,82 Q34,46 90,43 Q146,46 146,82 L146,100', fill='none', stroke=s['light'], stroke_width=3.5, stroke_linecap='round'))
    else:
        d.add(path(dome, fill=metal_h(d, 22, 158, s), stroke=OL, stroke_width=5, stroke_linejoin='round'))
        d.add(path('M40,84 Q42,50 80,44', fill='none', stroke='#ffffff', stroke_width=7, stroke_linecap='round', opacity=0.55))
    # rivets on the dome
    for x in (44, 136):
        d.add(circle(x, 92, 4.5, fill=s['deep'] if n != 3 else s['band'], opacity=0.9))
    # lamp / gem in the middle
    d.add(circle(90, 74, 19, fill=OL))
    d.add(circle(90, 74, 14, fill=d.rad(85, 69, 16, [(0, s['lamp_hi']), (0.45, s['lamp']), (1, shade(s['lamp'], 0.45))])))
    d.add(ellipse(85, 68, 5, 3.5, fill='#ffffff', opacity=0.85, transform='rotate(-30 85 68)'))
    # the collar band where the jaws hang
    d.add(rect(8, 100, 164, 30, 15, fill=d.vlin(100, 130, [(0, s['band_hi']), (0.45, s['band']), (1, shade(s['band'], 0.4))]), stroke=OL, stroke_width=5))
    d.add(rect(22, 104, 136, 6, 3, fill='#ffffff', opacity=0.35))
    # pivot bolts (the jaws' pivots sit here)
    for x in (46, 134):
        d.add(circle(x, 118, 9, fill=metal_h(d, x - 9, x + 9, s if n != 3 else STYLES[1]), stroke=OL, stroke_width=3.5))
        d.add(circle(x, 118, 3, fill=OL, opacity=0.8))
    if s['glow']:
        for x in range(30, 160, 20):
            d.add(circle(x if x not in (50, 130) else x, 123, 2.4, fill=s['band_hi']))
    return d


def jaw_doc(n, side, prefix='j'):
    """side 'left' or 'right'; drawn as the left jaw and mirrored for the right."""
    s = STYLES[n]
    d = Doc(70, 170, prefix)
    # centreline of the arm: from the hub, bulging outwards (left), tip hooking in
    c = 'M36,16 C24,44 12,74 12,104 C12,132 22,148 44,156'
    grad = d.lin(0, 0, 70, 0, [(0, s['deep']), (0.18, s['mid']), (0.36, s['hi']), (0.55, s['light']), (0.8, s['mid']), (1, s['dark'])])
    parts = []
    if s['glow']:
        parts.append(path(c, fill='none', stroke=s['glow'], stroke_width=30, stroke_linecap='round', opacity=0.25))
    parts += [
        path(c, fill='none', stroke=OL, stroke_width=24, stroke_linecap='round', stroke_linejoin='round'),
        path(c, fill='none', stroke=grad if n != 3 else '#3a1d86', stroke_width=15, stroke_linecap='round'),
    ]
    if n == 3:
        parts.append(path(c, fill='none', stroke=s['mid'], stroke_width=5, stroke_linecap='round'))
        parts.append(path(c, fill='none', stroke=s['hi'], stroke_width=2, stroke_linecap='round'))
    else:
        parts.append(path('M31,24 C22,48 14,74 14.5,100', fill='none', stroke='#ffffff', stroke_width=3.5, stroke_linecap='round', opacity=0.75))
    # rubber grip pad at the tip (pointing inwards)
    parts += [
        path('M40,146 Q58,142 64,152 Q66,162 56,165 Q42,166 36,160 Z', fill=s['pad'], stroke=OL, stroke_width=4.5, stroke_linejoin='round'),
        path('M44,150 Q54,147 59,152', fill='none', stroke='#ffffff', stroke_width=2.5, stroke_linecap='round', opacity=0.6),
        # hub at the pivot
        circle(35, 17, 14, fill=metal_h(d, 21, 49, s if n != 3 else STYLES[1]), stroke=OL, stroke_width=4.5),
        circle(35, 17, 5, fill=OL, opacity=0.85),
        # small joint ring on the elbow
        circle(12.5, 100, 6, fill=s['band'], stroke=OL, stroke_width=3),
    ]
    tr = 'translate(70 0) scale(-1 1)' if side == 'right' else None
    d.add(g(parts, transform=tr) if tr else parts)
    return d


def cable_doc():
    d = Doc(16, 400, 'c')
    d.add(rect(2, -2, 12, 404, 0, fill=OL))
    d.add(rect(4, -2, 8, 404, 0, fill=d.lin(4, 0, 12, 0, [(0, '#6b7390'), (0.35, '#f2f4fa'), (1, '#7c84a0')])))
    # twist marks, period 16 px (tiles every 400 / 16 = 25 repeats)
    for y in range(-16, 416, 16):
        d.add(path(f'M4,{y} L12,{y + 9}', stroke='#4a5270', stroke_width=1.6, opacity=0.7, fill='none'))
    return d


def build():
    files = []
    for n in (1, 2, 3):
        files.append(body_doc(n).save(f'claws/claw{n}_body.svg'))
        files.append(jaw_doc(n, 'left').save(f'claws/claw{n}_left.svg'))
        files.append(jaw_doc(n, 'right').save(f'claws/claw{n}_right.svg'))
    files.append(cable_doc().save('claws/cable.svg'))
    return files


def preview(path_out):
    """The three claws assembled, open and closed (+/-62 deg), for review."""
    parts = []
    for i, n in enumerate((1, 2, 3)):
        for j, ang in enumerate((0, 62)):
            ox, oy = 20 + (i * 2 + j) * 230, 40
            # pivots at body (46,118) and (134,118) -> jaw top centre (35,0)
            parts.append((jaw_doc(n, 'left', f'L{i}{j}_'), f'translate({ox + 46} {oy + 118}) rotate({-ang}) translate(-35 0)'))
            parts.append((jaw_doc(n, 'right', f'R{i}{j}_'), f'translate({ox + 134} {oy + 118}) rotate({ang}) translate(-35 0)'))
            parts.append((cable_doc_pref(f'C{i}{j}_'), f'translate({ox + 82} {oy - 40}) scale(1 0.1)'))
            parts.append((body_doc(n, f'B{i}{j}_'), f'translate({ox} {oy})'))
    d = compose(1400, 360, parts, bg='#7d6aa8')
    with open(path_out, 'w') as f:
        f.write(d.text())


def cable_doc_pref(p):
    d = cable_doc()
    d.prefix = p
    txt = '\n'.join(d.defs)
    d.defs = [t.replace('id="c', f'id="{p}') for t in d.defs]
    d.body = [b.replace('url(#c', f'url(#{p}') for b in d.body]
    return d


if __name__ == '__main__':
    for f in build():
        print(f)
    preview('/tmp/claw_preview.svg')
