"""96x96 white icons with a dark outline (and a thicker bottom edge)."""
import math
from lib import *
from ui import coin_graphic

OW = 5.5   # outline width on each side


def F(d_, **kw):
    return ('fill', d_, kw)


def L(d_, w, **kw):
    return ('line', d_, w, kw)


def D(svg):
    """detail drawn on top in its own colours"""
    return ('detail', svg)


def icon(shapes, drop=3.5):
    doc = Doc(96, 96, 'i')
    for dy, col in ((drop, OL), (0, OL)):
        for s in shapes:
            if s[0] == 'fill':
                doc.add(path(s[1], fill=col, stroke=col, stroke_width=OW * 2, stroke_linejoin='round', stroke_linecap='round',
                             transform=f'translate(0 {dy})' if dy else None))
            elif s[0] == 'line':
                doc.add(path(s[1], fill='none', stroke=col, stroke_width=s[2] + OW * 2, stroke_linejoin='round', stroke_linecap='round',
                             transform=f'translate(0 {dy})' if dy else None))
    for s in shapes:
        if s[0] == 'fill':
            doc.add(path(s[1], fill=s[2].get('c', '#ffffff'), stroke_linejoin='round'))
        elif s[0] == 'line':
            doc.add(path(s[1], fill='none', stroke=s[3].get('c', '#ffffff'), stroke_width=s[2], stroke_linejoin='round', stroke_linecap='round'))
        elif s[0] == 'detail':
            doc.add(s[1])
    return doc


def circ_d(cx, cy, r):
    return f'M{cx - r},{cy} A{r},{r} 0 1 0 {cx + r},{cy} A{r},{r} 0 1 0 {cx - r},{cy} Z'


def rrect_d(x, y, w, h, r):
    return (f'M{x + r},{y} L{x + w - r},{y} Q{x + w},{y} {x + w},{y + r} L{x + w},{y + h - r} Q{x + w},{y + h} {x + w - r},{y + h} '
            f'L{x + r},{y + h} Q{x},{y + h} {x},{y + h - r} L{x},{y + r} Q{x},{y} {x + r},{y} Z')


def gear_d(cx, cy, ro, ri, n=8):
    p = []
    for i in range(n):
        a = 2 * math.pi * i / n
        for (da, r) in ((-0.22, ri), (-0.13, ro), (0.13, ro), (0.22, ri)):
            p.append((cx + r * math.cos(a + da), cy + r * math.sin(a + da)))
    return poly_d(p)


