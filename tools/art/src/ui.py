"""UI pieces on the 720x1080 reference canvas."""
import math
import random
from lib import *

BTN = {
    'green':  ('#8ef07a', '#4ccf4a', '#2a9a34'),
    'orange': ('#ffd36b', '#ff9a1f', '#c8620a'),
    'blue':   ('#8fe0ff', '#37a8ff', '#1f64c8'),
    'pink':   ('#ffa8d4', '#ff5fa8', '#c42d78'),
    'grey':   ('#e4e0ec', '#b3adc2', '#7a7390'),
    'violet': ('#cfa8ff', '#9a5cff', '#5e2cc0'),
}

PANEL_BORDER = '#7b4fd6'
CREAM = '#fff6ec'
CREAM_LIP = '#ecd9f2'


def panel_doc():
    d = Doc(400, 400, 'p')
    d.add(rect(0, 0, 400, 400, 48, fill=OL))
    d.add(rect(4, 4, 392, 392, 44, fill=PANEL_BORDER))
    d.add(rect(4, 4, 392, 6, 0, fill='#9c78ec', opacity=0))
    d.add(rect(14, 14, 372, 372, 36, fill=CREAM_LIP))
    d.add(rect(14, 14, 372, 360, 36, fill=CREAM))
    # gloss along the top of the border (constant along x in the stretch zone)
    d.add(rect(40, 7, 320, 4, 2, fill='#ffffff', opacity=0.35))
    return d


def scroll_doc():
    d = Doc(400, 400, 'q')
    d.add(rect(0, 0, 400, 400, 40, fill='#e6d6f7'))
    d.add(rect(3, 3, 394, 394, 37, fill='none', stroke='#c9b2ea', stroke_width=6))
    d.add(rect(8, 8, 384, 12, 6, fill='#d6c1f0'))
    return d


def header_doc():
    d = Doc(400, 120, 'h')
    d.add(rect(0, 0, 400, 120, 44, fill=OL))
    d.add(rect(5, 5, 390, 110, 39, fill='#c42d78'))
    d.add(rect(5, 5, 390, 98, 39, fill=d.vlin(5, 103, [(0, '#ff9ccc'), (0.5, '#ff6fb0'), (1, '#ff4f9a')])))
    d.add(rect(30, 14, 340, 20, 10, fill='#ffffff', opacity=0.35))
    # little stitched dots along the edges (only in the corner columns, so they don't stretch)
    return d


def button_doc(col):
    hi, mid, lip = BTN[col]
    d = Doc(300, 120, 'b')
    d.add(rect(0, 4, 300, 116, 40, fill=OL))
    d.add(rect(5, 9, 290, 106, 35, fill=lip))
    d.add(rect(5, 5, 290, 94, 35, fill=d.vlin(5, 99, [(0, hi), (0.55, mid), (1, mid)]), stroke=OL, stroke_width=0))
    d.add(rect(0, 0, 300, 104, 40, fill='none', stroke=OL, stroke_width=5))
    # top gloss (a pill inside the top band)
    d.add(rect(26, 14, 248, 22, 11, fill='#ffffff', opacity=0.38))
    d.add(rect(16, 82, 268, 8, 4, fill=shade(mid, 0.15), opacity=0.35))
    return d


def round_button_doc(col='pink'):
    hi, mid, lip = BTN[col]
    d = Doc(140, 140, 'r')
    d.add(circle(70, 76, 64, fill=OL))
    d.add(circle(70, 76, 59, fill=lip))
    d.add(circle(70, 66, 59, fill=d.vlin(7, 125, [(0, hi), (0.6, mid), (1, mid)])))
    d.add(circle(70, 66, 61.5, fill='none', stroke=OL, stroke_width=5))
    d.add(ellipse(70, 30, 38, 15, fill='#ffffff', opacity=0.4))
    return d


def pill_doc(w, h, fill_stops, border, prefix, lip=None):
    d = Doc(w, h, prefix)
    r = h / 2
    d.add(rect(0, 0, w, h, r, fill=OL))
    d.add(rect(5, 5, w - 10, h - 10, r - 5, fill=d.vlin(5, h - 5, fill_stops)))
    if lip:
        d.add(rect(5, h - 22, w - 10, 17, 8, fill=lip, opacity=0.0))
    d.add(rect(5, 5, w - 10, h - 10, r - 5, fill='none', stroke=border, stroke_width=4))
    return d


