"""Dinosaur (machine 3) and space (machine 4) creatures."""
import math
from lib import *
from creatures import *


def belly(d, dd, c='#fff3c4', cx=128, cy=170, r=50):
    return P(d, dd, c, cx, cy, r, sw=4.5)


def trex(d):
    c = '#6ad65a'
    o = [ground(d)]
    o.append(P(d, 'M70,170 Q30,180 14,150 Q40,160 76,146 Z', c, 40, 160, 30))
    o += [P(d, 'M88,190 L84,226 L112,226 L110,190 Z', c, 98, 210, 20), P(d, 'M146,190 L144,226 L172,226 L168,190 Z', c, 158, 210, 20)]
    o.append(P(d, 'M72,140 C72,104 100,96 128,96 C166,96 184,120 184,156 C184,196 160,212 128,212 C92,212 72,186 72,140 Z', c, 128, 150, 70))
    o.append(belly(d, 'M104,140 Q128,128 152,140 Q160,180 128,204 Q96,180 104,140 Z'))
    # head
    o.append(P(d, 'M60,80 C60,36 104,22 144,24 C198,26 222,54 222,88 C222,118 196,132 150,132 C104,132 60,122 60,80 Z', c, 140, 70, 90))
    o.append(path('M150,114 Q186,124 214,104', fill='none', stroke=OL, stroke_width=5, stroke_linecap='round'))
    o += [path('M162,118 l6,10 l6,-8 M182,116 l6,10 l5,-10', fill='#ffffff', stroke=OL, stroke_width=3, stroke_linejoin='round')]
    o += eye(d, 112, 70, 16) + eye(d, 158, 64, 13)
    o += [ellipse(206, 70, 5, 3.5, fill=OL)]
    o += cheeks(140, 96, 44, 11, 6)
    o += [P(d, 'M162,146 Q184,150 186,166', 'none', flat=True, sw=9), P(d, 'M98,146 Q80,154 84,168', 'none', flat=True, sw=9)]
    o += [circle(96, 40, 6, fill='#3fae4a'), circle(118, 32, 5, fill='#3fae4a'), circle(140, 30, 5, fill='#3fae4a')]
    o.append(gloss(88, 44, 16, 8))
    return o


def triceratops(d):
    c = '#ff9a4a'
    o = [ground(d, rx=92)]
    o.append(P(d, 'M40,150 Q16,156 10,140 Q30,138 44,130 Z', c, 30, 145, 20))
    o += [P(d, 'M58,180 L54,224 L82,224 L84,182 Z', c, 70, 200, 20), P(d, 'M100,186 L98,226 L124,226 L124,186 Z', c, 110, 205, 20)]
    o.append(P(d, 'M36,150 C36,110 72,92 112,92 C150,92 170,120 170,150 C170,184 144,200 104,200 C64,200 36,186 36,150 Z', c, 100, 140, 70))
    o += [P(d, 'M148,186 L146,226 L172,226 L174,184 Z', c, 160, 205, 20)]
    # frill
    o.append(P(d, fluff_d(172, 104, 66, 70, 9, 0.14), '#b45ad6', 172, 104, 70))
    o.append(C(d, 172, 104, 50, '#d98aff'))
    for a in range(0, 360, 40):
        r = math.radians(a)
        o.append(circle(172 + 58 * math.cos(r), 104 + 60 * math.sin(r), 4.5, fill='#ffe0ff'))
    # face
    o.append(P(d, 'M130,112 C130,84 152,72 178,74 C214,78 234,110 232,140 C230,168 204,176 180,174 C150,172 130,146 130,112 Z', c, 180, 120, 60))
    o.append(P(d, 'M206,110 Q232,112 244,126 Q226,134 208,128 Z', '#fff3c4', 224, 120, 20))
    o += [P(d, 'M160,80 Q150,40 138,30 Q170,40 176,76 Z', '#fff3c4', 160, 56, 20), P(d, 'M190,80 Q200,42 218,34 Q210,58 204,84 Z', '#fff3c4', 200, 60, 20)]
    o += eye(d, 168, 118, 13) + eye(d, 202, 114, 11)
    o += [ellipse(160, 146, 10, 6, fill='#ff5f7a', opacity=0.5), ellipse(216, 142, 9, 5, fill='#ff5f7a', opacity=0.5)]
    o.append(smile(196, 150, 10, 4))
    o.append(gloss(70, 112, 18, 8))
    return o


