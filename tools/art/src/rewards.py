"""Daily reward art: day tiles (future, claimed, the claimed glow), the calendar icon and the
seven day pictures (a coin growing into a treasure chest). Also copied into assets/sprites."""
import math
import os
import shutil
from lib import *
from ui import coin_graphic
import icons

ASSETS = os.path.join(OUT, '..', '..', 'assets', 'sprites')
TW, TH = 134, 206   # a day tile, one grid cell (tools/scenes/daily_rewards.py TILE)


def tile_doc(claimed):
    d = Doc(TW, TH, 't')
    d.add(rect(0, 0, TW, TH, 30, fill=OL))
    if claimed:
        d.add(rect(5, 5, TW - 10, TH - 10, 25, fill='#e08a12'))
        d.add(rect(5, 5, TW - 10, TH - 18, 25, fill=d.vlin(5, TH - 13, [(0, '#fff3a6'), (0.45, '#ffd23f'), (1, '#ffae2a')])))
        d.add(rect(14, 44, TW - 28, TH - 70, 18, fill='#fff6d0', opacity=0.55))
    else:
        d.add(rect(5, 5, TW - 10, TH - 10, 25, fill='#b9a0e8'))
        d.add(rect(5, 5, TW - 10, TH - 18, 25, fill=d.vlin(5, TH - 13, [(0, '#ffffff'), (1, '#efe4ff')])))
        d.add(rect(14, 44, TW - 28, TH - 70, 18, fill='#e4d6fa', opacity=0.8))
    d.add(rect(22, 11, TW - 44, 9, 4.5, fill='#ffffff', opacity=0.5))
    return d


def tile_glow_doc():
    """Drawn over claimed and claimable tiles: a bright rim and corner glints."""
    d = Doc(TW, TH, 'w')
    d.add(rect(3, 3, TW - 6, TH - 6, 27, fill='none', stroke='#fff8c8', stroke_width=5, opacity=0.9))
    d.add(rect(9, 9, TW - 18, TH - 18, 22, fill='none', stroke='#ffb52a', stroke_width=2.5, opacity=0.7))
    for (x, y, r) in [(20, 22, 12), (TW - 18, TH - 40, 10), (TW - 26, 52, 7), (26, TH - 34, 7)]:
        d.add(path(sparkle_d(x, y, r), fill='#ffffff', opacity=0.95))
    return d


def coin_face(d, cx, cy, r):
    return [circle(cx, cy + 3, r + 1, fill=OL, opacity=0.35)] + coin_graphic(d, cx, cy, r)


def coin_layer(d, cx, cy, rx, ry=None):
    """One coin of a stack, seen from the side."""
    ry = ry or rx * 0.34
    h = ry * 0.9
    return [ellipse(cx, cy + h, rx + 3, ry + 3, fill=OL),
            rect(cx - rx - 3, cy, 2 * rx + 6, h, 0, fill=OL),
            ellipse(cx, cy + h, rx, ry, fill='#d9860b'),
            rect(cx - rx, cy, 2 * rx, h, 0, fill='#e89a12'),
            ellipse(cx, cy, rx + 3, ry + 3, fill=OL),
            ellipse(cx, cy, rx, ry, fill=d.lin(cx - rx, cy, cx + rx, cy, [(0, '#ffcf3a'), (0.45, '#fff3a0'), (1, '#f0a414')])),
            ellipse(cx, cy, rx * 0.62, ry * 0.55, fill='none', stroke='#d98a0b', stroke_width=2)]


def stack(d, cx, base, n, rx=30):
    out = []
    for i in range(n):
        out += coin_layer(d, cx, base - i * rx * 0.3, rx)
    return out


def sack(d, cx, cy):
    body = smooth_d([(cx - 44, cy + 46), (cx - 52, cy + 6), (cx - 24, cy - 30), (cx + 24, cy - 30),
                     (cx + 52, cy + 6), (cx + 44, cy + 46)], tension=0.9)
    return [path(body, fill=OL, stroke=OL, stroke_width=10, stroke_linejoin='round'),
            path(body, fill=d.rad(cx - 14, cy - 4, 70, [(0, '#ffb3d6'), (0.6, '#ff5fa2'), (1, '#c42d78')])),
            path(f'M{cx - 22},{cy - 30} Q{cx},{cy - 56} {cx + 22},{cy - 30} Z', fill='#ff8cc0', stroke=OL, stroke_width=5,
                 stroke_linejoin='round'),
            rect(cx - 26, cy - 36, 52, 12, 6, fill='#7b4fd6', stroke=OL, stroke_width=4),
            ellipse(cx - 22, cy - 4, 10, 6, fill='#ffffff', opacity=0.5, transform=f'rotate(-30 {cx - 22} {cy - 4})')]