def coin_graphic(d, cx, cy, r, outline=True):
    s = r / 32.0
    out = []
    if outline:
        out.append(circle(cx, cy, r, fill=OL))
    out += [circle(cx, cy + 2.5 * s, r - 4 * s, fill='#d9860b'),
            circle(cx, cy, r - 4 * s, fill=d.rad(cx - 8 * s, cy - 10 * s, r * 1.1, [(0, '#fff3a0'), (0.55, '#ffcf3a'), (1, '#f0a414')])),
            circle(cx, cy, r - 11 * s, fill='none', stroke='#d98a0b', stroke_width=3.5 * s),
            path(rounded_star_d(cx, cy, 13 * s, 6 * s), fill='#e79a10'),
            path(rounded_star_d(cx, cy - 1.2 * s, 12 * s, 5.5 * s), fill='#fff0a0'),
            ellipse(cx - 12 * s, cy - 14 * s, 6 * s, 3.5 * s, fill='#ffffff', opacity=0.8, transform=f'rotate(-40 {cx - 12 * s:.1f} {cy - 14 * s:.1f})')]
    return out


def coin_bar_doc(with_coin=True):
    d = Doc(300, 90, 'c')
    d.add(rect(0, 8, 300, 74, 37, fill=OL))
    d.add(rect(5, 13, 290, 64, 32, fill=d.vlin(13, 77, [(0, '#4a2290'), (1, '#2e0f66')])))
    d.add(rect(5, 13, 290, 64, 32, fill='none', stroke='#9a6cf0', stroke_width=3))
    d.add(rect(60, 18, 200, 10, 5, fill='#ffffff', opacity=0.16))
    if with_coin:
        d.add(coin_graphic(d, 44, 45, 40))
    return d


def timer_doc():
    d = Doc(300, 90, 't')
    d.add(rect(0, 0, 300, 90, 45, fill=OL))
    d.add(rect(5, 5, 290, 80, 40, fill=d.vlin(5, 85, [(0, '#5a2aa8'), (1, '#34127a')])))
    d.add(rect(5, 5, 290, 80, 40, fill='none', stroke='#ffd23f', stroke_width=4))
    d.add(rect(44, 12, 212, 12, 6, fill='#ffffff', opacity=0.16))
    return d


def notice_doc():
    """The small notice over every scene: dark violet with a darker rim, 9-sliced (border 40)."""
    d = Doc(200, 100, 'n')
    d.add(rect(0, 0, 200, 100, 34, fill=OL))
    d.add(rect(5, 5, 190, 90, 29, fill='#5a2aa8'))
    d.add(rect(9, 9, 182, 82, 25, fill='#34127a'))
    d.add(rect(34, 13, 132, 6, 3, fill='#ffffff', opacity=0.14))
    return d


def slider_track_doc():
    d = Doc(400, 40, 's')
    d.add(rect(0, 0, 400, 40, 20, fill=OL))
    d.add(rect(4, 4, 392, 32, 16, fill='#3a1870'))
    d.add(rect(4, 4, 392, 10, 5, fill='#1f0a45', opacity=0.7))
    return d


def slider_fill_doc():
    d = Doc(400, 40, 'f')
    d.add(rect(0, 0, 400, 40, 20, fill=OL))
    d.add(rect(4, 4, 392, 32, 16, fill=d.vlin(4, 36, [(0, '#ffa8d4'), (0.5, '#ff5fa8'), (1, '#d93a8a')])))
    d.add(rect(14, 9, 372, 7, 3.5, fill='#ffffff', opacity=0.45))
    return d


def slider_knob_doc():
    d = Doc(64, 64, 'k')
    d.add(circle(32, 34, 29, fill=OL))
    d.add(circle(32, 34, 25, fill='#c9b2ea'))
    d.add(circle(32, 31, 25, fill=d.vlin(6, 56, [(0, '#ffffff'), (1, '#f1e6ff')])))
    d.add(circle(32, 31, 27, fill='none', stroke=OL, stroke_width=4))
    d.add(circle(32, 31, 10, fill='#ff5fa8', stroke=OL, stroke_width=3))
    d.add(ellipse(22, 22, 5, 3, fill='#ffffff', opacity=0.9, transform='rotate(-40 22 22)'))
    return d


def bg_violet_doc():
    d = Doc(720, 1080, 'v')
    d.add(rect(0, 0, 720, 1080, 0, fill=d.vlin(0, 1080, [(0, '#2a0f5c'), (0.5, '#3a1780'), (1, '#1e0a47')])))
    d.add(ellipse(360, 470, 520, 560, fill=d.erad(360, 470, 520, 560, [(0, '#8a4ae6', 0.55), (0.6, '#6a2fc0', 0.18), (1, '#5a22b0', 0)])))
    d.add(ellipse(120, 160, 260, 200, fill=d.erad(120, 160, 260, 200, [(0, '#ff5fd0', 0.18), (1, '#ff5fd0', 0)])))
    d.add(ellipse(620, 900, 280, 220, fill=d.erad(620, 900, 280, 220, [(0, '#3fd6ff', 0.14), (1, '#3fd6ff', 0)])))
    random.seed(11)
    for _ in range(40):
        x, y = random.uniform(0, 720), random.uniform(0, 1080)
        d.add(circle(x, y, random.choice([1.5, 2, 2.5]), fill='#ffffff', opacity=random.uniform(0.15, 0.45)))
    for (x, y, r, op) in [(70, 90, 14, 0.5), (650, 160, 10, 0.45), (40, 620, 9, 0.4), (690, 540, 12, 0.4), (100, 1000, 11, 0.4), (610, 1020, 9, 0.35), (360, 40, 8, 0.35)]:
        d.add(path(sparkle_d(x, y, r), fill='#ffe8ff', opacity=op))
    return d


