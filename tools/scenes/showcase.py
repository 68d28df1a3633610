#!/usr/bin/env python3
"""Writes the widget showcase fixture (tests/data/showcase/scenes/showcase.json): every UI widget,
world sprites, an animator and particles on the game's art. Run: python3 tools/scenes/showcase.py"""
import json

INK = "#2a1446"
CREAM_INK = "#5a3a8a"

def rt(x, y, w, h, pivot=(0, 0), amin=(0, 0), amax=None):
    amax = amax or amin
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax),
            "pivot": list(pivot), "anchoredPosition": [x, y], "sizeDelta": [w, h]}

def fill(inset=0):
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
            "pivot": [0.5, 0.5], "anchoredPosition": [0, 0], "sizeDelta": [-2 * inset, -2 * inset]}

def img(sprite=None, sliced=False, **kw):
    c = {"type": "Image"}
    if sprite: c["sprite"] = sprite
    if sliced: c["imageType"] = "Sliced"
    c.update(kw)
    return c

def text(s, size=30, color=INK, align="Center", outline=0, outline_color=INK):
    c = {"type": "Text", "text": s, "fontSize": size, "color": color, "alignment": align}
    if outline:
        c["outlineWidth"] = outline
        c["outlineColor"] = outline_color
    return c

def obj(name, comps, children=None, **kw):
    o = {"name": name}
    o.update(kw)
    o["components"] = comps
    if children: o["children"] = children
    return o

def label(s, size, color="#ffffff", outline=3, dy=-8):
    # Button faces sit above an 8 px lip: centre the label on the face.
    r = fill()
    r["anchoredPosition"] = [0, dy]
    return obj("Label", [r, text(s, size, color, outline=outline)])

# ---- world ----
world = [
    obj("Main Camera", [{"type": "Camera", "orthographicSize": 10, "forcedAspect": 0.6666667,
                         "background": "#1e0c3a"}], tag="MainCamera"),
    obj("Floor", [{"type": "SpriteRenderer", "sprite": "table.svg", "sortingOrder": 0}],
        position=[0, 6.75], scale=[1.92, 1]),
    obj("Egg", [{"type": "SpriteRenderer", "sprite": "eggs/regular1.svg", "sortingOrder": 2}],
        position=[-4.7, 7.72], scale=1.25),
    obj("Handle", [{"type": "SpriteRenderer", "sprite": "handle.svg", "sortingOrder": 2}],
        position=[-1.7, 7.1], scale=0.85),
    obj("Tilted Egg", [{"type": "SpriteRenderer", "sprite": "eggs/epic2.svg", "sortingOrder": 2}],
        position=[1.3, 7.64], rotation=-24, scale=1.25),
    obj("Bobbing Egg", [
        {"type": "SpriteRenderer", "sprite": "eggs/golden.svg", "sortingOrder": 3},
        {"type": "Animator", "defaultState": "bob", "states": [
            {"name": "bob", "loop": True, "tracks": [
                {"path": "", "property": "localPosition", "keys": [
                    {"t": 0, "v": [4.5, 7.9], "ease": "smooth"},
                    {"t": 0.8, "v": [4.5, 8.5], "ease": "smooth"},
                    {"t": 1.6, "v": [4.5, 7.9]}]}]}]}],
        position=[4.5, 7.9], scale=1.25),
    obj("Sparkles", [{"type": "ParticleSystem", "playOnAwake": True, "count": 10, "rate": 0, "loop": True,
                      "duration": 1.0, "lifetimeMin": 1.4, "lifetimeMax": 2.0,
                      "speedMin": 0.6, "speedMax": 1.4, "direction": 90, "spread": 360,
                      "drag": 0.6, "rotationSpeedMin": -90, "rotationSpeedMax": 90,
                      "randomRotation": True, "startSize": 0.5, "endSize": 0.25,
                      "startColor": [1, 1, 1, 1], "endColor": [1, 0.95, 0.6, 0.5],
                      "sprites": ["particles/sparkle.svg", "particles/star.svg"],
                      "sortingOrder": 5}],
        position=[4.5, 8.3]),
]

# ---- canvas ----
PX, PW = 30, 660     # panel box
IX, IW = 60, 600     # inner content box

buttons = obj("Buttons", [rt(IX, 316, IW, 96)], [
    obj("Play", [rt(0, 0, 180, 96), img("ui/button_green.svg", True),
                 {"type": "Button", "onClick": [
                     {"target": "Canvas/Panel/Progress/Fill", "component": "Image", "op": "setFillAmount", "arg": 1},
                     {"target": "Canvas/Panel/Progress/Caption", "component": "Text", "op": "setText", "arg": "Hatched 100%"},
                     {"target": "Canvas/Panel/Buttons/Play", "component": "AudioSource", "op": "Play"}]},
                 {"type": "AudioSource", "clip": "button_click.json"}],
        [label("Play", 34)]),
    obj("Locked", [rt(210, 0, 180, 96), img("ui/button_blue.svg", True),
                   {"type": "Button", "interactable": False, "transition": "SpriteSwap",
                    "disabledSprite": "ui/button_grey.svg", "onClick": [
                        {"target": "Canvas/Panel/Progress/Caption", "component": "Text", "op": "setText", "arg": "Locked was pressed"}]}],
        [label("Locked", 34, "#f4eefc")]),
    obj("Idle", [rt(420, 0, 180, 96), img("ui/button_orange.svg", True),
                 {"type": "Button", "enabled": False, "onClick": [
                     {"target": "Canvas/Panel/Progress/Caption", "component": "Text", "op": "setText", "arg": "Idle was pressed"}]}],
        [label("Input off", 30)]),
])