def stegosaurus(d):
    c = '#4fd0c0'
    o = [ground(d, rx=100)]
    for (x, y, h, a) in [(70, 108, 34, -30), (100, 86, 44, -12), (134, 80, 46, 8), (166, 92, 38, 26)]:
        r = math.radians(a)
        o.append(P(d, poly_d([(x - 18, y + 14), (x + h * math.sin(r), y - h * math.cos(r)), (x + 18, y + 14)]), '#ff7aa8', x, y, 30))
    o.append(P(d, 'M196,160 Q230,150 244,120 L232,150 L250,142 Q236,180 196,178 Z', c, 220, 150, 30))
    o += [P(d, 'M70,180 L66,224 L94,224 L94,182 Z', c, 80, 200, 20), P(d, 'M158,180 L156,224 L184,224 L182,180 Z', c, 170, 200, 20)]
    o.append(P(d, 'M40,168 C40,120 84,96 130,96 C176,96 204,126 204,164 C204,196 170,206 124,206 C80,206 40,200 40,168 Z', c, 120, 140, 90))
    o.append(belly(d, 'M60,180 Q120,168 190,180 Q180,204 124,204 Q70,204 60,180 Z', '#d8fff4', 124, 190, 60))
    o.append(P(d, 'M56,150 C30,150 14,162 14,180 C14,198 32,206 54,204 C78,202 88,184 80,166 Z', c, 50, 176, 40))
    o += eye(d, 46, 174, 12)
    o.append(ellipse(62, 192, 8, 5, fill='#ff6f9f', opacity=0.5))
    o.append(smile(34, 192, 6, 3.5))
    for (x, y) in [(110, 130), (140, 124), (160, 146), (96, 156)]:
        o.append(circle(x, y, 6, fill='#2fae9a'))
    o.append(gloss(110, 112, 18, 7, -10))
    return o


def brachio(d):
    c = '#8ab4ff'
    o = [ground(d, rx=90)]
    o.append(P(d, 'M188,190 Q226,190 240,166 Q230,200 196,206 Z', c, 210, 190, 30))
    o += [P(d, 'M84,196 L82,228 L108,228 L108,196 Z', c, 95, 210, 20), P(d, 'M160,196 L158,228 L184,228 L184,196 Z', c, 170, 210, 20)]
    o.append(P(d, 'M64,182 C64,146 100,130 134,130 C172,130 200,150 200,180 C200,206 172,214 132,214 C92,214 64,208 64,182 Z', c, 130, 170, 80))
    # neck
    o.append(P(d, 'M84,160 C70,120 72,70 84,50 L118,50 C110,76 110,120 126,150 Z', c, 100, 100, 60))
    o.append(P(d, 'M60,50 C60,24 84,14 104,16 C132,18 142,34 140,50 C138,66 120,72 100,72 C76,72 60,66 60,50 Z', c, 100, 40, 50))
    o += eye(d, 96, 40, 12)
    o += [ellipse(116, 56, 8, 5, fill='#ff6f9f', opacity=0.55), smile(78, 58, 7, 3.5)]
    for (x, y, r) in [(120, 160, 9), (150, 150, 7), (170, 172, 8), (100, 180, 6), (92, 100, 5), (96, 126, 6)]:
        o.append(circle(x, y, r, fill='#6a8ff0'))
    o.append(belly(d, 'M80,196 Q132,184 190,196 Q180,212 132,212 Q90,212 80,196 Z', '#e6eeff', 132, 200, 50))
    o.append(gloss(80, 28, 12, 6))
    return o


