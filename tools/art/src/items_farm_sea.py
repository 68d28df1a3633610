"""Farm (machine 1) and sea (machine 2) creatures."""
import math
from lib import *
from creatures import *


def chick(d):
    o = [ground(d)]
    # body peeking out of a cracked shell
    o.append(C(d, 128, 118, 72, '#ffd93b'))
    o.append(P(d, 'M82,60 Q94,30 104,52 Q110,26 122,50', '#ffd93b', flat=True, sw=5))
    o += [P(d, 'M58,122 Q40,128 46,150 Q60,146 66,134 Z', '#ffc21f', flat=True, sw=5),
          P(d, 'M198,122 Q216,128 210,150 Q196,146 190,134 Z', '#ffc21f', flat=True, sw=5)]
    o += eyes(d, 128, 104, 28, 14)
    o += cheeks(128, 128, 44)
    o.append(P(d, 'M114,118 L142,118 L128,136 Z', '#ff8a1f', flat=True, sw=4.5))
    shell = 'M46,150 L66,136 L84,156 L104,134 L124,156 L144,134 L164,156 L184,136 L210,150 Q214,228 128,230 Q42,228 46,150 Z'
    o.append(P(d, shell, '#fff4e2', 128, 190, 90))
    o += [circle(90, 192, 8, fill='#9fd8ff'), circle(160, 204, 10, fill='#9fd8ff'), circle(124, 212, 6, fill='#9fd8ff')]
    o.append(gloss(92, 76, 16, 9))
    return o


def piglet(d):
    c = '#ffa3c4'
    o = [ground(d)]
    o += [P(d, 'M70,76 L58,30 Q90,40 104,62 Z', c, 80, 50, 30), P(d, 'M186,76 L198,30 Q166,40 152,62 Z', c, 176, 50, 30)]
    o.append(P(d, 'M206,178 q22,-6 14,-22 q-10,-10 -14,4 q-4,12 10,10', 'none', flat=True, sw=5))
    o.append(E(d, 128, 136, 86, 80, c))
    o += [E(d, 86, 210, 16, 14, '#f582ad'), E(d, 170, 210, 16, 14, '#f582ad')]
    o += eyes(d, 128, 112, 34, 13)
    o.append(E(d, 128, 150, 32, 22, '#ff7fab'))
    o += [ellipse(117, 150, 6, 9, fill=OL), ellipse(139, 150, 6, 9, fill=OL)]
    o += cheeks(128, 142, 58)
    o.append(smile(128, 182, 10))
    o.append(gloss(90, 86, 20, 11))
    return o


def cow(d):
    o = [ground(d)]
    o += [P(d, 'M72,60 Q56,30 70,24 Q78,40 90,52 Z', '#fff1c9', flat=True, sw=5), P(d, 'M184,60 Q200,30 186,24 Q178,40 166,52 Z', '#fff1c9', flat=True, sw=5)]
    o += [E(d, 50, 92, 26, 14, '#f2f2f8', rot=-20), E(d, 206, 92, 26, 14, '#f2f2f8', rot=20)]
    o.append(P(d, blob_d(128, 128, 82, 84, 12, 0.02), '#f7f7ff'))
    o += [path('M70,90 Q90,70 106,92 Q100,118 76,112 Z', fill='#3b3350'), path('M168,62 Q196,72 196,104 Q176,104 164,84 Z', fill='#3b3350'),
          path('M186,140 Q206,150 204,170 Q186,168 182,150 Z', fill='#3b3350')]
    o += eyes(d, 128, 110, 32, 13)
    o.append(E(d, 128, 170, 52, 34, '#ffb1cb'))
    o += [ellipse(110, 168, 7, 10, fill='#c44a7a'), ellipse(146, 168, 7, 10, fill='#c44a7a')]
    o.append(smile(128, 190, 9, 4))
    o.append(P(d, 'M116,50 Q128,30 140,50 Q128,58 116,50 Z', '#3b3350', flat=True, sw=4))
    o.append(gloss(92, 78, 18, 10))
    return o


