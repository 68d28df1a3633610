"""Layout numbers of the claw-machine scene, in world units (y up) and reference pixels.

The code fixes the spawn area (x -2.8..2.6, y -2.51..0.5), the claw's top (y 8.61) and its
lowest descent (y -2.35); everything here is placed around those.
"""
import json
import math
import pathlib

ROOT = pathlib.Path(__file__).resolve().parents[2] / "assets"

REF_W, REF_H = 720, 1080

# --- the banner advert's strip: a 320x50 banner is 640x100 reference pixels, at the top of
# the screen (the ads configuration's bannerPosition). No control or text of any scene goes
# above BANNER_SAFE.
BANNER_H = 100
BANNER_SAFE = 112

# --- camera: 2:3. The cabinet's top sits under the HUD row, which sits under the banner
# strip; the slots, the handle and their labels keep a margin above the bottom edge.
HUD_Y = BANNER_SAFE + 40             # the centre line of the coin bar and the menu button
CABINET_TOP_PX = HUD_Y + 44          # reference pixels
OFFER_LABEL_BOTTOM = 76              # reference pixels below a slot offer's centre
BOTTOM_MARGIN_PX = 10


def to_ref(x, y):
    """World point -> reference pixels (origin top left, y down)."""
    return [round((x + VIEW_W / 2) * PX, 1), round((CAMERA_Y + CAMERA_SIZE - y) * PX, 1)]


# --- cabinet (machines/cabinet.svg is 800x1500; its window x 50..750, y 120..1320)
CABINET_SCALE = 1.1
WINDOW_TOP = 9.45                      # above the claw body at its top
WINDOW_H = 12.0 * CABINET_SCALE
WINDOW_BOTTOM = WINDOW_TOP - WINDOW_H  # -3.75
WINDOW_W = 7.0 * CABINET_SCALE
WINDOW_CY = (WINDOW_TOP + WINDOW_BOTTOM) / 2
CABINET_CY = WINDOW_CY + 0.2 * CABINET_SCALE
CABINET_TOP = CABINET_CY + 7.5 * CABINET_SCALE
CABINET_BOTTOM = CABINET_CY - 7.5 * CABINET_SCALE
INNER_X = WINDOW_W / 2                 # wall faces


FLOOR_TOP = -3.1                       # eggs rest here; the lowest spawn egg clears it
TABLE_TOP = -2.75                      # the sensing strip above the floor ("table")
RAMP_W, RAMP_H = 1.15, 3.0  # the corner slopes: how far in from a wall, how high up it

# --- claw (origin at the body's centre)
CLAW_TOP_Y = 8.61
CLAW_START_X = -0.1
JAW_PIVOT = (0.44, -0.48)
JAW_SCALE = 0.75
SENSOR_Y = -1.0
SENSOR_SIZE = [0.7, 0.4]

# --- slots below the machine
SLOT_SCALE = 0.8
SLOT_Y = -6.0
SLOT_XS = [-2.97, -0.99, 0.99, 2.97]  # 91 reference pixels apart: a fingertip's press area each
SLOT_EGG_UP = 0.15 * SLOT_SCALE
SLOT_EGG_SCALE = 0.8
SLOT_TOUCH = 1.96  # world units a side of a slot's press area (90 reference pixels)
TIMER_Y = SLOT_Y - 0.62  # on the slot's pedestal

# --- handle, left of the slots
HANDLE_SCALE = 1.05
HANDLE_X_PX = 90                       # the stick's foot, from the left edge; the drop button mirrors it
HANDLE_SPRITE_UP = (130 - 215) / -100 * HANDLE_SCALE  # sprite centre above the foot

# --- the camera that fits all of the above below the HUD row
OFFER_Y = SLOT_Y - 0.05                # the slot offers' centres
PX = (REF_H - CABINET_TOP_PX - OFFER_LABEL_BOTTOM - BOTTOM_MARGIN_PX) / (CABINET_TOP - OFFER_Y)  # px per unit
CAMERA_SIZE = round(REF_H / (2 * PX), 3)
PX = REF_H / (2 * CAMERA_SIZE)
CAMERA_Y = round(CABINET_TOP + CABINET_TOP_PX / PX - CAMERA_SIZE, 3)
VIEW_W = CAMERA_SIZE * 2 * 2 / 3
HANDLE_PIVOT = (round(HANDLE_X_PX / PX - VIEW_W / 2, 3), -6.5)

# --- sorting orders, back to front
ORDER_BACKDROP = -100
ORDER_BG = 0
ORDER_TABLE = 5
ORDER_EGG = 10
ORDER_CABLE = 13
ORDER_JAW = 15
ORDER_CLAW = 16
ORDER_GLASS = 30
ORDER_CABINET = 40
ORDER_HAT = 41
ORDER_SLOT = 50
ORDER_EFFECT = 60

EGG_OUTLINE = json.loads((ROOT / "sprites" / "eggs" / "outline.json").read_text())["points"]

# Palette
INK = "#2a1446"
CREAM = "#fff6ec"
PINK = "#ff5fa2"
YELLOW = "#ffd23f"
LILAC = "#d9c8ff"


def sprite(path, order, color=None, **extra):
    c = {"type": "SpriteRenderer", "sprite": path, "sortingOrder": order}
    if color is not None:
        c["color"] = color
    c.update(extra)
    return c


def obj(name, pos=None, components=(), children=(), **extra):
    o = {"name": name}
    if pos is not None:
        o["position"] = [round(v, 4) for v in pos]
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    o.update(extra)
    return o


def rotate(p, deg):
    a = math.radians(deg)
    return (p[0] * math.cos(a) - p[1] * math.sin(a), p[0] * math.sin(a) + p[1] * math.cos(a))