def ptero(d):
    c = '#b77aff'
    o = [ground(d, rx=60)]
    o += [P(d, 'M112,128 C80,90 40,76 10,92 Q30,112 26,138 Q50,126 60,146 Q80,128 96,150 Z', '#9a5cf0', 60, 110, 70),
          P(d, 'M144,128 C176,90 216,76 246,92 Q226,112 230,138 Q206,126 196,146 Q176,128 160,150 Z', '#9a5cf0', 196, 110, 70)]
    o += [path('M40,96 Q60,110 62,140', fill='none', stroke='#c9a3ff', stroke_width=4, stroke_linecap='round'), path('M216,96 Q196,110 194,140', fill='none', stroke='#c9a3ff', stroke_width=4, stroke_linecap='round')]
    o.append(P(d, 'M128,110 C154,110 164,140 162,170 C160,200 146,214 128,214 C110,214 96,200 94,170 C92,140 102,110 128,110 Z', c, 128, 160, 60))
    o.append(belly(d, 'M112,150 Q128,142 144,150 Q148,196 128,208 Q108,196 112,150 Z', '#ffe6c4', 128, 180, 40))
    o += [P(d, 'M112,212 l-8,16 M112,212 l4,16 M144,212 l-4,16 M144,212 l8,16', 'none', flat=True, sw=5)]
    o.append(P(d, 'M98,60 L56,34 Q86,30 108,46 Z', '#ff9a4a', 80, 44, 30))
    o.append(C(d, 128, 76, 42, c))
    o.append(P(d, 'M150,88 L212,104 Q200,114 148,108 Z', '#ffc23a', 180, 100, 30))
    o += eyes(d, 118, 70, 16, 11)
    o += cheeks(118, 92, 26, 8, 5)
    o.append(gloss(110, 50, 12, 6))
    return o


def ankylo(d):
    c = '#c99a6a'
    o = [ground(d, rx=104)]
    o.append(P(d, 'M200,170 Q226,164 236,150', 'none', flat=True, sw=14))
    o.append(path('M200,170 Q226,164 236,150', fill='none', stroke=c, stroke_width=6, stroke_linecap='round'))
    o.append(P(d, blob_d(238, 146, 16, 14, 8, 0.1), '#8a6a4a', 238, 146, 16))
    o += [P(d, 'M66,186 L64,222 L92,222 L92,186 Z', c, 80, 200, 20), P(d, 'M160,186 L158,222 L186,222 L186,186 Z', c, 170, 200, 20)]
    o.append(P(d, 'M34,180 C34,124 80,98 128,98 C176,98 214,124 214,180 Q214,196 196,196 L52,196 Q34,196 34,180 Z', '#a87a4a', 124, 140, 100))
    for (x, y) in [(80, 130), (124, 116), (168, 130), (60, 168), (102, 158), (146, 158), (190, 168)]:
        o.append(P(d, rounded_star_d(x, y, 14, 8, 4, rot=45), '#e8c89a', x, y, 14, sw=4))
    o.append(P(d, 'M60,196 C30,200 10,186 12,166 C14,146 36,140 56,146 Z', c, 36, 170, 40))
    o += eye(d, 34, 164, 11)
    o.append(ellipse(48, 182, 7, 4, fill='#ff6f9f', opacity=0.55))
    o.append(smile(24, 184, 6, 3.5))
    o.append(gloss(100, 112, 20, 7, -10))
    return o


def raptor(d):
    c = '#ff6a4f'
    o = [ground(d, rx=70)]
    o.append(P(d, 'M92,156 Q50,150 20,110 Q56,130 96,136 Z', c, 50, 130, 40))
    o += [P(d, 'M110,180 L100,224 L124,226 L126,182 Z', c, 112, 200, 20), P(d, 'M146,180 L144,226 L168,224 L158,180 Z', c, 155, 200, 20)]
    o.append(P(d, 'M90,150 C90,120 112,104 134,104 C160,104 174,126 172,156 C170,186 154,196 132,196 C108,196 90,180 90,150 Z', c, 130, 150, 50))
    o.append(E(d, 140, 160, 22, 28, '#ffe0c4', sw=4.5))
    o.append(P(d, 'M120,110 C112,80 120,44 156,38 C196,32 228,52 230,76 C232,98 206,106 178,104 C160,104 150,112 146,124 Z', c, 170, 70, 70))
    for (x, y) in ((150, 46), (166, 42), (182, 42)):
        o.append(path(f'M{x},{y} q6,10 2,20', fill='none', stroke='#c8402f', stroke_width=6, stroke_linecap='round'))
    o.append(path('M176,92 Q204,100 226,86', fill='none', stroke=OL, stroke_width=4.5, stroke_linecap='round'))
    o += eye(d, 170, 66, 13)
    o.append(ellipse(190, 84, 8, 5, fill='#ff3f7a', opacity=0.5))
    o += [P(d, 'M160,140 Q176,146 180,160', 'none', flat=True, sw=8)]
    for (x, y) in [(110, 140), (104, 162), (180, 60)]:
        o.append(circle(x, y, 4.5, fill='#c8402f'))
    o.append(gloss(150, 50, 12, 6))
    return o