def sheep(d):
    o = [ground(d)]
    o += [P(d, 'M92,200 L92,228', 'none', flat=True, sw=12), P(d, 'M164,200 L164,228', 'none', flat=True, sw=12)]
    o.append(P(d, fluff_d(128, 128, 92, 82, 12), '#fffaf0', 128, 128, 96))
    face = '#8d7ca8'
    o += [E(d, 76, 112, 22, 11, face, rot=-25), E(d, 180, 112, 22, 11, face, rot=25)]
    o.append(E(d, 128, 136, 48, 54, face))
    o.append(P(d, fluff_d(128, 82, 40, 20, 7, 0.2), '#fffaf0', 128, 82, 40))
    o += eyes(d, 128, 132, 19, 11)
    o += cheeks(128, 154, 30, 9, 5)
    o.append(smile(128, 166, 8, 4))
    return o


def bunny(d):
    c = '#efe6ff'
    o = [ground(d)]
    o += [E(d, 96, 62, 20, 52, c, rot=-12), E(d, 160, 62, 20, 52, c, rot=12)]
    o += [ellipse(97, 66, 9, 38, fill='#ffb1d2', transform='rotate(-12 97 66)'), ellipse(159, 66, 9, 38, fill='#ffb1d2', transform='rotate(12 159 66)')]
    o.append(P(d, 'M128,96 C190,96 206,150 204,180 C202,214 170,228 128,228 C86,228 54,214 52,180 C50,150 66,96 128,96 Z', c))
    o += [E(d, 92, 220, 22, 12, '#ffffff'), E(d, 164, 220, 22, 12, '#ffffff')]
    o += eyes(d, 128, 152, 34, 14)
    o += cheeks(128, 176, 52)
    o.append(P(d, 'M120,168 L136,168 L128,176 Z', '#ff7fab', flat=True, sw=3.5))
    o.append(smile(128, 182, 9, 4))
    o.append(gloss(86, 124, 16, 9))
    return o


def duckling(d):
    o = [ground(d)]
    # swim ring behind
    o.append(E(d, 128, 190, 104, 38, '#ff5f7a'))
    o += [path('M40,176 Q36,192 48,204 L66,196 Q58,188 60,178 Z', fill='#ffffff'), path('M216,176 Q220,192 208,204 L190,196 Q198,188 196,178 Z', fill='#ffffff')]
    o.append(C(d, 128, 118, 70, '#fff08a'))
    o.append(P(d, 'M120,52 Q118,30 134,36 Q126,42 132,50', '#fff08a', flat=True, sw=4.5))
    o += eyes(d, 128, 106, 30, 13)
    o += cheeks(128, 130, 46)
    o.append(P(d, 'M98,128 Q128,116 158,128 Q156,148 128,150 Q100,148 98,128 Z', '#ff9f1c', 128, 134, 30))
    o.append(path('M104,134 Q128,140 152,134', fill='none', stroke=OL, stroke_width=3.5, stroke_linecap='round'))
    # front of ring
    o.append(P(d, 'M26,186 Q30,230 128,232 Q226,230 230,186 Q210,212 128,212 Q46,212 26,186 Z', '#ff5f7a', 128, 210, 100))
    o += [path('M60,210 L84,212 L80,228 L56,222 Z', fill='#ffffff'), path('M172,212 L196,210 L200,222 L176,228 Z', fill='#ffffff')]
    o.append(gloss(94, 80, 16, 9))
    return o


def foal(d):
    c = '#d9955a'
    o = [ground(d)]
    o += [P(d, 'M84,70 L74,24 L108,52 Z', c, 90, 50, 30), P(d, 'M172,70 L182,24 L148,52 Z', c, 166, 50, 30)]
    o.append(P(d, 'M128,48 C178,48 196,96 196,132 C196,180 176,226 128,226 C80,226 60,180 60,132 C60,96 78,48 128,48 Z', c))
    o.append(P(d, 'M96,54 Q116,26 146,40 Q160,30 166,56 Q150,64 138,60 Q124,74 106,66 Q98,72 84,68 Q86,58 96,54 Z', '#8a4a6e', 128, 50, 40))
    o.append(E(d, 128, 180, 48, 38, '#f6d2a8'))
    o += [ellipse(110, 178, 6, 8, fill='#8a5a3a'), ellipse(146, 178, 6, 8, fill='#8a5a3a')]
    o.append(smile(128, 200, 10, 4))
    o += eyes(d, 128, 124, 34, 14)
    o += cheeks(128, 150, 54)
    o.append(P(d, rounded_star_d(128, 92, 9, 4.5), '#ffffff', flat=True, sw=3))
    o.append(gloss(86, 96, 16, 9))
    return o