ICONS = {
    'down': [F('M38,12 L58,12 L58,46 L80,46 L48,82 L16,46 L38,46 Z')],
    'menu': [L('M22,26 L74,26', 12), L('M22,48 L74,48', 12), L('M22,70 L74,70', 12)],
    'collection': [F(rrect_d(18, 12, 62, 70, 10)), D(line(31, 16, 31, 78, stroke=OL, stroke_width=4)),
                   D(path(rounded_star_d(55, 44, 15, 7), fill='#ff5fa8', stroke=OL, stroke_width=3.5, stroke_linejoin='round'))],
    'close': [L('M26,26 L70,70', 15), L('M70,26 L26,70', 15)],
    'settings': [F(gear_d(48, 48, 36, 27)), D(circle(48, 48, 11, fill=OL))],
    'store': [F('M18,36 L78,36 L72,84 L24,84 Z'), L('M34,38 L34,28 Q34,14 48,14 Q62,14 62,28 L62,38', 7),
              D(circle(34, 46, 4, fill=OL)), D(circle(62, 46, 4, fill=OL))],
    'hat': [F('M10,74 Q48,88 86,74 Q86,66 72,64 L68,24 Q48,16 28,24 L24,64 Q10,66 10,74 Z'),
            D(path('M25,56 Q48,63 71,56 L70,48 Q48,55 26,48 Z', fill='#ff5fa8', stroke=OL, stroke_width=3.5, stroke_linejoin='round'))],
    'claw': [L('M48,8 L48,22', 7), F('M24,46 Q24,24 48,22 Q72,24 72,46 Z'),
             L('M34,48 Q16,64 30,84', 9), L('M62,48 Q80,64 66,84', 9), D(circle(48, 36, 6, fill='#ff5fa8', stroke=OL, stroke_width=3))],
    'home': [F('M48,12 L86,46 L76,46 L76,84 L20,84 L20,46 L10,46 Z'), D(path(rrect_d(40, 58, 16, 26, 4), fill=OL))],
    'replay': None,
    'next': [F('M28,14 Q28,10 32,12 L78,44 Q82,48 78,52 L32,84 Q28,86 28,82 Z')],
    'back': [F('M12,48 L46,16 L46,36 L84,36 L84,60 L46,60 L46,80 Z')],
    'video': [F(rrect_d(10, 22, 60, 52, 12)), F('M68,40 L88,28 L88,68 L68,56 Z'),
              D(path('M32,36 L52,48 L32,60 Z', fill='#ff5fa8', stroke=OL, stroke_width=3.5, stroke_linejoin='round'))],
    'sound': [F('M12,36 L30,36 L52,16 L52,80 L30,60 L12,60 Z'), L('M64,34 Q72,48 64,62', 7), L('M74,24 Q88,48 74,72', 7)],
    'sound_off': [F('M12,36 L30,36 L52,16 L52,80 L30,60 L12,60 Z'), L('M64,36 L84,60', 8), L('M84,36 L64,60', 8)],
    'music': [F('M30,72 m-14,0 a14,11 -20 1 0 28,0 a14,11 -20 1 0 -28,0 Z'), F('M70,64 m-14,0 a14,11 -20 1 0 28,0 a14,11 -20 1 0 -28,0 Z'),
              L('M42,70 L42,22 L82,14 L82,62', 8), L('M42,30 L82,22', 12)],
    'music_off': [F('M30,72 m-14,0 a14,11 -20 1 0 28,0 a14,11 -20 1 0 -28,0 Z'), F('M70,64 m-14,0 a14,11 -20 1 0 28,0 a14,11 -20 1 0 -28,0 Z'),
                  L('M42,70 L42,22 L82,14 L82,62', 8), L('M42,30 L82,22', 12), L('M14,14 L84,84', 8, c='#ff5f7a')],
    'lock': [L('M30,44 L30,32 Q30,12 48,12 Q66,12 66,32 L66,44', 10), F(rrect_d(16, 40, 64, 46, 12)),
             D(circle(48, 58, 7, fill=OL)), D(path('M44,60 L41,74 L55,74 L52,60 Z', fill=OL))],
    'star': [F(rounded_star_d(48, 51, 40, 19))],
    'check': [L('M18,50 L40,72 L80,26', 15)],
    'plus': [L('M48,18 L48,78', 15), L('M18,48 L78,48', 15)],
    'info': [F(circ_d(48, 48, 38)), D(rect(42, 42, 12, 32, 6, fill=OL)), D(circle(48, 28, 7, fill=OL))],
}


def replay_shapes():
    cx, cy, r = 48, 50, 30
    a0, a1 = -75, 205
    p = [(cx + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a))) for a in range(a0, a1 + 1, 10)]
    ex, ey = p[-1]
    t = math.radians(a1)
    tx, ty = -math.sin(t), math.cos(t)
    nx, ny = math.cos(t), math.sin(t)
    tip = (ex + tx * 16, ey + ty * 16)
    b1 = (ex - tx * 2 + nx * 15, ey - ty * 2 + ny * 15)
    b2 = (ex - tx * 2 - nx * 15, ey - ty * 2 - ny * 15)
    return [L(smooth_d(p, close=False), 12), F(poly_d([tip, b1, b2]))]


ICONS['replay'] = replay_shapes()


def coin_icon():
    d = Doc(96, 96, 'i')
    d.add(circle(48, 51.5, 42, fill=OL))
    d.add(coin_graphic(d, 48, 48, 42))
    return d


def build():
    files = []
    for name, shapes in ICONS.items():
        files.append(icon(shapes).save(f'ui/icon_{name}.svg'))
    files.append(coin_icon().save('ui/icon_coin.svg'))
    return files


if __name__ == '__main__':
    for f in build():
        print(f)
