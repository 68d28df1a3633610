"""World objects of the claw-machine scene: the cabinet, the claw, the slots, the handle and
the sound sources."""
from claw_layout import *  # noqa: F401,F403

OPEN_ANGLE = 48.3  # the jaws' drawings are turned outwards this much (see tools/art/open_jaws.py)


def backdrop():
    s = VIEW_W / 7.2
    return obj("backdrop", (0, CAMERA_Y), [sprite("ui/bg_violet.svg", ORDER_BACKDROP, extendToScreen=True)],
               scale=[s, s])


def jaw_points(mirror):
    """The lower arm and grip pad of a jaw, in its own units (the drawing's pixels about the
    bolt, turned open and flipped to y up)."""
    arm = [(-35, 80), (-11, 80), (-2, 138), (20, 143), (34, 157), (22, 169), (-6, 166), (-31, 142)]
    pts = []
    for x, y in arm:
        rx, ry = rotate((x, y), OPEN_ANGLE)  # SVG rotate(+a) is clockwise on screen
        px, py = rx / 100, -ry / 100
        pts.append([round(-px if mirror else px, 3), round(py, 3)])
    if mirror:
        pts.reverse()
    return pts


def claw_animator():
    spark = "ClawSpark"
    return {
        "type": "Animator", "defaultState": "movementofclaw",
        "states": [
            {"name": "idle", "loop": False, "duration": 0.25, "tracks": [
                {"path": spark, "property": "tint", "keys": [{"t": 0, "v": [1, 1, 1, 0]}]},
                {"path": spark, "property": "localScale", "keys": [{"t": 0, "v": [0.5]}]}]},
            {"name": "movementofclaw", "loop": True, "duration": 1.8, "tracks": [
                {"path": spark, "property": "tint", "keys": [
                    {"t": 0, "v": [1, 1, 1, 0], "ease": "smooth"}, {"t": 0.5, "v": [1, 1, 1, 1], "ease": "smooth"},
                    {"t": 1.0, "v": [1, 1, 1, 0]}, {"t": 1.8, "v": [1, 1, 1, 0]}]},
                {"path": spark, "property": "localScale", "keys": [
                    {"t": 0, "v": [0.5], "ease": "outBack"}, {"t": 0.5, "v": [1.1], "ease": "smooth"},
                    {"t": 1.0, "v": [0.6]}]},
                {"path": spark, "property": "localRotation", "keys": [{"t": 0, "v": [0]}, {"t": 1.8, "v": [90]}]}]},
        ],
    }


def claw():
    cable_len = CABINET_TOP - 1.0 - CLAW_TOP_Y - 0.55
    jaws = []
    for name, sx, mirror in (("left-part", -1, False), ("right-part", 1, True)):
        side = "right" if mirror else "left"
        jaws.append(obj(name, (sx * JAW_PIVOT[0], JAW_PIVOT[1]), [
            sprite(f"game/claw1_{side}_open.svg", ORDER_JAW),
            {"type": "PolygonCollider2D", "points": jaw_points(mirror), "friction": 0.3},
        ], scale=[JAW_SCALE, JAW_SCALE]))
    return obj("ClawMachine", (CLAW_START_X, CLAW_TOP_Y), [
        sprite("claws/claw1_body.svg", ORDER_CLAW),
        {"type": "Rigidbody2D", "bodyType": 0, "gravityScale": 0, "mass": 60, "linearDrag": 3,
         "fixedRotation": True},
        {"type": "BoxCollider2D", "size": [1.7, 1.1], "offset": [0, 0.1], "friction": 0.1},
        claw_animator(),
    ], [
        obj("cable", (0, 0.55 + cable_len / 2), [
            sprite("claws/cable.svg", ORDER_CABLE),
            {"type": "ClawCable", "topY": CABINET_TOP - 1.0, "bottom": 0.55, "spriteLength": 4},
        ], scale=[1, cable_len / 4]),
        obj("ClawSpark", (0, 0.03), [sprite("particles/sparkle.svg", ORDER_CLAW + 1, [1, 1, 1, 0])]),
        *jaws,
        obj("detector", (0, SENSOR_Y), [
            {"type": "BoxCollider2D", "isTrigger": True, "size": SENSOR_SIZE},
            {"type": "colider2"},
        ]),
    ])