def goat(d):
    c = '#d8d3e6'
    o = [ground(d)]
    o += [P(d, 'M96,66 Q70,20 40,34 Q64,42 78,76 Z', '#b78a5a', 70, 40, 30), P(d, 'M160,66 Q186,20 216,34 Q192,42 178,76 Z', '#b78a5a', 186, 40, 30)]
    o += [E(d, 56, 110, 28, 13, c, rot=20), E(d, 200, 110, 28, 13, c, rot=-20)]
    o.append(P(d, 'M128,60 C176,60 190,100 188,136 C186,176 164,206 128,206 C92,206 70,176 68,136 C66,100 80,60 128,60 Z', c))
    o.append(P(d, 'M112,200 Q128,246 144,200 Z', '#f2ecff', 128, 216, 20))
    o += eyes(d, 128, 124, 30, 13)
    o += [rect(116, 118, 0.1, 0.1)]
    o += cheeks(128, 150, 46)
    o.append(E(d, 128, 170, 30, 20, '#efe6ff'))
    o += [ellipse(118, 166, 4, 6, fill=OL), ellipse(138, 166, 4, 6, fill=OL)]
    o.append(smile(128, 182, 8, 4))
    o.append(gloss(94, 86, 16, 9))
    return o


def rooster(d):
    o = [ground(d)]
    # tail feathers
    for (a, c) in [(-70, '#3fbf7f'), (-45, '#3fa9ff'), (-20, '#a85cff')]:
        r = math.radians(a)
        o.append(E(d, 180 + 22 * math.cos(r), 120 + 40 * math.sin(r), 36, 15, c, rot=a))
    o.append(P(d, 'M128,56 C176,56 196,110 196,150 C196,196 166,222 124,222 C78,222 58,190 58,150 C58,106 82,56 128,56 Z', '#fff6e6'))
    o.append(P(d, 'M66,160 Q90,196 132,200 Q170,198 192,160 Q190,210 128,222 Q68,212 66,160 Z', '#ffb347', 128, 200, 70))
    o.append(P(d, 'M100,60 Q96,30 116,40 Q120,18 138,36 Q154,26 156,52 Q130,46 100,60 Z', '#ff3d5a', 128, 40, 30))
    o += eyes(d, 128, 106, 28, 13)
    o.append(P(d, 'M112,122 L146,122 L128,142 Z', '#ffb300', flat=True, sw=4.5))
    o.append(P(d, 'M122,140 Q128,162 136,140 Z', '#ff3d5a', flat=True, sw=4))
    o += cheeks(128, 128, 44)
    o.append(P(d, 'M70,140 Q60,176 96,184 Q92,160 70,140 Z', '#ffd08a', 80, 160, 20))
    o.append(gloss(96, 82, 16, 9))
    return o


# ---- sea ----------------------------------------------------------------------

