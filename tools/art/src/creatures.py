"""Toolkit for the 256x256 collection creatures."""
import math
from lib import *

SW = 6  # outline width


def bodygrad(d, c, cx, cy, r):
    return d.rad(cx - r * 0.35, cy - r * 0.45, r * 1.55, [(0, lighten(c, 0.5)), (0.45, c), (1, shade(c, 0.28))])


def P(d, dd, c, cx=128, cy=128, r=90, sw=SW, flat=False):
    fill = c if flat else bodygrad(d, c, cx, cy, r)
    return path(dd, fill=fill, stroke=OL, stroke_width=sw, stroke_linejoin='round', stroke_linecap='round')


def C(d, cx, cy, r, c, sw=SW, flat=False):
    fill = c if flat else bodygrad(d, c, cx, cy, r)
    return circle(cx, cy, r, fill=fill, stroke=OL, stroke_width=sw)


def E(d, cx, cy, rx, ry, c, sw=SW, flat=False, rot=0):
    fill = c if flat else bodygrad(d, c, cx, cy, max(rx, ry))
    return ellipse(cx, cy, rx, ry, fill=fill, stroke=OL, stroke_width=sw, transform=f'rotate({rot} {cx} {cy})' if rot else None)


def eye(d, x, y, r, sclera=False, look=(0, 0)):
    r *= 1.2
    out = []
    if sclera:
        out.append(circle(x, y, r * 1.28, fill='#ffffff', stroke=OL, stroke_width=4))
    x += look[0] * r * 0.2
    y += look[1] * r * 0.2
    out += [circle(x, y, r, fill=OL),
            circle(x, y + r * 0.18, r * 0.72, fill=d.vlin(y - r, y + r, [(0, OL), (1, '#6a46c0')])),
            circle(x + r * 0.32, y - r * 0.34, r * 0.4, fill='#ffffff'),
            circle(x - r * 0.36, y + r * 0.34, r * 0.17, fill='#ffffff', opacity=0.9)]
    return out


def eyes(d, cx, y, gap, r, sclera=False, look=(0, 0)):
    return eye(d, cx - gap, y, r, sclera, look) + eye(d, cx + gap, y, r, sclera, look)


def happy_eye(x, y, r):
    return path(f'M{x - r},{y + r * 0.3} Q{x},{y - r * 1.1} {x + r},{y + r * 0.3}', fill='none', stroke=OL, stroke_width=5.5, stroke_linecap='round')


def cheeks(cx, y, gap, rx=12, ry=7, c='#ff6f9f', op=0.55):
    return [ellipse(cx - gap, y, rx, ry, fill=c, opacity=op), ellipse(cx + gap, y, rx, ry, fill=c, opacity=op)]


def smile(x, y, w=12, sw=4.5):
    return path(f'M{x - w},{y} Q{x - w / 2},{y + w * 0.7} {x},{y} Q{x + w / 2},{y + w * 0.7} {x + w},{y}', fill='none', stroke=OL, stroke_width=sw, stroke_linecap='round', stroke_linejoin='round')


def grin(x, y, w=14, sw=4.5):
    return path(f'M{x - w},{y} Q{x},{y + w * 1.1} {x + w},{y}', fill='none', stroke=OL, stroke_width=sw, stroke_linecap='round')


def open_mouth(d, x, y, w=12, h=10):
    return [path(f'M{x - w},{y} Q{x},{y + h * 2.2} {x + w},{y} Z', fill='#8a1f4a', stroke=OL, stroke_width=4.5, stroke_linejoin='round'),
            path(f'M{x - w * 0.5},{y + h * 0.9} Q{x},{y + h * 0.4} {x + w * 0.5},{y + h * 0.9} Q{x},{y + h * 1.5} {x - w * 0.5},{y + h * 0.9} Z', fill='#ff7a9a')]


def gloss(x, y, rx, ry, rot=-30, op=0.5):
    return ellipse(x, y, rx, ry, fill='#ffffff', opacity=op, transform=f'rotate({rot} {x} {y})')


def ground(d, cx=128, cy=234, rx=78, ry=11):
    return ellipse(cx, cy, rx, ry, fill=OL, opacity=0.22)


def blob_d(cx, cy, rx, ry, n=12, wob=0.0, phase=0.0, flat_bottom=0.0):
    p = []
    for i in range(n):
        a = 2 * math.pi * i / n
        rr = 1 + wob * math.sin(3 * a + phase)
        x = cx + rx * rr * math.cos(a)
        y = cy + ry * rr * math.sin(a)
        if flat_bottom and y > cy + ry * (1 - flat_bottom):
            y = cy + ry * (1 - flat_bottom) + (y - (cy + ry * (1 - flat_bottom))) * 0.3
        p.append((x, y))
    return smooth_d(p)


def fluff_d(cx, cy, rx, ry, n=10, bump=0.16):
    """Cloud-like scalloped outline (sheep wool, smoke)."""
    out = []
    pts_ = [(cx + rx * math.cos(2 * math.pi * i / n), cy + ry * math.sin(2 * math.pi * i / n)) for i in range(n)]
    d = f'M{pts_[0][0]:.1f},{pts_[0][1]:.1f}'
    for i in range(n):
        x0, y0 = pts_[i]
        x1, y1 = pts_[(i + 1) % n]
        mx, my = (x0 + x1) / 2, (y0 + y1) / 2
        ox, oy = mx - cx, my - cy
        k = 1 + bump * 2.2
        d += f' Q{cx + ox * k:.1f},{cy + oy * k:.1f} {x1:.1f},{y1:.1f}'
    return d + ' Z'


def tri_d(a, b, c):
    return poly_d([a, b, c])


def spikes(cx, cy, r, n, length, c, d, sw=5, start=0.0):
    out = []
    for i in range(n):
        a = start + 2 * math.pi * i / n
        bx, by = cx + r * math.cos(a), cy + r * math.sin(a)
        tx, ty = cx + (r + length) * math.cos(a), cy + (r + length) * math.sin(a)
        nx, ny = -math.sin(a) * 9, math.cos(a) * 9
        out.append(path(poly_d([(bx + nx, by + ny), (tx, ty), (bx - nx, by - ny)]), fill=c, stroke=OL, stroke_width=sw, stroke_linejoin='round'))
    return out


def ellipse_band(cx, cy, rx, ry, x0, x1, bend=0.0, inset=0.0, n=14):
    """Vertical band of an ellipse between x0 and x1 (optionally bent): no clipping needed."""
    def hx(x):
        u = (x - cx) / rx
        return 0 if abs(u) >= 1 else ry * math.sqrt(1 - u * u)
    left, right = [], []
    for i in range(n + 1):
        t = -1 + 2 * i / n
        for xb, lst in ((x0, left), (x1, right)):
            x = xb + bend * t * t
            h = hx(x) - inset
            lst.append((x, cy + t * h))
    return poly_d(left + right[::-1])