progress = obj("Progress", [rt(IX, 436, IW, 44)], [
    obj("Caption", [rt(0, 0, 190, 44), text("Hatched 60%", 28, INK, "Left")]),
    obj("Track", [rt(200, 2, 400, 40), img("ui/slider_track.svg", raycastTarget=False)]),
    obj("Fill", [rt(200, 2, 400, 40), img("ui/slider_fill.svg", imageType="Filled", fillAmount=0.6,
                                         raycastTarget=False)]),
])

CREATURES = ["Chick", "Piglet", "Cow", "Sheep", "Bunny", "Duckling"]
cards = []
for i, name in enumerate(CREATURES):
    cards.append(obj(f"Card{i + 1}", [{"type": "RectTransform"}, img("ui/card.svg", True, raycastTarget=False)], [
        obj("Picture", [fill(14), img(f"items/farm{i + 1}.svg", preserveAspect=True, raycastTarget=False)])]))
grid = obj("Cards", [rt(IX, 510, 318, 250),
                     {"type": "GridLayoutGroup", "cellSize": [100, 120], "spacing": [9, 10],
                      "constraint": "FixedColumnCount", "constraintCount": 3}], cards)

ROWS = ["Chick", "Piglet", "Cow", "Sheep", "Bunny", "Duckling", "Foal", "Goat", "Rooster", "Unknown"]
rows = []
for i, name in enumerate(ROWS):
    pic = f"items/farm{i + 1}.svg" if i < 9 else "items/unknown.svg"
    r = {"type": "RectTransform"}
    rows.append(obj(f"Row{i + 1}", [r, img(color="#ffffff8c" if i % 2 == 0 else "#ffffff40", raycastTarget=False)], [
        obj("Icon", [rt(6, 3, 40, 40), img(pic, preserveAspect=True, raycastTarget=False)]),
        obj("Name", [rt(56, 0, 180, 46), text(f"{i + 1}. {name}", 26, INK, "Left")])]))
scroll = obj("List", [rt(396, 510, 264, 250), img("ui/scroll_bg.svg", True),
                      {"type": "ScrollRect", "content": "Canvas/Panel/List/Viewport/Content",
                       "viewport": "Canvas/Panel/List/Viewport"}], [
    obj("Viewport", [fill(14), img(color="#ffffff00")], [
        obj("Content", [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
                         "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
                        {"type": "GridLayoutGroup", "cellSize": [236, 46], "spacing": [0, 4],
                         "constraint": "FixedColumnCount", "constraintCount": 1, "fitContentHeight": True}],
            rows)])])

slider = obj("Volume", [rt(IX, 790, IW, 56)], [
    obj("Caption", [rt(0, 0, 150, 56), text("Volume", 28, INK, "Left")]),
    obj("Slider", [rt(176, 12, 400, 32), img("ui/slider_track.svg", True),
                   {"type": "Slider", "value": 0.7, "fillRect": "Canvas/Panel/Volume/Slider/Fill",
                    "handleRect": "Canvas/Panel/Volume/Slider/Knob"}], [
        obj("Fill", [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0.7, 1], "pivot": [0, 0.5],
                      "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
                     img("ui/slider_fill.svg", True, raycastTarget=False)]),
        obj("Knob", [{"type": "RectTransform", "anchorMin": [0.7, 0.5], "anchorMax": [0.7, 0.5], "pivot": [0.5, 0.5],
                      "anchoredPosition": [0, -1], "sizeDelta": [60, 60]},
                     img("ui/slider_knob.svg")])]),
])

aligned = obj("Aligned", [rt(IX, 868, IW, 150), img("ui/scroll_bg.svg", True, raycastTarget=False)], [
    obj("Left", [rt(24, 12, IW - 48, 42), text("Left aligned", 28, INK, "Left")]),
    obj("Centre", [rt(24, 54, IW - 48, 42), text("Centred", 28, INK, "Center")]),
    obj("Right", [rt(24, 96, IW - 48, 42), text("Right aligned", 28, INK, "Right")]),
])

panel = obj("Panel", [rt(PX, 250, PW, 800), img("ui/panel.svg", True)], [
    obj("Header", [rt(40, -40, PW - 80, 100), img("ui/panel_header.svg", True, raycastTarget=False)], [
        obj("Title", [rt(0, -6, PW - 80, 100, amin=(0, 0)), text("Widget Showcase", 44, "#ffffff", outline=4)])]),
    buttons, progress, grid, scroll, slider, aligned,
    obj("Toast", [rt(IX, 700, IW, 80), img("ui/timer_panel.svg", True)],
        [obj("Message", [fill(), text("Hidden", 30, "#ffffff")])], active=False),
])
# Children of the panel are laid out in canvas coordinates: shift them into the panel.
for c in panel["children"][1:]:
    r = c["components"][0]
    r["anchoredPosition"][0] -= PX
    r["anchoredPosition"][1] -= 250

canvas = obj("Canvas", [{"type": "Canvas"}], [panel])
scene = {"objects": world + [canvas]}
import pathlib
out = pathlib.Path(__file__).resolve().parents[2] / "tests" / "data" / "showcase" / "scenes" / "showcase.json"
json.dump(scene, open(out, "w"), indent=1)