def machine():
    k = CABINET_SCALE
    table_y = FLOOR_TOP - 0.3  # the strip's chrome edge is the floor line
    return obj("Machine", children=[
        obj("bg-glass", (0, WINDOW_CY), [sprite("machines/bg1.svg", ORDER_BG)], scale=[k, k]),
        obj("floor", (0, FLOOR_TOP - 0.5), [{"type": "BoxCollider2D", "size": [WINDOW_W + 1, 1], "friction": 0.6}]),
        obj("table", (0, table_y), [
            sprite("table.svg", ORDER_TABLE),
            {"type": "BoxCollider2D", "isTrigger": True, "size": [7.0, TABLE_TOP - FLOOR_TOP],
             "offset": [0, (FLOOR_TOP + TABLE_TOP) / 2 - table_y]},
        ], scale=[k, 1]),
        # Slopes in the bottom corners: eggs slide off them towards the middle, so none comes
        # to rest against a wall, out of the grab sensor's reach.
        *[obj(f"ramp-{side}", (sx * INNER_X, FLOOR_TOP), [
            {"type": "PolygonCollider2D", "friction": 0.05,
             "points": [[0, -0.5], [0, RAMP_H], [-sx * RAMP_W, 0], [-sx * RAMP_W, -0.5]][::-sx]}], [
            obj("look", (-sx * RAMP_W / 2, RAMP_H / 2), [sprite(f"ramp_{side}.svg", ORDER_TABLE)])])
          for side, sx in (("left", -1), ("right", 1))],
        obj("wall-left", (-INNER_X - 0.5, WINDOW_CY), [{"type": "BoxCollider2D", "size": [1, 24], "friction": 0.1}]),
        obj("wall-right", (INNER_X + 0.5, WINDOW_CY), [{"type": "BoxCollider2D", "size": [1, 24], "friction": 0.1}]),
        obj("ceiling", (0, WINDOW_TOP + 0.5), [{"type": "BoxCollider2D", "size": [WINDOW_W + 2, 1]}]),
        claw(),
        obj("glass-shine", (0, WINDOW_CY), [sprite("machines/glass.svg", ORDER_GLASS)], scale=[k, k]),
        obj("cabinet", (0, CABINET_CY), [sprite("machines/cabinet.svg", ORDER_CABINET)], scale=[k, k]),
        obj("SelectedHat", (0, CABINET_TOP + 0.6), [{"type": "SpriteRenderer", "sortingOrder": ORDER_HAT}]),
    ])


def slot_item_animator():
    s = SLOT_EGG_SCALE
    return {
        "type": "Animator", "defaultState": "still",
        "states": [
            {"name": "still", "tracks": [
                {"path": "", "property": "localRotation", "keys": [{"t": 0, "v": [0]}]},
                {"path": "", "property": "localScale", "keys": [{"t": 0, "v": [s]}]}]},
            {"name": "eggtimer", "loop": True, "duration": 1.2, "tracks": [
                {"path": "", "property": "localRotation", "keys": [
                    {"t": 0, "v": [0], "ease": "smooth"}, {"t": 0.15, "v": [9], "ease": "smooth"},
                    {"t": 0.3, "v": [-9], "ease": "smooth"}, {"t": 0.45, "v": [6], "ease": "smooth"},
                    {"t": 0.6, "v": [0]}]},
                {"path": "", "property": "localScale", "keys": [
                    {"t": 0, "v": [s], "ease": "smooth"}, {"t": 0.3, "v": [s * 1.08], "ease": "smooth"},
                    {"t": 0.6, "v": [s]}]}]},
        ],
    }


SLOT_ITEMS = ["FirstSlotItem", "SecondSlotItem", "ThirdSlotItem", "FourthSlotItem"]


def hit_particles(n):
    return obj(f"hit{n}", (0, 0.2), [{
        "type": "ParticleSystem", "count": 26, "duration": 0.2, "lifetimeMin": 0.5, "lifetimeMax": 0.9,
        "speedMin": 2.0, "speedMax": 4.5, "direction": 90, "spread": 200, "gravity": 6, "drag": 0.6,
        "rotationSpeedMin": -240, "rotationSpeedMax": 240, "randomRotation": True,
        "startSize": 0.38, "endSize": 0.08, "endColor": [1, 1, 1, 0.2],
        "sprites": ["particles/star.svg", "particles/sparkle.svg", "particles/confetti1.svg",
                    "particles/confetti3.svg"],
        "sortingOrder": ORDER_EFFECT}])