def parasaur(d):
    c = '#ffd24a'
    o = [ground(d, rx=84)]
    o.append(P(d, 'M176,176 Q222,176 242,148 Q236,188 184,198 Z', c, 210, 180, 30))
    o += [P(d, 'M86,190 L82,226 L108,226 L108,190 Z', c, 95, 210, 20), P(d, 'M150,190 L148,226 L174,226 L174,190 Z', c, 160, 210, 20)]
    o.append(P(d, 'M64,168 C64,132 94,118 128,118 C166,118 190,138 190,170 C190,200 164,210 128,210 C90,210 64,200 64,168 Z', c, 128, 160, 70))
    o.append(P(d, 'M76,134 C60,110 60,84 70,70 L102,76 C96,96 100,112 112,126 Z', c, 86, 100, 40))
    # crest
    o.append(P(d, 'M96,48 C120,20 170,10 200,20 Q186,30 170,34 Q134,44 114,70 Z', '#ff7a4a', 150, 32, 50))
    o.append(P(d, 'M40,78 C40,52 64,42 86,44 C112,46 122,62 120,78 C118,94 100,100 78,100 C56,100 40,94 40,78 Z', c, 80, 70, 40))
    o.append(P(d, 'M40,80 Q22,84 20,94 Q36,100 50,94 Z', '#ffb347', 34, 90, 20))
    o += eye(d, 84, 70, 12)
    o += [ellipse(98, 88, 8, 5, fill='#ff6f9f', opacity=0.55), smile(52, 90, 6, 3.5)]
    for (x, y) in [(120, 140), (146, 134), (166, 152), (104, 160)]:
        o.append(circle(x, y, 6, fill='#f0a81a'))
    o.append(belly(d, 'M80,190 Q128,178 180,190 Q172,208 128,208 Q90,208 80,190 Z', '#fff6d6', 128, 198, 50))
    o.append(gloss(62, 56, 12, 6))
    return o


def babydino(d):
    o = [ground(d)]
    c = '#7fe07a'
    o.append(P(d, 'M60,84 C60,40 96,22 128,22 C162,22 196,40 196,84 C196,124 166,140 128,140 C90,140 60,124 60,84 Z', c, 128, 80, 80))
    o += [P(d, 'M110,26 L118,8 L128,24 Z', '#ff9ad0', 118, 18, 10, sw=4.5), P(d, 'M132,24 L146,8 L152,28 Z', '#ff9ad0', 142, 18, 10, sw=4.5)]
    o += eyes(d, 128, 76, 30, 15)
    o += cheeks(128, 102, 48)
    o.append(open_mouth(d, 128, 108, 12, 8))
    o.append(P(d, 'M60,124 Q40,120 42,104 Q54,108 66,112 Z', c, 54, 114, 20, sw=5))
    o.append(P(d, 'M196,124 Q216,120 214,104 Q202,108 190,112 Z', c, 202, 114, 20, sw=5))
    shell = 'M36,130 L58,118 L78,138 L100,116 L122,140 L144,116 L166,140 L186,118 L220,130 Q228,228 128,230 Q28,228 36,130 Z'
    o.append(P(d, shell, '#fff4e2', 128, 180, 100))
    o += [path('M70,170 Q90,160 100,180', fill='none', stroke='#7fe07a', stroke_width=9, stroke_linecap='round'),
          circle(160, 190, 12, fill='#ffb1d2'), circle(110, 206, 7, fill='#9fd8ff'), circle(186, 160, 7, fill='#ffe066')]
    o.append(gloss(94, 46, 14, 8))
    return o