def fish(d):
    o = [ground(d)]
    o.append(P(d, 'M182,128 L236,82 Q246,128 236,174 Z', '#ff8a2a', 220, 128, 30))
    o.append(P(d, 'M104,74 Q130,36 160,68 Z', '#ff8a2a', 130, 60, 30))
    o.append(P(d, 'M24,128 C24,80 80,56 124,60 C172,64 200,96 200,128 C200,160 172,192 124,196 C80,200 24,176 24,128 Z', '#ff9a1f', 110, 128, 90))
    for x0, w in ((80, 20), (140, 18)):
        o.append(path(ellipse_band(112, 128, 88, 68, x0, x0 + w, bend=-10, inset=1), fill='#ffffff'))
        o.append(path(ellipse_band(112, 128, 88, 68, x0 - 3, x0, bend=-10, inset=1), fill=OL))
        o.append(path(ellipse_band(112, 128, 88, 68, x0 + w, x0 + w + 3, bend=-10, inset=1), fill=OL))
    o.append(path('M24,128 C24,80 80,56 124,60 C172,64 200,96 200,128 C200,160 172,192 124,196 C80,200 24,176 24,128 Z', fill='none', stroke=OL, stroke_width=SW))
    o.append(P(d, 'M110,150 Q96,186 130,176 Z', '#ff8a2a', 115, 165, 20))
    o += eye(d, 58, 116, 14)
    o += cheeks(60, 142, 0, 10, 6)
    o.append(smile(44, 150, 7, 4))
    o.append(gloss(108, 84, 20, 9, -10))
    return o


def octopus(d):
    c = '#c77dff'
    o = [ground(d)]
    for i in range(6):
        x = 52 + i * 30
        curl = 1 if i % 2 else -1
        o.append(path(f'M{x},150 Q{x - 6},196 {x + 12 * curl},{214} Q{x + 22 * curl},{222} {x + 20 * curl},{206}', fill='none', stroke=OL, stroke_width=30, stroke_linecap='round'))
        o.append(path(f'M{x},150 Q{x - 6},196 {x + 12 * curl},{214} Q{x + 22 * curl},{222} {x + 20 * curl},{206}', fill='none', stroke=shade(c, 0.1), stroke_width=19, stroke_linecap='round'))
        o.append(circle(x - 2, 186, 3.5, fill='#ffd6f5'))
    o.append(P(d, 'M128,30 C190,30 210,84 206,130 C204,162 176,176 128,176 C80,176 52,162 50,130 C46,84 66,30 128,30 Z', c))
    o += eyes(d, 128, 112, 34, 15)
    o += cheeks(128, 140, 56)
    o.append(smile(128, 146, 9, 4))
    o += [circle(88, 62, 8, fill='#e3b8ff'), circle(166, 56, 6, fill='#e3b8ff'), circle(178, 82, 4, fill='#e3b8ff')]
    o.append(gloss(92, 62, 18, 10))
    return o


def crab(d):
    c = '#ff5a4a'
    o = [ground(d)]
    for s in (-1, 1):
        for k in range(3):
            x0 = 128 + s * 60
            o.append(path(f'M{x0},{160 + k * 14} L{x0 + s * 40},{170 + k * 16} L{x0 + s * 46},{196 + k * 10}', fill='none', stroke=OL, stroke_width=13, stroke_linecap='round', stroke_linejoin='round'))
            o.append(path(f'M{x0},{160 + k * 14} L{x0 + s * 40},{170 + k * 16} L{x0 + s * 46},{196 + k * 10}', fill='none', stroke='#e8443a', stroke_width=6, stroke_linecap='round', stroke_linejoin='round'))
    # arms and claws
    o += [P(d, 'M74,132 Q40,120 42,88', 'none', flat=True, sw=12), P(d, 'M182,132 Q216,120 214,88', 'none', flat=True, sw=12)]
    o += [P(d, 'M42,96 C14,90 14,50 38,40 L50,66 L64,50 C76,70 66,96 42,96 Z', c, 44, 70, 30),
          P(d, 'M214,96 C242,90 242,50 218,40 L206,66 L192,50 C180,70 190,96 214,96 Z', c, 212, 70, 30)]
    o.append(P(d, 'M128,96 C190,96 206,130 204,158 C202,190 170,200 128,200 C86,200 54,190 52,158 C50,130 66,96 128,96 Z', c, 128, 148, 80))
    o += [path('M104,100 L102,74', stroke=OL, stroke_width=6), path('M152,100 L154,74', stroke=OL, stroke_width=6)]
    o += eye(d, 102, 70, 14, sclera=True) + eye(d, 154, 70, 14, sclera=True)
    o += cheeks(128, 160, 46)
    o.append(grin(128, 150, 16))
    o.append(gloss(92, 120, 18, 8))
    return o


