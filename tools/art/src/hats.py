"""Ten hats, 200x150, the brim resting near the bottom edge."""
import math
from lib import *
from creatures import P, C, E, gloss


def hat1(d):   # top hat
    return [P(d, 'M16,126 Q100,150 184,126 Q190,112 164,108 L40,108 Q10,112 16,126 Z', '#4a2a7a', 100, 120, 80),
            P(d, 'M52,112 L58,22 Q100,10 142,22 L148,112 Q100,124 52,112 Z', '#4a2a7a', 100, 60, 90),
            P(d, 'M54,84 Q100,96 146,84 L148,110 Q100,122 52,110 Z', '#ff5fa8', 100, 96, 50, sw=5),
            path('M68,30 L64,80', stroke='#ffffff', stroke_width=7, stroke_linecap='round', opacity=0.3),
            P(d, 'M120,88 L132,84 L136,100 L122,104 Z', '#ffd23f', 128, 94, 10, sw=3.5)]


def hat2(d):   # crown
    o = [P(d, 'M26,130 L20,40 L62,80 L100,20 L138,80 L180,40 L174,130 Q100,146 26,130 Z', '#ffc93a', 100, 80, 100),
         P(d, 'M26,108 Q100,124 174,108 L174,130 Q100,146 26,130 Z', '#ffb000', 100, 124, 60, sw=5)]
    for (x, y) in [(20, 40), (100, 20), (180, 40)]:
        o.append(C(d, x, y - 2, 11, '#ff5fa8', sw=4.5))
    for (x, c) in [(60, '#3fd6ff'), (100, '#ff3d5a'), (140, '#46e0a0')]:
        o.append(P(d, f'M{x},{110} l10,10 l-10,10 l-10,-10 Z', c, x, 120, 12, sw=3.5))
    o.append(path('M46,60 L50,100', stroke='#ffffff', stroke_width=6, stroke_linecap='round', opacity=0.5))
    return o


def hat3(d):   # party cone
    o = [P(d, 'M40,134 L100,22 L160,134 Q100,148 40,134 Z', '#ff7ab8', 100, 90, 90)]
    for i, (y0, y1) in enumerate([(50, 66), (86, 102), (120, 136)]):
        w0 = (y0 - 22) * 60 / 112
        w1 = (y1 - 22) * 60 / 112
        o.append(polygon([(100 - w0, y0), (100 + w0, y0), (100 + w1, y1), (100 - w1, y1)], fill='#ffe066'))
    o.append(path('M40,134 L100,22 L160,134 Q100,148 40,134 Z', fill='none', stroke=OL, stroke_width=6, stroke_linejoin='round'))
    for (x, y, c) in [(84, 80, '#3fd6ff'), (112, 112, '#46e0a0'), (100, 48, '#a85cff')]:
        o.append(circle(x, y, 4.5, fill=c))
    o.append(P(d, 'M40,134 Q100,150 160,134 Q166,144 156,146 Q100,156 44,146 Q34,144 40,134 Z', '#ffffff', 100, 142, 60, sw=5))
    o.append(C(d, 100, 20, 15, '#ffe066'))
    o.append(gloss(96, 15, 5, 3))
    return o


def hat4(d):   # cowboy
    return [P(d, 'M6,104 Q30,132 100,134 Q170,132 194,104 Q196,96 184,98 Q160,118 100,118 Q40,118 16,98 Q4,96 6,104 Z', '#c27a3f', 100, 110, 100),
            P(d, 'M48,112 Q44,60 60,36 Q80,46 100,34 Q120,46 140,36 Q156,60 152,112 Q100,124 48,112 Z', '#d98a4a', 100, 70, 80),
            P(d, 'M50,96 Q100,108 150,96 L152,112 Q100,124 48,112 Z', '#7a3a1a', 100, 106, 50, sw=5),
            path('M92,40 Q100,70 100,100', stroke='#a8622a', stroke_width=5, fill='none', stroke_linecap='round'),
            P(d, 'M132,98 l6,-8 l6,8 l-6,8 Z', '#ffd23f', 138, 98, 8, sw=3),
            path('M20,104 Q40,118 70,122', stroke='#ffffff', stroke_width=4, fill='none', opacity=0.35, stroke_linecap='round')]


def hat5(d):   # wizard
    o = [P(d, 'M44,124 Q58,70 82,40 Q104,8 150,12 Q120,26 118,60 Q120,96 156,124 Z', '#5a4af0', 100, 70, 100)]
    for (x, y, r) in [(96, 60, 11), (122, 96, 8), (80, 100, 7), (130, 26, 6)]:
        from lib import rounded_star_d
        o.append(P(d, rounded_star_d(x, y, r, r * 0.45), '#ffe066', x, y, r, sw=3))
    o.append(P(d, 'M14,128 Q100,152 186,128 Q190,114 164,112 Q100,132 36,112 Q10,114 14,128 Z', '#4a3ad0', 100, 124, 90))
    o.append(C(d, 150, 12, 9, '#ffe066', sw=4))
    return o