# ---- space --------------------------------------------------------------------

def alien(d):
    c = '#7ef06a'
    o = [ground(d)]
    o += [P(d, 'M96,60 Q84,34 70,22', 'none', flat=True, sw=7), P(d, 'M160,60 Q172,34 186,22', 'none', flat=True, sw=7)]
    o += [C(d, 68, 22, 12, '#ff5fd0'), C(d, 188, 22, 12, '#ff5fd0')]
    o += [E(d, 92, 212, 26, 14, c), E(d, 164, 212, 26, 14, c)]
    o.append(P(d, 'M128,46 C186,46 210,96 206,140 C202,186 172,212 128,212 C84,212 54,186 50,140 C46,96 70,46 128,46 Z', c))
    o += eye(d, 128, 104, 19) + eye(d, 88, 128, 13) + eye(d, 168, 128, 13)
    o += cheeks(128, 154, 56)
    o.append(open_mouth(d, 128, 160, 14, 8))
    o += [circle(70, 90, 6, fill='#4fc83f'), circle(184, 94, 5, fill='#4fc83f')]
    o.append(gloss(90, 74, 18, 9))
    return o


def robot(d):
    o = [ground(d)]
    o.append(P(d, 'M128,44 L128,22', 'none', flat=True, sw=6))
    o.append(C(d, 128, 18, 11, '#ff5f7a'))
    o += [P(d, 'M48,150 Q22,150 22,176', 'none', flat=True, sw=14), P(d, 'M208,150 Q234,150 234,176', 'none', flat=True, sw=14)]
    o += [C(d, 22, 184, 12, '#ffd23f'), C(d, 234, 184, 12, '#ffd23f')]
    o += [P(d, rrect(88, 196, 26, 30), '#8a96c6', 100, 210, 20), P(d, rrect(142, 196, 26, 30), '#8a96c6', 154, 210, 20)]
    o.append(P(d, rrect(48, 128, 160, 78, 22), '#a9c4ff', 128, 160, 90))
    o.append(P(d, rrect(96, 148, 64, 36, 10), '#5fe0c0', 128, 160, 40, sw=4.5))
    o += [circle(112, 166, 6, fill='#ffffff'), circle(128, 166, 6, fill='#ff5fa8'), circle(144, 166, 6, fill='#ffd23f')]
    o += [E(d, 44, 86, 12, 20, '#8a96c6'), E(d, 212, 86, 12, 20, '#8a96c6')]
    o.append(P(d, rrect(48, 40, 160, 96, 34), '#d6e2ff', 128, 80, 90))
    o.append(P(d, rrect(64, 54, 128, 66, 24), '#2a1f5a', 128, 80, 60, flat=True, sw=4.5))
    for x in (100, 156):
        o += [ellipse(x, 84, 13, 15, fill='#6ff0ff'), ellipse(x + 4, 79, 4.5, 5, fill='#ffffff')]
    o.append(smile(128, 104, 10, 4))
    o.append(path('M118,104 Q123,110 128,104 Q133,110 138,104', fill='none', stroke='#6ff0ff', stroke_width=4, stroke_linecap='round'))
    o += cheeks(128, 104, 46, 8, 5)
    o.append(gloss(80, 54, 14, 6))
    return o


def rrect(x, y, w, h, r=8):
    return (f'M{x + r},{y} L{x + w - r},{y} Q{x + w},{y} {x + w},{y + r} L{x + w},{y + h - r} Q{x + w},{y + h} {x + w - r},{y + h} '
            f'L{x + r},{y + h} Q{x},{y + h} {x},{y + h - r} L{x},{y + r} Q{x},{y} {x + r},{y} Z')