def whale(d):
    c = '#4f9bff'
    o = [ground(d)]
    o.append(P(d, 'M120,52 Q108,30 96,34 M120,52 Q122,24 128,22 M120,52 Q134,30 148,34', 'none', flat=True, sw=5))
    o += [circle(94, 32, 7, fill='#bfeaff', stroke=OL, stroke_width=3), circle(150, 32, 7, fill='#bfeaff', stroke=OL, stroke_width=3), circle(128, 20, 6, fill='#bfeaff', stroke=OL, stroke_width=3)]
    o.append(P(d, 'M196,146 Q226,136 238,104 Q244,128 232,140 Q248,150 240,170 Q222,158 196,166 Z', c, 220, 140, 30))
    o.append(P(d, 'M20,150 C20,96 64,62 120,62 C174,62 208,104 208,148 C208,196 172,214 114,214 C56,214 20,196 20,150 Z', c, 100, 130, 100))
    o.append(P(d, 'M28,166 Q80,196 132,194 Q180,192 205,164 Q196,210 116,213 Q46,212 28,166 Z', '#dff3ff', 110, 190, 80, sw=5))
    for x in (70, 100, 130, 160):
        o.append(path(f'M{x},{200 + (4 if x in (100, 130) else 0)} l6,10', stroke='#9fc8f0', stroke_width=3, stroke_linecap='round'))
    o += eyes(d, 92, 138, 30, 13)
    o += cheeks(92, 160, 46)
    o.append(smile(92, 166, 10, 4))
    o.append(P(d, 'M128,180 Q150,196 162,176 Q144,172 128,180 Z', '#3a7ee0', flat=True, sw=4.5))
    o.append(gloss(70, 96, 20, 10))
    return o


def jellyfish(d):
    c = '#ff8ad8'
    o = [ground(d, rx=50)]
    for i, x in enumerate(range(80, 190, 22)):
        w = 8 if i % 2 else -8
        o.append(path(f'M{x},140 Q{x + w},170 {x},190 Q{x - w},210 {x + 4},230', fill='none', stroke=OL, stroke_width=14, stroke_linecap='round'))
        o.append(path(f'M{x},140 Q{x + w},170 {x},190 Q{x - w},210 {x + 4},230', fill='none', stroke='#ffc2ec', stroke_width=6, stroke_linecap='round'))
    o.append(P(d, 'M36,142 C36,70 80,30 128,30 C176,30 220,70 220,142 Q200,132 182,150 Q164,132 146,150 Q128,132 110,150 Q92,132 74,150 Q56,132 36,142 Z', c, 128, 90, 100))
    o.append(path('M60,110 C62,70 90,50 128,48', fill='none', stroke='#ffffff', stroke_width=8, stroke_linecap='round', opacity=0.55))
    o += eyes(d, 128, 102, 32, 14)
    o += cheeks(128, 124, 52)
    o.append(smile(128, 124, 9, 4))
    o += [circle(84, 70, 6, fill='#ffffff', opacity=0.6), circle(176, 76, 5, fill='#ffffff', opacity=0.6)]
    return o


def turtle(d):
    c = '#6fd66a'
    o = [ground(d, rx=96)]
    o += [E(d, 54, 196, 22, 14, c, rot=-20), E(d, 196, 200, 22, 14, c, rot=20)]
    o.append(C(d, 210, 132, 38, c))
    o += eye(d, 216, 124, 11) + [smile(218, 146, 7, 4), ellipse(230, 140, 8, 5, fill='#ff6f9f', opacity=0.5)]
    o.append(P(d, 'M24,186 C24,110 70,64 122,64 C174,64 196,110 196,186 Z', '#2fa35a', 110, 120, 100))
    for (x, y, r) in [(110, 128, 26), (66, 158, 18), (156, 158, 18), (84, 104, 14), (138, 100, 14)]:
        o.append(path(blob_d(x, y, r, r * 0.86, 6), fill='#8ee06a', stroke=OL, stroke_width=4, stroke_linejoin='round'))
    o.append(P(d, 'M16,186 L204,186 Q204,204 186,204 L34,204 Q16,204 16,186 Z', '#c9f0a0', 110, 196, 90))
    o.append(gloss(76, 90, 18, 8))
    return o


