"""The two side scenes: the egg-decoration picker (egg_decoration.json) and the landscape truck
toy (truck.json). Written by tools/scenes/front_end.py."""
import os
import sys

from front_common import *  # noqa: F401,F403

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "art", "src"))
import frontend as art  # noqa: E402  (the hill profile the ground art is drawn from)

# ------------------------------------------------------------------ 3: egg decoration

EGG_Y = 0.95          # world units; the camera shows y -5.4..5.4 (100 reference px per unit)
NEST_SCALE = 2.1


def egg_world():
    k = NEST_SCALE
    nest_y = EGG_Y - 0.15 * k
    egg = obj("Egg", (0, EGG_Y), [{"type": "DragAndReturn", "grabSize": [0.9 * k, 1.1 * k], "returnTime": 0.45}], [
        obj("EggTexture", (0, 0), [{"type": "SpriteRenderer", "sprite": F + "egg_blank.svg", "sortingOrder": 10,
                                    "color": [0.86, 0.8, 1, 1]}], scale=[k, k]),
        obj("EggSelected", (0, 0), [{"type": "SpriteRenderer", "sprite": F + "sticker1.svg", "sortingOrder": 11,
                                     "color": [1, 1, 1, 0]}], scale=[k, k]),
    ])
    return [
        obj("Backdrop", (0, 0), [{"type": "SpriteRenderer", "sprite": "ui/bg_violet.svg", "sortingOrder": -100,
                                  "extendToScreen": True}]),
        obj("NestGlow", (0, EGG_Y), [{"type": "SpriteRenderer", "sprite": "ui/tile_glow.svg", "sortingOrder": -50,
                                      "color": [1, 1, 1, 0.8]}, spin(20)], scale=[1.5, 1.5]),
        obj("NestBack", (0, nest_y), [{"type": "SpriteRenderer", "sprite": "slot_back.svg", "sortingOrder": 5}],
            scale=[k, k]),
        egg,
        obj("NestFront", (0, nest_y), [{"type": "SpriteRenderer", "sprite": "slot_front.svg", "sortingOrder": 20}],
            scale=[k, k]),
    ]


def option_panel(name, kind, active):
    """A panel of six picture buttons: child 0 holds them, option n is its child n - 1, and
    the option's own image is the picture the egg takes."""
    opts = []
    for i, (x, y) in enumerate(art.WELLS):
        pic = F + (f"egg_colour{i + 1}.svg" if kind == "colour" else f"sticker{i + 1}.svg")
        size = (92, 112) if kind == "colour" else (88, 108)
        opts.append(ui(f"{name}Option{i + 1}", rt(x, y + 2, *size),
                       [image(pic), clicks(on("minigame", "selection", i + 1))]))
    panel_art = F + ("option_panel.svg" if kind == "colour" else "option_panel_eggs.svg")
    return ui(name, rt(360, 868, 640, 300), [image(panel_art)], [ui("Options", full(), [], opts)], active=active)


def tab(name, x, base, caption, arg):
    return bind(wide_button(name, x, 672, 300, 100, base, caption, size=38), on("minigame", "intitialbuttons", arg))


def egg_decoration():
    home = bind(round_button("Home", 62, 176, 96, "round_button_violet", "ui/icon_home.svg"),
                on("SceneCalls", "SelectAscene", 5))
    # Top right, mirroring Home: clear of the nest and the egg.
    nxt = bind(round_button("nextbutton", 658, 176, 96, "round_button_green", "ui/icon_next.svg"),
               on("minigame", "nextbuttoncalling"))
    nxt["active"] = False
    nxt["components"].append(pulse(1.1, 1.07))
    return [
        obj("minigame", components=[{"type": "minigame", "Button1": "Canvas/Button1", "Button2": "Canvas/Button2",
                                     "nextbutton": "Canvas/nextbutton"},
                                    {"type": "BackKeyRoute", "sceneNumber": 5}]),
        obj("SceneCalls", components=[{"type": "NextSceneCalling"}]),
        camera(),
        music(),
        *egg_world(),
        canvas([
            pin(title("Title", "Egg Studio", 360, 180, 480, 50), 0.5, 0),
            pin(home, 0, 0),
            label("Hint", "Pick a colour and a sticker!", 360, 268, 640, 46, 32),
            tab("ColourTab", 196, "button_orange", "Colours", 1),
            tab("StickerTab", 524, "button_pink", "Stickers", 2),
            option_panel("Button1", "colour", True),
            option_panel("Button2", "sticker", False),
            pin(nxt, 1, 0),
        ]),
    ]