def astrocat(d):
    o = [ground(d)]
    c = '#ffb35c'
    o.append(P(d, 'M188,196 Q232,196 226,150', 'none', flat=True, sw=18))
    o.append(path('M188,196 Q232,196 226,150', fill='none', stroke='#ffffff', stroke_width=8, stroke_linecap='round'))
    o.append(P(d, rrect(70, 168, 116, 62, 26), '#ffffff', 128, 196, 60))
    o.append(P(d, rrect(108, 182, 40, 22, 8), '#ff5fa8', 128, 192, 20, sw=4))
    # helmet back
    o.append(C(d, 128, 108, 92, '#bfe6ff', flat=True))
    o.append(circle(128, 108, 86, fill=d.rad(110, 80, 100, [(0, '#ffffff', 0.4), (1, '#7fc8ff', 0.5)])))
    # cat
    o += [P(d, 'M78,92 L72,46 L108,68 Z', c, 90, 70, 30), P(d, 'M178,92 L184,46 L148,68 Z', c, 166, 70, 30)]
    o += [path('M80,82 L78,58 L96,70 Z', fill='#ffb1cb'), path('M176,82 L178,58 L160,70 Z', fill='#ffb1cb')]
    o.append(E(d, 128, 116, 64, 54, c))
    o += [path('M108,66 L112,80 M128,62 L128,78 M148,66 L144,80', stroke='#e08a30', stroke_width=5, stroke_linecap='round')]
    o += eyes(d, 128, 112, 28, 13)
    o += cheeks(128, 134, 42)
    o.append(P(d, 'M122,130 L134,130 L128,137 Z', '#ff7fab', flat=True, sw=3))
    o.append(smile(128, 140, 8, 3.5))
    o += [path('M70,130 L94,134 M70,144 L94,140 M186,130 L162,134 M186,144 L162,140', stroke=OL, stroke_width=3, stroke_linecap='round')]
    # helmet glass front
    o.append(circle(128, 108, 92, fill='none', stroke=OL, stroke_width=6))
    o.append(path('M66,64 Q92,30 134,26', fill='none', stroke='#ffffff', stroke_width=10, stroke_linecap='round', opacity=0.75))
    o.append(path('M200,120 Q198,150 180,170', fill='none', stroke='#ffffff', stroke_width=6, stroke_linecap='round', opacity=0.5))
    return o


def ufo(d):
    o = [ground(d, rx=70)]
    o.append(ellipse(128, 214, 48, 10, fill='#b6ff3a', opacity=0.3))
    o.append(polygon([(96, 160), (160, 160), (184, 222), (72, 222)], fill='#e6ff9a', opacity=0.35))
    # creature in dome
    o.append(E(d, 128, 96, 60, 56, '#cfeeff', flat=True))
    o.append(C(d, 128, 110, 38, '#ff8ad8'))
    o += [P(d, 'M114,76 Q108,56 100,50', 'none', flat=True, sw=5), P(d, 'M142,76 Q148,56 156,50', 'none', flat=True, sw=5)]
    o += [circle(100, 50, 7, fill='#ffd23f', stroke=OL, stroke_width=4), circle(156, 50, 7, fill='#ffd23f', stroke=OL, stroke_width=4)]
    o += eye(d, 128, 104, 15)
    o.append(smile(128, 126, 8, 3.5))
    o += cheeks(128, 120, 24, 7, 4)
    o.append(ellipse(128, 96, 60, 56, fill='none', stroke=OL, stroke_width=6))
    o.append(path('M86,78 Q96,54 120,46', fill='none', stroke='#ffffff', stroke_width=7, stroke_linecap='round', opacity=0.75))
    # saucer
    o.append(E(d, 128, 152, 112, 34, '#a9b4d6'))
    o.append(path('M20,148 Q128,176 236,148', fill='none', stroke='#6b7390', stroke_width=4))
    o.append(P(d, 'M50,164 Q128,196 206,164 Q190,186 128,188 Q66,186 50,164 Z', '#7c84a0', 128, 176, 70, sw=5))
    for i, x in enumerate(range(48, 220, 32)):
        o.append(C(d, x, 152 + abs(x - 128) * -0.05 + 6, 7, ['#ff5fa8', '#ffd23f', '#6ff0ff'][i % 3], sw=3.5, flat=True))
    o.append(gloss(70, 138, 20, 6, -5))
    return o


