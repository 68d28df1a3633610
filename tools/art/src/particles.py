"""Particles: confetti, star, sparkle, coin."""
from lib import *
from ui import coin_graphic


def confetti(i):
    d = Doc(24, 14, 'p')
    col = ['#ff5fa8', '#ffd23f', '#3fd6ff', '#7ef06a'][i]
    if i % 2 == 0:
        d.add(rect(1, 1, 22, 12, 3, fill=col, stroke=shade(col, 0.35), stroke_width=1.5))
        d.add(rect(3, 2.5, 18, 3, 1.5, fill='#ffffff', opacity=0.45))
    else:
        d.add(path('M2,9 Q7,1 12,7 Q17,13 22,5', fill='none', stroke=shade(col, 0.35), stroke_width=6, stroke_linecap='round'))
        d.add(path('M2,9 Q7,1 12,7 Q17,13 22,5', fill='none', stroke=col, stroke_width=3.5, stroke_linecap='round'))
    return d


def star():
    d = Doc(48, 48, 's')
    d.add(path(rounded_star_d(24, 25.5, 21, 10), fill=OL, stroke=OL, stroke_width=3, stroke_linejoin='round'))
    d.add(path(rounded_star_d(24, 25, 19, 9), fill=d.rad(18, 16, 26, [(0, '#fff6c2'), (0.5, '#ffd23f'), (1, '#ff9f1c')])))
    d.add(ellipse(18, 17, 4, 2.5, fill='#ffffff', opacity=0.85, transform='rotate(-30 18 17)'))
    return d


def sparkle():
    d = Doc(40, 40, 'k')
    d.add(circle(20, 20, 19, fill=d.rad(20, 20, 19, [(0, '#ffffff', 0.7), (0.4, '#fff3a0', 0.25), (1, '#fff3a0', 0)])))
    d.add(path(sparkle_d(20, 20, 19, 0.16), fill='#ffffff', opacity=0.95))
    d.add(path(sparkle_d(20, 20, 9, 0.2), fill='#fffbe0', transform='rotate(45 20 20)', opacity=0.8))
    return d


def coin():
    d = Doc(64, 64, 'c')
    d.add(circle(32, 34, 29, fill=OL))
    d.add(coin_graphic(d, 32, 32, 29))
    return d


def build():
    files = [confetti(i).save(f'particles/confetti{i + 1}.svg') for i in range(4)]
    files += [star().save('particles/star.svg'), sparkle().save('particles/sparkle.svg'), coin().save('particles/coin.svg')]
    return files


if __name__ == '__main__':
    for f in build():
        print(f)