# ------------------------------------------------------------------ 6: truck toy

VIEW_H = 7.2                       # landscape 3:2, so 10.8 units wide
CAM_Y = 2.4
TRUCK_START = -9.0
ROAD = (-14.0, 28.0)               # the walls; the hill art runs on past the right one
BODY_SCALE = 0.8
WHEEL_R = 0.37
ARCH = [(-0.64, -0.52), (0.67, -0.52)]   # wheel centres from the truck's centre (back, front)


def ground():
    x0, x1 = art.ground_span()
    pieces = []
    x, i = x0, 1
    top = 2.2
    while x < x1:
        h = top - art.GROUND_BOTTOM
        pieces.append(obj(f"Hills{i}", (x + art.PIECE_W / 2, top - h / 2), [
            {"type": "SpriteRenderer", "sprite": F + f"hills{i}.svg", "sortingOrder": 0}]))
        x += art.PIECE_W
        i += 1
    # The collider: one convex quad per half unit, on the same curve the art was drawn from.
    cols = []
    step = 0.5
    n = int(round((x1 - x0) / step))
    for k in range(n):
        a, b = x0 + k * step, x0 + (k + 1) * step
        cols.append({"type": "PolygonCollider2D", "friction": 1.0, "points": [
            [round(a, 3), art.GROUND_BOTTOM], [round(b, 3), art.GROUND_BOTTOM],
            [round(b, 3), round(art.hill_y(b), 4)], [round(a, 3), round(art.hill_y(a), 4)]]})
    # Walls at both ends of the road keep the truck on the hills.
    r0, r1 = ROAD
    cols += [{"type": "BoxCollider2D", "offset": [r0 - 0.5, 3], "size": [1, 14]},
             {"type": "BoxCollider2D", "offset": [r1 + 0.5, 3], "size": [1, 14]}]
    return obj("Ground", (0, 0), cols, pieces)


def truck():
    y = art.hill_y(TRUCK_START) + WHEEL_R - ARCH[0][1] + 0.05
    joints = []
    for (ax, ay), wheel in zip(ARCH, ("B_wheelBody", "F_wheelBody")):
        joints.append({"type": "WheelJoint2D", "connectedBody": wheel, "anchor": [ax, ay], "useMotor": True,
                       "motor": {"motorSpeed": 0, "maxMotorTorque": 0},
                       "suspension": {"frequency": 5, "dampingRatio": 0.7, "angle": 90}})
    k = BODY_SCALE
    body = obj("Truck", (TRUCK_START, y), [
        {"type": "Rigidbody2D", "mass": 2.0, "angularDrag": 0.5},
        {"type": "BoxCollider2D", "size": [2.4, 0.62], "offset": [0, -0.2], "friction": 0.6},
        {"type": "BoxCollider2D", "size": [0.9, 0.7], "offset": [0.7, 0.32], "friction": 0.6},
        *joints,
        {"type": "moterwork", "speedF": 540, "torquef": 40, "speedB": -720, "torqueB": 55,
         "TruckSound": "Sounds/TruckSound", "ReverseSound": "Sounds/ReverseSound", "Carton": "Truck/Carton",
         "face1": F + "driver1.svg", "face2": F + "driver2.svg", "face3": F + "driver3.svg",
         "Brake": "Canvas/Brake"},
    ], [
        obj("TruckBody", (0, 0), [{"type": "SpriteRenderer", "sprite": F + "truck_body.svg", "sortingOrder": 20}],
            scale=[k, k]),
        obj("Driver", (0.72, 0.2), [{"type": "SpriteRenderer", "sprite": F + "driver1.svg", "sortingOrder": 21},
                                    {"type": "RandomBlink", "closedSprite": F + "driver2.svg", "minInterval": 1.5,
                                     "maxInterval": 4}], scale=[0.42, 0.42]),
        obj("Carton", (-0.4, 0.46), [{"type": "SpriteRenderer", "sprite": F + "truck_carton.svg", "sortingOrder": 19}],
            scale=[0.62, 0.62]),
    ])
    wheels = []
    for (ax, ay), name in zip(ARCH, ("B_wheelBody", "F_wheelBody")):
        wheels.append(obj(name, (TRUCK_START + ax, y + ay), [
            {"type": "Rigidbody2D", "mass": 0.4, "angularDrag": 0.2},
            {"type": "CircleCollider2D", "radius": WHEEL_R, "friction": 1.2},
        ], [obj(name + "Art", (0, 0), [{"type": "SpriteRenderer", "sprite": F + "truck_wheel.svg",
                                        "sortingOrder": 22}], scale=[k, k])]))
    return [body, *wheels]