def moonblob(d):
    c = '#e8e2c4'
    o = [ground(d, rx=90)]
    o.append(P(d, 'M40,196 C24,150 50,70 128,64 C206,58 236,150 218,196 Q214,216 190,214 Q170,204 152,214 Q128,224 104,214 Q84,204 64,214 Q42,216 40,196 Z', c, 128, 140, 100))
    for (x, y, r) in [(80, 110, 14), (176, 104, 10), (190, 170, 13), (70, 172, 9), (150, 78, 7)]:
        o += [circle(x, y, r, fill='#c9c09a'), circle(x + 2, y + 2, r * 0.7, fill='#d8d0ac')]
    o += eyes(d, 128, 140, 30, 14)
    o += cheeks(128, 164, 48)
    o.append(smile(128, 168, 9, 4))
    o.append(P(d, 'M190,56 A26,26 0 1 1 176,20 A20,20 0 1 0 190,56 Z', '#ffe066', 180, 40, 20, sw=4.5))
    o.append(gloss(88, 88, 18, 8))
    return o


def cometpup(d):
    c = '#fff0e0'
    o = [ground(d)]
    # comet tail
    o.append(P(d, 'M150,110 C190,70 220,60 250,30 C236,80 236,100 250,120 C226,118 206,136 190,160 Z', '#ff9a3a', 200, 100, 60))
    o.append(P(d, 'M160,118 C190,96 210,90 232,72 C224,100 226,112 236,124 C216,124 200,138 188,152 Z', '#ffd23f', 200, 110, 40, sw=0))
    o += [E(d, 96, 214, 20, 12, c), E(d, 154, 214, 20, 12, c)]
    o.append(P(d, 'M128,72 C176,72 196,110 194,150 C192,190 166,214 128,214 C90,214 62,190 60,150 C58,110 80,72 128,72 Z', c))
    o += [P(d, 'M70,90 C40,92 34,150 52,168 C70,160 82,120 86,100 Z', '#a86a4a', 60, 130, 40), P(d, 'M186,90 C216,92 222,150 204,168 C186,160 174,120 170,100 Z', '#a86a4a', 196, 130, 40)]
    o.append(P(d, 'M96,104 C82,114 84,140 100,146 C114,142 116,116 108,104 Z', '#f2c9a0', 100, 124, 20, flat=True, sw=0))
    o += eyes(d, 128, 126, 30, 14)
    o.append(E(d, 128, 156, 12, 8, OL, flat=True, sw=2))
    o.append(ellipse(124, 153, 4, 2.5, fill='#ffffff', opacity=0.8))
    o += [path('M128,164 L128,172', stroke=OL, stroke_width=4), smile(128, 172, 10, 4)]
    o.append(P(d, 'M124,182 Q128,198 136,184 Z', '#ff7a9a', flat=True, sw=3.5))
    o += cheeks(128, 160, 46)
    o.append(P(d, rounded_star_d(128, 86, 12, 6), '#ffd23f', flat=True, sw=3.5))
    o.append(gloss(96, 90, 14, 7))
    return o


def starjelly(d):
    c = '#ffe14a'
    o = [ground(d, rx=70)]
    for i, x in enumerate((96, 116, 140, 160)):
        o.append(path(f'M{x},170 Q{x + 10},200 {x - 4},230', fill='none', stroke=OL, stroke_width=12, stroke_linecap='round'))
        o.append(path(f'M{x},170 Q{x + 10},200 {x - 4},230', fill='none', stroke=['#7ad8ff', '#ff9ad0', '#b6ff3a', '#c77dff'][i], stroke_width=5, stroke_linecap='round'))
    o.append(P(d, rounded_star_d(128, 116, 104, 56), c, 128, 110, 100))
    o.append(P(d, rounded_star_d(128, 118, 70, 38), '#fff3a0', 128, 110, 70, flat=True, sw=0))
    o += eyes(d, 128, 112, 24, 13)
    o += cheeks(128, 134, 38, 9, 5)
    o.append(smile(128, 136, 8, 4))
    o += [path(sparkle_d(60, 40, 12), fill='#ffffff', stroke=OL, stroke_width=3), path(sparkle_d(206, 190, 10), fill='#ffffff', stroke=OL, stroke_width=3)]
    o.append(gloss(110, 60, 10, 6))
    return o