def chest(d, cx, cy):
    w, h = 120, 64
    x0, y0 = cx - w / 2, cy - 10
    out = [rect(x0 - 4, y0 - 4, w + 8, h + 8, 14, fill=OL),
           rect(x0, y0, w, h, 10, fill=d.vlin(y0, y0 + h, [(0, '#c0743a'), (1, '#8a4a22')])),
           rect(x0, y0 + 18, w, 10, 0, fill='#ffd23f', stroke=OL, stroke_width=3)]
    # coins heaped in the open lid
    for (x, y, r) in [(cx - 34, y0 - 10, 16), (cx + 30, y0 - 12, 17), (cx - 6, y0 - 22, 19), (cx + 8, y0 - 6, 15),
                      (cx - 20, y0 - 2, 14)]:
        out += coin_graphic(d, x, y, r)
    lid = f'M{x0 - 6},{y0 - 2} Q{cx},{y0 - 74} {x0 + w + 6},{y0 - 2} L{x0 + w - 4},{y0 - 34} Q{cx},{y0 - 96} {x0 + 4},{y0 - 34} Z'
    out = [path(lid, fill=OL, stroke=OL, stroke_width=8, stroke_linejoin='round'),
           path(lid, fill=d.vlin(y0 - 90, y0, [(0, '#d98a4a'), (1, '#9a5428')]))] + out
    out += [rect(cx - 12, y0 + 12, 24, 26, 6, fill='#ffd23f', stroke=OL, stroke_width=4),
            circle(cx, y0 + 24, 4, fill=OL)]
    for (x, y, r) in [(cx - 56, y0 - 50, 10), (cx + 58, y0 - 44, 9), (cx + 4, y0 - 70, 8)]:
        out.append(path(sparkle_d(x, y, r), fill='#fff6b0'))
    return out


def day_picture(n):
    d = Doc(160, 160, f'd{n}')
    d.add(shadow(80, 140, 56, 10, 0.25))
    if n == 1:
        d.add(coin_face(d, 80, 80, 44))
    elif n == 2:
        d.add(coin_face(d, 60, 90, 36), coin_face(d, 102, 70, 38))
    elif n == 3:
        d.add(stack(d, 80, 124, 4, 34))
        d.add(coin_face(d, 112, 62, 26))
    elif n == 4:
        d.add(stack(d, 56, 128, 4, 28), stack(d, 106, 128, 6, 28))
    elif n == 5:
        d.add(stack(d, 40, 130, 4, 24), stack(d, 120, 130, 5, 24), stack(d, 80, 134, 7, 28))
    elif n == 6:
        d.add(sack(d, 80, 84))
        d.add(coin_face(d, 36, 120, 18), coin_face(d, 126, 124, 16))
    else:
        d.add(chest(d, 80, 100))
    return d


ICON_CALENDAR = [
    icons.F(icons.rrect_d(14, 20, 68, 62, 12)),
    icons.D(rect(14, 20, 68, 18, 9, fill='#ff5fa2')),
    icons.D(rect(14, 30, 68, 8, 0, fill='#ff5fa2')),
    icons.L('M32,14 L32,28', 9),
    icons.L('M64,14 L64,28', 9),
    icons.D(path(rounded_star_d(48, 60, 15, 7), fill='#ffd23f', stroke='#2a1446', stroke_width=3)),
]


def publish(doc, rel):
    p = doc.save(rel)
    dst = os.path.join(ASSETS, rel)
    os.makedirs(os.path.dirname(dst), exist_ok=True)
    shutil.copyfile(p, dst)
    return p


def build():
    files = [publish(tile_doc(False), 'ui/day_tile.svg'), publish(tile_doc(True), 'ui/day_tile_claimed.svg'),
             publish(tile_glow_doc(), 'ui/day_tile_glow.svg'), publish(icons.icon(ICON_CALENDAR), 'ui/icon_calendar.svg')]
    files += [publish(day_picture(n), f'rewards/day{n}.svg') for n in range(1, 8)]
    return files


if __name__ == '__main__':
    for f in build():
        print(f)