def road_end():
    """Cartons stacked past the end of the road, against its wall: the truck stops at them
    with the view running on beyond (the hills go on past the road), so its cab shows and
    there is room to press ahead of it."""
    x = ROAD[1] + 0.35
    y = art.hill_y(x) + 0.4
    return [obj(n, (x + dx, y + dy), [{"type": "SpriteRenderer", "sprite": F + "truck_carton.svg", "sortingOrder": 18}])
            for n, dx, dy in (("EndCarton", 0, 0), ("EndCartonTop", 0.1, 0.68), ("EndCartonSide", 1.25, 0))]


def truck_sounds():
    return obj("Sounds", children=[
        obj("TruckSound", components=[{"type": "AudioSource", "clip": "truck_engine.json", "volume": 0.6, "loop": True}]),
        obj("ReverseSound", components=[{"type": "AudioSource", "clip": "truck_reverse.json", "volume": 0.6,
                                         "loop": True}]),
    ])


def truck_scene():
    x0, x1 = art.ground_span()
    half_w = VIEW_H * 1.5 / 2
    sky = obj("Sky", (0, 0, 10), [{"type": "SpriteRenderer", "sprite": F + "truck_sky.svg", "sortingOrder": -100,
                                   "extendToScreen": True}])
    cam = camera(VIEW_H / 2, 1.5, (TRUCK_START + 2.5, CAM_Y), [sky])
    cam["components"].append({"type": "CameraFollow", "target": "Truck", "offsetX": 2.5,
                              "minX": x0 + half_w, "maxX": x1 - half_w})
    # The top strip is left to the banner the main menu puts up; the controls sit low.
    home = bind(round_button("Home", 74, 644, 110, "round_button_violet", "ui/icon_home.svg"),
                on("SceneCalls", "SelectAscene", 5))
    # Held, the pedal holds the wheels (moterwork reads it); a click without a hold, as Enter
    # makes, brakes until the truck is driven again.
    brake = bind(round_button("Brake", 1006, 644, 110, "round_button_grey", F + "icon_brake.svg"),
                 on("Truck", "stop"))
    return [
        obj("SceneCalls", components=[{"type": "NextSceneCalling"}, {"type": "BackKeyRoute", "sceneNumber": 5}]),
        cam,
        music(),
        truck_sounds(),
        ground(),
        *road_end(),
        *truck(),
        canvas([
            pin(home, 0, 1),
            pin(brake, 1, 1),
            pin(ui("HintPill", rt(540, 196, 720, 70), [image("ui/timer_panel.svg", kind="Sliced", raycast=False)], [
                label("Hint", "Hold right of the truck to drive, left to back up", 360, 35, 680, 50, 28)]), 0.5, 0),
        ]),
    ]


def main():
    write("egg_decoration.json", egg_decoration())
    write("truck.json", truck_scene(), ref=(1080, 720))