def planetbear(d):
    c = '#9a7aff'
    o = [ground(d)]
    o.append(ellipse(128, 164, 118, 30, fill='none', stroke=OL, stroke_width=20, transform='rotate(-12 128 164)'))
    o.append(ellipse(128, 164, 118, 30, fill='none', stroke='#ffc94a', stroke_width=10, transform='rotate(-12 128 164)'))
    o += [C(d, 70, 62, 24, c), C(d, 186, 62, 24, c), circle(70, 62, 11, fill='#ffb1d2'), circle(186, 62, 11, fill='#ffb1d2')]
    o.append(C(d, 128, 132, 86, c))
    o += [path('M60,96 Q128,78 196,96', fill='none', stroke='#b8a2ff', stroke_width=10, stroke_linecap='round')]
    o += eyes(d, 128, 124, 32, 14)
    o.append(E(d, 128, 156, 24, 17, '#e6dcff'))
    o.append(ellipse(128, 150, 8, 5.5, fill=OL))
    o.append(smile(128, 162, 7, 3.5))
    o += cheeks(128, 148, 54)
    # ring front half
    o.append(path('M13,192 Q128,212 243,140', fill='none', stroke=OL, stroke_width=20, stroke_linecap='round'))
    o.append(path('M13,192 Q128,212 243,140', fill='none', stroke='#ffc94a', stroke_width=10, stroke_linecap='round'))
    o.append(path('M44,194 Q128,204 200,168', fill='none', stroke='#fff0b0', stroke_width=3, stroke_linecap='round'))
    o.append(gloss(90, 80, 18, 9))
    return o


def rocketbunny(d):
    o = [ground(d, rx=60)]
    # flame
    o.append(P(d, 'M100,196 Q128,262 156,196 Z', '#ff7a2f', 128, 210, 30))
    o.append(P(d, 'M112,196 Q128,240 144,196 Z', '#ffe066', 128, 205, 20, flat=True, sw=0))
    # fins
    o += [P(d, 'M86,150 L52,204 L92,196 Z', '#ff5f7a', 80, 180, 30), P(d, 'M170,150 L204,204 L164,196 Z', '#ff5f7a', 176, 180, 30)]
    # bunny ears out of the top
    o += [E(d, 110, 42, 12, 34, '#ffffff', rot=-14), E(d, 146, 42, 12, 34, '#ffffff', rot=14)]
    o += [ellipse(110, 44, 5, 24, fill='#ffb1d2', transform='rotate(-14 110 44)'), ellipse(146, 44, 5, 24, fill='#ffb1d2', transform='rotate(14 146 44)')]
    o.append(P(d, 'M128,58 C170,70 180,130 172,200 L84,200 C76,130 86,70 128,58 Z', '#e8ecff', 128, 130, 80))
    o.append(P(d, 'M84,186 L172,186 L172,204 L84,204 Z', '#a85cff', 128, 196, 50, sw=5))
    o.append(C(d, 128, 122, 34, '#ffffff', flat=True))
    o.append(circle(128, 122, 30, fill=d.rad(118, 110, 40, [(0, '#e6f6ff'), (1, '#9fd8ff')])))
    o += eyes(d, 128, 120, 13, 8)
    o += [P(d, 'M124,130 L132,130 L128,134 Z', '#ff7fab', flat=True, sw=2.5), smile(128, 136, 5, 3)]
    o += cheeks(128, 132, 20, 5, 3)
    o.append(circle(128, 122, 34, fill='none', stroke='#a85cff', stroke_width=5))
    o.append(gloss(106, 92, 10, 16, 10, 0.6))
    return o


DINO = [trex, triceratops, stegosaurus, brachio, ptero, ankylo, raptor, parasaur, babydino]
SPACE = [alien, robot, astrocat, ufo, moonblob, cometpup, starjelly, planetbear, rocketbunny]
