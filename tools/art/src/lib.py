"""Tiny SVG writing helpers shared by the Clawhatch sprite generators.

Only features nanosvg (SDL2_image) renders are used: path/rect/circle/ellipse/
polygon/line, linear+radial gradients (userSpaceOnUse), opacity attributes
and transforms. No text, filters, clip paths, masks, <use> or CSS.
"""
import math
import os

OL = '#2a1446'        # the house outline colour (dark violet)
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')


def fmt(v):
    if isinstance(v, float):
        s = f'{v:.2f}'.rstrip('0').rstrip('.')
        return s if s not in ('-0', '') else '0'
    return str(v)


def attrs(kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        k = k.rstrip('_').replace('_', '-')
        out.append(f'{k}="{fmt(v)}"')
    return ' '.join(out)


def el(tag, **kw):
    return f'<{tag} {attrs(kw)}/>'


def circle(cx, cy, r, **kw):
    return el('circle', cx=cx, cy=cy, r=r, **kw)


def ellipse(cx, cy, rx, ry, **kw):
    return el('ellipse', cx=cx, cy=cy, rx=rx, ry=ry, **kw)


def rect(x, y, w, h, rx=0, **kw):
    return el('rect', x=x, y=y, width=w, height=h, rx=rx if rx else None, ry=rx if rx else None, **kw)


def path(d, **kw):
    return el('path', d=d, **kw)


def line(x1, y1, x2, y2, **kw):
    return el('line', x1=x1, y1=y1, x2=x2, y2=y2, **kw)


def pts(points):
    return ' '.join(f'{fmt(float(x))},{fmt(float(y))}' for x, y in points)


def polygon(points, **kw):
    return el('polygon', points=pts(points), **kw)


def polyline(points, **kw):
    return el('polyline', points=pts(points), **kw)


def poly_d(points, close=True):
    d = 'M' + ' L'.join(f'{fmt(float(x))},{fmt(float(y))}' for x, y in points)
    return d + (' Z' if close else '')


def smooth_d(points, close=True, tension=1.0):
    """Catmull-Rom through points as cubic Beziers (closed by default)."""
    n = len(points)
    if n < 3:
        return poly_d(points, close)
    d = f'M{fmt(float(points[0][0]))},{fmt(float(points[0][1]))}'
    rng = range(n) if close else range(n - 1)
    for i in rng:
        p0 = points[(i - 1) % n] if (close or i > 0) else points[0]
        p1 = points[i]
        p2 = points[(i + 1) % n]
        p3 = points[(i + 2) % n] if (close or i + 2 < n) else points[-1]
        t = tension / 6.0
        c1 = (p1[0] + (p2[0] - p0[0]) * t, p1[1] + (p2[1] - p0[1]) * t)
        c2 = (p2[0] - (p3[0] - p1[0]) * t, p2[1] - (p3[1] - p1[1]) * t)
        d += f' C{fmt(float(c1[0]))},{fmt(float(c1[1]))} {fmt(float(c2[0]))},{fmt(float(c2[1]))} {fmt(float(p2[0]))},{fmt(float(p2[1]))}'
    return d + (' Z' if close else '')


def flat(items):
    out = []
    for it in items:
        if isinstance(it, (list, tuple)):
            out.extend(flat(it))
        elif it:
            out.append(it)
    return out


def g(body, **kw):
    if isinstance(body, (list, tuple)):
        body = '\n'.join(flat(body))
    return f'<g {attrs(kw)}>\n{body}\n</g>'


def star_pts(cx, cy, r_out, r_in, n=5, rot=-90.0):
    out = []
    for i in range(n * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def rounded_star_d(cx, cy, r_out, r_in, n=5, rot=-90.0):
    return smooth_d(star_pts(cx, cy, r_out, r_in, n, rot), tension=0.35)


def sparkle_d(cx, cy, r, pinch=0.22):
    """Four-point glint made of concave curves."""
    k = r * pinch
    return (f'M{fmt(float(cx))},{fmt(float(cy - r))} Q{fmt(float(cx + k))},{fmt(float(cy - k))} {fmt(float(cx + r))},{fmt(float(cy))} '
            f'Q{fmt(float(cx + k))},{fmt(float(cy + k))} {fmt(float(cx))},{fmt(float(cy + r))} '
            f'Q{fmt(float(cx - k))},{fmt(float(cy + k))} {fmt(float(cx - r))},{fmt(float(cy))} '
            f'Q{fmt(float(cx - k))},{fmt(float(cy - k))} {fmt(float(cx))},{fmt(float(cy - r))} Z')


def hexrgb(c):
    c = c.lstrip('#')
    if len(c) == 3:
        c = ''.join(ch * 2 for ch in c)
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def rgbhex(r, g_, b):
    return '#%02x%02x%02x' % tuple(max(0, min(255, int(round(v)))) for v in (r, g_, b))


def mix(a, b, t):
    ra, ga, ba = hexrgb(a)
    rb, gb, bb = hexrgb(b)
    return rgbhex(ra + (rb - ra) * t, ga + (gb - ga) * t, ba + (bb - ba) * t)


def lighten(c, t):
    return mix(c, '#ffffff', t)


def darken(c, t):
    return mix(c, '#000000', t)


def shade(c, t):
    """Darken towards the outline violet rather than black (keeps it candy)."""
    return mix(c, '#2a1446', t)


class Doc:
    """One SVG file: collects gradient defs with ids unique in the file."""

    def __init__(self, w, h, prefix='g'):
        self.w, self.h = w, h
        self.defs = []
        self.body = []
        self.prefix = prefix
        self.n = 0

    def _id(self):
        self.n += 1
        return f'{self.prefix}{self.n}'

    @staticmethod
    def _stops(stops):
        out = []
        for s in stops:
            off, col = s[0], s[1]
            op = s[2] if len(s) > 2 else 1
            extra = f' stop-opacity="{fmt(float(op))}"' if op != 1 else ''
            out.append(f'<stop offset="{fmt(float(off))}" stop-color="{col}"{extra}/>')
        return ''.join(out)

    def lin(self, x1, y1, x2, y2, stops, transform=None):
        i = self._id()
        tr = f' gradientTransform="{transform}"' if transform else ''
        self.defs.append(f'<linearGradient id="{i}" gradientUnits="userSpaceOnUse" x1="{fmt(float(x1))}" y1="{fmt(float(y1))}" '
                         f'x2="{fmt(float(x2))}" y2="{fmt(float(y2))}"{tr}>{self._stops(stops)}</linearGradient>')
        return f'url(#{i})'

    def vlin(self, y1, y2, stops):
        return self.lin(0, y1, 0, y2, stops)

    def rad(self, cx, cy, r, stops, transform=None):
        i = self._id()
        tr = f' gradientTransform="{transform}"' if transform else ''
        self.defs.append(f'<radialGradient id="{i}" gradientUnits="userSpaceOnUse" cx="{fmt(float(cx))}" cy="{fmt(float(cy))}" '
                         f'r="{fmt(float(r))}"{tr}>{self._stops(stops)}</radialGradient>')
        return f'url(#{i})'

    def erad(self, cx, cy, rx, ry, stops, angle=0):
        """Elliptical radial gradient."""
        tr = f'translate({fmt(float(cx))} {fmt(float(cy))}) rotate({fmt(float(angle))}) scale({fmt(float(rx))} {fmt(float(ry))})'
        return self.rad(0, 0, 1, stops, transform=tr)

    def add(self, *items):
        for it in items:
            if isinstance(it, (list, tuple)):
                self.add(*it)
            elif it:
                self.body.append(it)

    def text(self):
        defs = ('<defs>\n' + '\n'.join(self.defs) + '\n</defs>\n') if self.defs else ''
        return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.w}" height="{self.h}" '
                f'viewBox="0 0 {self.w} {self.h}">\n{defs}' + '\n'.join(self.body) + '\n</svg>\n')

    def save(self, rel):
        p = os.path.join(OUT, rel)
        os.makedirs(os.path.dirname(p), exist_ok=True)
        with open(p, 'w') as f:
            f.write(self.text())
        return p


def shadow(cx, cy, rx, ry, op=0.28):
    return ellipse(cx, cy, rx, ry, fill=OL, opacity=op)


def compose(w, h, parts, bg=None):
    """Preview helper: place several Docs (distinct id prefixes!) in one SVG.
    parts: list of (doc, transform)."""
    d = Doc(w, h, 'zz')
    if bg:
        d.add(rect(0, 0, w, h, fill=bg))
    for doc, tr in parts:
        d.defs.extend(doc.defs)
        d.add(g(doc.body, transform=tr))
    return d