def card_doc():
    d = Doc(200, 240, 'k')
    d.add(rect(0, 0, 200, 240, 32, fill=OL))
    d.add(rect(5, 5, 190, 230, 27, fill='#c9a8f5'))
    d.add(rect(5, 5, 190, 222, 27, fill='#ffffff'))
    d.add(rect(12, 12, 176, 208, 21, fill='#f6eeff'))
    d.add(rect(30, 8, 140, 3, 1.5, fill='#ffffff', opacity=0.0))
    return d


def tile_glow_doc():
    d = Doc(300, 300, 'w')
    cx = cy = 150
    d.add(circle(cx, cy, 150, fill=d.rad(cx, cy, 150, [(0, '#fff6b0', 0.95), (0.35, '#ffd23f', 0.55), (1, '#ff9a1f', 0)])))
    rays = []
    n = 14
    for i in range(n):
        a0 = math.radians(i * 360 / n - 5)
        a1 = math.radians(i * 360 / n + 5)
        rays.append(polygon([(cx + 20 * math.cos((a0 + a1) / 2), cy + 20 * math.sin((a0 + a1) / 2)),
                             (cx + 150 * math.cos(a0), cy + 150 * math.sin(a0)), (cx + 150 * math.cos(a1), cy + 150 * math.sin(a1))]))
    d.add(g(rays, fill=d.rad(cx, cy, 150, [(0, '#ffffff', 0.85), (0.6, '#fff3a0', 0.35), (1, '#fff3a0', 0)])))
    d.add(circle(cx, cy, 60, fill=d.rad(cx, cy, 60, [(0, '#ffffff', 0.9), (1, '#ffffff', 0)])))
    return d


def focus_ring_doc():
    """The keyboard focus ring: a rounded yellow outline with a dark edge, hollow inside (9-sliced)."""
    d = Doc(120, 120, 'f')
    d.add(rect(2, 2, 116, 116, 34, fill='none', stroke=OL, stroke_width=4))
    d.add(rect(6, 6, 108, 108, 30, fill='none', stroke='#ffd23f', stroke_width=7))
    d.add(rect(11, 11, 98, 98, 25, fill='none', stroke=OL, stroke_width=2, opacity=0.6))
    return d


def toast_doc():
    """A short message's backing: a dark rounded pill with a yellow rim (9-sliced)."""
    d = Doc(200, 100, 't')
    d.add(rect(0, 0, 200, 100, 40, fill=OL, opacity=0.92))
    d.add(rect(4, 4, 192, 92, 36, fill='none', stroke='#ffd23f', stroke_width=4))
    d.add(rect(24, 12, 152, 10, 5, fill='#ffffff', opacity=0.18))
    return d


def build():
    files = [panel_doc().save('ui/panel.svg'), header_doc().save('ui/panel_header.svg'), scroll_doc().save('ui/scroll_bg.svg')]
    for c in ('green', 'orange', 'blue', 'pink', 'grey', 'violet'):
        files.append(button_doc(c).save(f'ui/button_{c}.svg'))
    files.append(round_button_doc('pink').save('ui/round_button.svg'))
    for c in ('green', 'orange', 'blue', 'grey', 'violet'):
        files.append(round_button_doc(c).save(f'ui/round_button_{c}.svg'))
    files += [coin_bar_doc().save('ui/coin_bar.svg'), coin_bar_doc(False).save('ui/coin_pill.svg'), timer_doc().save('ui/timer_panel.svg'), notice_doc().save('ui/notice.svg'),
              slider_track_doc().save('ui/slider_track.svg'), slider_fill_doc().save('ui/slider_fill.svg'),
              slider_knob_doc().save('ui/slider_knob.svg'), bg_violet_doc().save('ui/bg_violet.svg'),
              card_doc().save('ui/card.svg'), tile_glow_doc().save('ui/tile_glow.svg'),
              focus_ring_doc().save('ui/focus_ring.svg'), toast_doc().save('ui/toast.svg')]
    return files


if __name__ == '__main__':
    for f in build():
        print(f)