def hat6(d):   # pirate
    o = [P(d, 'M30,92 Q100,114 170,92 L174,118 Q100,140 26,118 Z', '#ffd23f', 100, 112, 70, sw=5),
         P(d, 'M8,96 Q30,30 100,28 Q170,30 192,96 Q170,82 150,104 Q126,88 100,110 Q74,88 50,104 Q30,82 8,96 Z', '#3a2a4a', 100, 70, 100)]
    # skull and bones
    o += [path('M80,84 L120,56 M80,56 L120,84', stroke=OL, stroke_width=11, stroke_linecap='round'),
          path('M80,84 L120,56 M80,56 L120,84', stroke='#ffffff', stroke_width=5, stroke_linecap='round'),
          P(d, 'M100,44 C114,44 120,54 118,64 C116,72 112,72 112,78 L88,78 C88,72 84,72 82,64 C80,54 86,44 100,44 Z', '#ffffff', 100, 60, 20, flat=True, sw=4),
          circle(93, 62, 4.5, fill=OL), circle(107, 62, 4.5, fill=OL), path('M96,72 L96,76 M100,72 L100,76 M104,72 L104,76', stroke=OL, stroke_width=2)]
    o.append(path('M40,60 Q70,38 100,36', stroke='#ffffff', stroke_width=5, fill='none', opacity=0.25, stroke_linecap='round'))
    return o


def hat7(d):   # chef
    from creatures import fluff_d
    return [P(d, 'M56,134 L52,88 L148,88 L144,134 Q100,144 56,134 Z', '#ffffff', 100, 110, 60),
            P(d, fluff_d(100, 62, 74, 48, 9, 0.15), '#ffffff', 100, 60, 80),
            path('M76,108 L77,118 M100,110 L100,120 M124,108 L123,118', stroke='#d6d0ea', stroke_width=4, stroke_linecap='round'),
            P(d, 'M56,116 Q100,126 144,116 L144,134 Q100,144 56,134 Z', '#ff5f7a', 100, 126, 50, sw=5)]


def hat8(d):   # beanie with pompom
    o = [P(d, 'M26,118 Q22,50 100,44 Q178,50 174,118 Z', '#ff5f7a', 100, 80, 90)]
    for x in range(44, 170, 22):
        o.append(path(f'M{x},{58 if 60 < x < 140 else 70} L{x},{114}', stroke='#d93a5a', stroke_width=5, stroke_linecap='round'))
    o.append(P(d, 'M18,112 Q100,100 182,112 L184,136 Q100,150 16,136 Z', '#3fd6c0', 100, 124, 90))
    for x in range(30, 180, 16):
        o.append(path(f'M{x},{110} L{x},{138}', stroke='#23a896', stroke_width=4, stroke_linecap='round'))
    from creatures import fluff_d
    o.append(P(d, fluff_d(100, 30, 24, 22, 8, 0.18), '#ffffff', 100, 30, 24))
    return o


def hat9(d):   # viking
    return [P(d, 'M48,96 Q30,84 22,56 Q14,30 28,10 Q34,44 60,66 Z', '#fff4dc', 34, 50, 40),
            P(d, 'M152,96 Q170,84 178,56 Q186,30 172,10 Q166,44 140,66 Z', '#fff4dc', 166, 50, 40),
            P(d, 'M34,128 Q30,40 100,36 Q170,40 166,128 Q100,142 34,128 Z', '#b3bbcf', 100, 80, 80),
            P(d, 'M92,38 L108,38 L110,130 L90,130 Z', '#8a6ad0', 100, 84, 20, sw=4.5),
            P(d, 'M30,112 Q100,126 170,112 L172,132 Q100,148 28,132 Z', '#ffc93a', 100, 124, 70, sw=5),
            circle(50, 121, 4, fill='#c98a10'), circle(75, 125, 4, fill='#c98a10'), circle(125, 125, 4, fill='#c98a10'), circle(150, 121, 4, fill='#c98a10'),
            path('M56,56 Q70,44 86,42', stroke='#ffffff', stroke_width=7, fill='none', opacity=0.6, stroke_linecap='round')]


def hat10(d):  # propeller cap
    o = [path('M100,42 L100,22', stroke=OL, stroke_width=8, stroke_linecap='round'),
         P(d, 'M100,22 Q70,4 40,14 Q60,28 100,22 Z', '#ff5f7a', 70, 16, 30, sw=4.5),
         P(d, 'M100,22 Q130,40 160,30 Q140,16 100,22 Z', '#3fa9ff', 130, 28, 30, sw=4.5),
         C(d, 100, 22, 7, '#ffd23f', sw=4)]
    o.append(P(d, 'M30,118 Q28,46 100,42 Q172,46 170,118 Z', '#ffd23f', 100, 80, 80))
    o += [P(d, 'M100,42 Q82,60 80,118 L60,118 Q64,60 100,42 Z', '#ff5f7a', 80, 80, 40, sw=4),
          P(d, 'M100,42 Q118,60 120,118 L140,118 Q136,60 100,42 Z', '#3fa9ff', 120, 80, 40, sw=4)]
    o.append(path('M30,118 Q28,46 100,42 Q172,46 170,118 Z', fill='none', stroke=OL, stroke_width=6, stroke_linejoin='round'))
    o.append(P(d, 'M26,116 Q100,104 174,116 Q196,120 196,130 Q150,142 100,138 Q50,138 24,128 Z', '#46e0a0', 110, 124, 80))
    o.append(gloss(58, 70, 12, 6, -50))
    return o


HATS = [hat1, hat2, hat3, hat4, hat5, hat6, hat7, hat8, hat9, hat10]


def build():
    files = []
    for i, fn in enumerate(HATS, 1):
        d = Doc(200, 150, 'h')
        d.add(fn(d))
        files.append(d.save(f'hats/hat{i}.svg'))
    return files


if __name__ == '__main__':
    for f in build():
        print(f)