def slot(n):
    k = SLOT_SCALE
    # The touch area: the whole nest and a little more, a fingertip's size, in the item's own
    # (scaled) units; neighbours' areas do not meet.
    half = SLOT_TOUCH / 2
    hw, top, bottom = half / SLOT_EGG_SCALE, (half - SLOT_EGG_UP) / SLOT_EGG_SCALE, (-half - SLOT_EGG_UP) / SLOT_EGG_SCALE
    area = [[-hw, bottom], [hw, bottom], [hw, top], [-hw, top]]
    item = obj(SLOT_ITEMS[n - 1], (0, SLOT_EGG_UP), [
        sprite("eggs/regular1.svg", ORDER_SLOT + 1),
        {"type": "PolygonCollider2D", "isTrigger": True, "points": [[round(a, 3), round(b, 3)] for a, b in area]},
        slot_item_animator(),
    ], scale=[SLOT_EGG_SCALE, SLOT_EGG_SCALE], active=False)
    children = [
        obj("SlotBack", None, [sprite("slot_back.svg", ORDER_SLOT)], scale=[k, k]),
        item,
        obj("SlotFront", None, [sprite("slot_front.svg", ORDER_SLOT + 2)], scale=[k, k]),
    ]
    lock = lambda name, order: obj(name, (0, 0.12), [sprite("lock.svg", order)], scale=[0.8, 0.8])
    if n == 2:
        children.append(lock("lock1", ORDER_SLOT + 5))
    if n == 3:
        children.append(obj("Slot3Locker", (0, 0), [
            sprite("locker.svg", ORDER_SLOT + 4),
            {"type": "BoxCollider2D", "isTrigger": True, "size": [round(SLOT_TOUCH / k, 3)] * 2},
            {"type": "Slot3Locker"},
        ], scale=[k, k]))
        children.append(lock("lock2", ORDER_SLOT + 5))
    if n == 4:
        children.append(lock("lock3", ORDER_SLOT + 5))
    children.append(hit_particles(n))
    return obj(f"Slot{n}", (SLOT_XS[n - 1], SLOT_Y), children=children)


def slots():
    return obj("Slots", children=[slot(n) for n in range(1, 5)])


def controls():
    s = HANDLE_SCALE
    return obj("Controls", children=[
        obj("HandleBase", (HANDLE_PIVOT[0], HANDLE_PIVOT[1] + HANDLE_SPRITE_UP),
            [sprite("handle_base.svg", ORDER_SLOT)], scale=[s, s]),
        obj("Handle", HANDLE_PIVOT, [
            # Wider than the knob: a thumb's press (about 120 reference pixels across).
            {"type": "CircleCollider2D", "isTrigger": True, "offset": [0, 1.5], "radius": 1.3},
        ], [
            obj("HandleStick", (0, HANDLE_SPRITE_UP), [sprite("handle_stick.svg", ORDER_SLOT + 1)], scale=[s, s]),
        ]),
    ])


def source(name, clip, volume=1.0, loop=False):
    return obj(name, components=[{"type": "AudioSource", "clip": clip, "volume": volume, "loop": loop}])


def sound_board():
    return obj("SoundManager", components=[{
        "type": "SoundManager",
        "effectSource": "Sounds/EffectSource", "effectSource2": "Sounds/EffectSource2",
        "loopSource": "Sounds/LoopSource",
        "buttonClick": "button_click.json", "hitPSEffect": "hit.json",
        "TaskSound": [f"task{i}.json" for i in range(1, 8)],
        "GreetSound": [f"greet{i}.json" for i in range(1, 6)],
    }])


def music():
    return obj("Bgsound", components=[
        {"type": "AudioSource", "clip": "bg_music.json", "volume": 0.45, "loop": True, "playOnAwake": True},
        {"type": "BgSoundController"},
    ])


def sounds():
    """The effect sources; the settings panel's effects slider sets every child's volume."""
    return obj("Sounds", children=[
        obj("EffectSource", components=[{"type": "AudioSource", "volume": 0.9}]),
        obj("EffectSource2", components=[{"type": "AudioSource", "volume": 0.9}]),
        obj("LoopSource", components=[{"type": "AudioSource", "volume": 0.7, "loop": True}]),
        source("ClawMachineSound", "claw_motor.json", 0.55, loop=True),
        source("picking", "grab.json", 0.9),
        source("ohno", "ohno.json", 0.9),
        source("CoinSound", "coin.json", 0.9),
        source("GoodJob", "good_job.json", 0.9),
    ])