def seahorse(d):
    c = '#ffc23a'
    o = [ground(d, rx=60)]
    tail = 'M146,176 Q160,226 124,226 Q96,226 100,204 Q104,188 122,194'
    o.append(path(tail, fill='none', stroke=OL, stroke_width=36, stroke_linecap='round'))
    o.append(path(tail, fill='none', stroke='#f5a81f', stroke_width=24, stroke_linecap='round'))
    o.append(path('M150,196 Q148,218 126,218', fill='none', stroke='#ffe08a', stroke_width=6, stroke_linecap='round', opacity=0.7))
    o.append(P(d, 'M172,110 Q212,100 218,130 Q200,150 176,146 Z', '#ff8f6a', 196, 126, 30))
    o += [path('M182,116 L206,118 M182,128 L208,132 M180,138 L200,144', stroke='#e0604a', stroke_width=3, stroke_linecap='round')]
    o.append(E(d, 142, 140, 44, 58, c, rot=8))
    o.append(E(d, 152, 146, 20, 40, '#fff0b0', rot=8, sw=4.5))
    for y in (124, 140, 156, 170):
        o.append(path(f'M{138 + (y - 120) * 0.14:.0f},{y} q14,4 26,0', fill='none', stroke='#e8a828', stroke_width=3, stroke_linecap='round'))
    for (x, y) in ((150, 40), (170, 54), (180, 74)):
        o.append(P(d, poly_d([(x - 12, y + 8), (x + 8, y - 10), (x + 6, y + 14)]), '#ff8f6a', x, y, 14, sw=4.5))
    o.append(P(d, 'M98,74 L52,78 Q40,88 52,98 L100,100 Z', c, 76, 88, 30))
    o.append(C(d, 128, 78, 44, c))
    o += eye(d, 126, 72, 15)
    o.append(ellipse(146, 98, 10, 6, fill='#ff6f9f', opacity=0.55))
    o.append(smile(56, 94, 5, 3.5))
    o.append(gloss(110, 50, 12, 7))
    return o


def starfish(d):
    c = '#ff9f7a'
    o = [ground(d, rx=84)]
    o.append(P(d, rounded_star_d(128, 132, 110, 50, rot=-90), c, 128, 128, 100))
    for (x, y) in [(128, 50), (60, 110), (196, 110), (86, 196), (170, 196), (104, 150), (152, 150)]:
        o.append(circle(x, y, 5, fill='#ffd2bd'))
    o += eyes(d, 128, 122, 22, 12)
    o += cheeks(128, 144, 36, 9, 5)
    o.append(open_mouth(d, 128, 146, 9, 7))
    o.append(gloss(108, 82, 12, 7))
    return o


def puffer(d):
    c = '#c8ef4a'
    o = [ground(d)]
    o += spikes(128, 128, 84, 14, 18, '#fff6b0', d, start=0.2)
    o.append(P(d, 'M204,128 L236,100 Q244,128 236,156 Z', '#ffd23f', 220, 128, 20))
    o.append(C(d, 124, 128, 84, c))
    o.append(P(d, 'M46,150 Q60,206 124,210 Q188,206 200,150 Q168,180 124,180 Q80,180 46,150 Z', '#fff6cc', 124, 190, 60, sw=0))
    for (x, y) in [(92, 70), (150, 66), (176, 110), (70, 116)]:
        o.append(circle(x, y, 5, fill='#8fc21f'))
    o += eyes(d, 120, 118, 32, 14)
    o += cheeks(120, 144, 50)
    o.append(C(d, 120, 158, 9, '#ff7a9a', sw=4.5, flat=True))
    o.append(gloss(84, 78, 20, 10))
    return o


FARM = [chick, piglet, cow, sheep, bunny, duckling, foal, goat, rooster]
SEA = [fish, octopus, crab, whale, jellyfish, turtle, seahorse, starfish, puffer]
