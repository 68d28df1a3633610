"""The claw-machine scene's canvas: the HUD, the slot timers and every panel, in 720x1080
reference pixels. Rectangles are given by their centre relative to the parent's top left."""
from claw_layout import *  # noqa: F401,F403
from claw_feedback import toast
from screen_fit import pin

DIM = [0.07, 0.02, 0.15, 0.74]
SCENE2 = "Scene2"
THEMES = [("farm", "Farm Friends"), ("sea", "Sea Buddies"), ("dino", "Dino Land"), ("space", "Space Pals")]


# ------------------------------------------------------------------ building blocks

def rt(x, y, w, h):
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0.5, 0.5],
            "anchoredPosition": [round(x, 1), round(y, 1)], "sizeDelta": [round(w, 1), round(h, 1)]}


def full():
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}


def image(path=None, color=None, kind=None, raycast=True, aspect=False, **extra):
    c = {"type": "Image"}
    if path:
        c["sprite"] = path
    if color is not None:
        c["color"] = color
    if kind:
        c["imageType"] = kind
    if not raycast:
        c["raycastTarget"] = False
    if aspect:
        c["preserveAspect"] = True
    c.update(extra)
    return c


def text(value, size, color=CREAM, outline=4, align=None, wrap=False):
    c = {"type": "Text", "text": value, "fontSize": size, "color": color}
    if outline:
        c["outlineColor"] = INK
        c["outlineWidth"] = outline
    if align:
        c["alignment"] = align
    if wrap:
        c["wrap"] = True
    return c


def binding(op, arg=None, target=SCENE2, component=None):
    b = {"target": target, "op": op}
    if component:
        b["component"] = component
    if arg is not None:
        b["arg"] = arg
    return b


OFFERS = "RewardedOffers"  # the object that carries the rewarded-video offers


def button(op=None, arg=None, target=SCENE2, interactable=True, enabled=True, also=(), component=None, default=False):
    c = {"type": "Button"}
    if default:
        c["keyboardDefault"] = True  # Enter clicks it when nothing has the focus
    if not interactable:
        c["interactable"] = False
    if not enabled:
        c["enabled"] = False
    calls = ([binding(op, arg, target, component)] if op else []) + list(also)
    if calls:
        c["onClick"] = calls
    return c


# The tag of what a notice over the game never covers besides the controls (the coin counters).
KEEP_CLEAR = "KeepClear"


def ui(name, rect, components=(), children=(), active=True, tag=None):
    o = obj(name, None, [rect, *components], children)
    if not active:
        o["active"] = False
    if tag:
        o["tag"] = tag
    return o


def label(name, value, x, y, w, h, size, **kw):
    return ui(name, rt(x, y, w, h), [text(value, size, **kw)])


def icon(name, path, x, y, size, color=None):
    return ui(name, rt(x, y, size, size), [image(path, color, raycast=False, aspect=True)])


def round_button(name, x, y, size, base, icon_path, op=None, arg=None, **kw):
    """A round button: base 140x140 with a 96 px icon on its face."""
    k = size / 140
    return ui(name, rt(x, y, size, size), [image(f"ui/{base}.svg"), button(op, arg, **kw)],
              [icon(name + "Icon", icon_path, size / 2, 64 * k, 92 * k)])


def wide_button(name, x, y, w, h, base, caption, op=None, arg=None, icon_path=None, size=40, **kw):
    """A chunky 300x120 button; the label sits on the face (0.43 of the height)."""
    face = h * 0.43
    if icon_path:  # the label takes the face right of the icon, so a larger text never runs into it
        x0, x1 = 56 + h * 0.28 + 6, w - 20
        kids = [label(name + "Label", caption, (x0 + x1) / 2, face, x1 - x0, h * 0.6, size)]
    else:
        kids = [label(name + "Label", caption, w / 2, face, w - 40, h * 0.6, size)]
    if icon_path:
        kids.append(icon(name + "Icon", icon_path, 56, face, h * 0.56))
    return ui(name, rt(x, y, w, h), [image(f"ui/{base}.svg", kind="Sliced"), button(op, arg, **kw)], kids)


def close_button(name, x, y, op=None):
    return round_button(name, x, y, 88, "round_button", "ui/icon_close.svg", op)


def panel(name, x, y, w, h, title, children=()):
    head = ui(name + "Header", rt(w / 2, 0, min(400, w - 80), 104), [image("ui/panel_header.svg", kind="Sliced",
                                                                           raycast=False)],
              [label(name + "Title", title, min(400, w - 80) / 2, 44, min(400, w - 80) - 30, 70, 46)])
    return ui(name, rt(x, y, w, h), [image("ui/panel.svg", kind="Sliced")], [head, *children])


def dim(name, children, active=False):
    return ui(name, full(), [image(color=DIM)], children, active)


def burst(name, x, y, sprites, count, speed, size, **kw):
    ps = {"type": "ParticleSystem", "screenSpace": True, "count": count, "duration": 0.2,
          "lifetimeMin": 1.2, "lifetimeMax": 2.0, "speedMin": speed[0], "speedMax": speed[1],
          "direction": 90, "spread": 140, "gravity": 900, "drag": 0.8,
          "rotationSpeedMin": -300, "rotationSpeedMax": 300, "randomRotation": True,
          "startSize": size[0], "endSize": size[1], "endColor": [1, 1, 1, 0.3],
          "sprites": sprites, "sortingOrder": 50}
    ps.update(kw)
    return ui(name, rt(x, y, 10, 10), [ps])


CONFETTI = [f"particles/confetti{i}.svg" for i in range(1, 5)]
COINS = ["particles/coin.svg"]
STARS = ["particles/star.svg", "particles/sparkle.svg"]


def spin(period):
    return {"type": "Animator", "defaultState": "spin", "states": [
        {"name": "spin", "loop": True, "duration": period, "tracks": [
            {"path": "", "property": "localRotation", "keys": [{"t": 0, "v": [0]}, {"t": period, "v": [-360]}]}]}]}


# ------------------------------------------------------------------ HUD

TIMER_W = round((SLOT_XS[1] - SLOT_XS[0]) * PX) - 12  # a gap between neighbouring slot timers


def hud():
    drop = [REF_W - HANDLE_X_PX, to_ref(0, SLOT_Y + 0.05)[1]]
    items = [
        # The top row sits under the banner's strip, above the cabinet.
        pin(ui("CoinBar", rt(126, HUD_Y, 228, 68), [image("ui/coin_bar.svg", raycast=False, aspect=True)],
               [ui("CoinsTotal", rt(143, 34, 136, 54), [text("0", 36, outline=4)])], tag=KEEP_CLEAR), 0, 0),
        pin(round_button("MenuButton", 668, HUD_Y, 92, "round_button_violet", "ui/icon_menu.svg",
                         "MenuButtonFunction"), 1, 0),
        pin(round_button("CollectionButton", 668, HUD_Y + 104, 92, "round_button_blue", "ui/icon_collection.svg",
                         "CollectionButtonFunction", 1), 1, 0),
        # The controls below the machine go with the game area, which sits at the screen's bottom.
        pin(round_button("DownMovement", drop[0], drop[1], 136, "round_button", "ui/icon_down.svg",
                         "movementDownWards", enabled=False, default=True), 0.5, 1),
    ]
    for n in range(1, 5):
        x, y = to_ref(SLOT_XS[n - 1], TIMER_Y)
        item = ["FirstSlotItem", "SecondSlotItem", "ThirdSlotItem", "FourthSlotItem"][n - 1]
        # Narrower than the slots are apart, and tall enough for a large text's descenders.
        items.append(pin(ui(f"TimeForSlot{n}", rt(x, y, TIMER_W, 46), [
            text("", 30, color=LILAC, outline=4),
            {"type": "TimeManaging", "Eggtransformation": f"Slots/Slot{n}/{item}", "abc": f"Slots/Slot{n}/hit{n}"},
        ]), 0.5, 1))
    # The video offers that unlock egg slots 2 and 4. An offer's name is its saved key, the
    # same key the unlock itself writes, so an open slot never shows its offer.
    for n, value, name in ((2, 0, "eggdon1"), (4, 2, "eggdon3")):
        x, y = to_ref(SLOT_XS[n - 1], SLOT_Y - 0.05)
        items.append(pin(ui(name, rt(x, y, 96, 96), [
            image("ui/round_button_blue.svg"), button("OnPressed", value, target=OFFERS, component="RewardedVideo2")], [
            icon(f"Slot{n}VideoIcon", "ui/icon_video.svg", 48, 44, 60),
            label(f"Slot{n}VideoLabel", "Unlock", 48, 104, 150, 40, 26),
        ]), 0.5, 1))
    return items


# ------------------------------------------------------------------ egg popup and reveal

def egg_popup():
    w, h = 580, 680
    base = "Canvas/EggRewardPopUp/EggPanel/"
    tx, ty, tw, th = w / 2 - 36, 420, 300, 90
    open_x, row_y = 150, 590  # the open-now button sits left of the collect button, in panel pixels
    timer = ui("RewardedPopUp_TimerSlot", rt(tx, ty, tw, th), [image("ui/timer_panel.svg", kind="Sliced")], [
        ui("TextEgg", rt(150, 42, 260, 70), [
            text("00:10", 46, color=CREAM, outline=3),
            {"type": "TimeManaging", "timeCount": 10, "abc": base + "EggSparkle",
             "VideoAd": base + "RewardedPopUp_TimerSlot/VideoAd"},
        ]),
        # The video skip sits beside the countdown and goes with it when the egg hatches.
        ui("VideoAd", rt(372, 42, 96, 96), [image("ui/round_button_blue.svg"), button("OnPressed", 0, target=OFFERS, component="RewardedVideo3")], [
            icon("VideoAdIcon", "ui/icon_video.svg", 48, 44, 64),
        ], active=False),
        # Opens the egg before it hatches, for its price in coins; it goes with the countdown.
        ui("OpenWithCoins", rt(open_x - (tx - tw / 2), row_y - (ty - th / 2), 250, 116),
           [image("ui/button_orange.svg", kind="Sliced"), button("CollectionAfterPopUpApears")], [
            label("OpenWithCoinsLabel", "Open", 125, 30, 220, 44, 32),
            icon("OpenWithCoinsIcon", "ui/icon_coin.svg", 80, 70, 42),
            ui("OpenWithCoinsPrice", rt(150, 70, 100, 46), [text("20", 36), {"type": "EggPrice"}]),
        ]),
    ])
    # Alone in the middle of the panel once the egg has hatched and Open has gone.
    collect = ui("coinsCollection_btn", rt(430, row_y, 250, 116),
                 [image("ui/button_green.svg", kind="Sliced"), button("CollectionAfterPopUpApears", interactable=False, default=True),
                  {"type": "CentreWhenAlone", "partner": base + "RewardedPopUp_TimerSlot/OpenWithCoins", "aloneX": w / 2}], [
        label("CollectLabel", "Collect", 125, 50, 220, 70, 42),
    ])
    return dim("EggRewardPopUp", [
        panel("EggPanel", 360, 520, w, h, "Your Egg", [
            ui("EggGlow", rt(w / 2, 250, 360, 360), [image("ui/tile_glow.svg", raycast=False), spin(14)]),
            ui("Egg", rt(w / 2, 250, 210, 257), [image("eggs/regular1.svg", raycast=False, aspect=True)]),
            timer,
            collect,
            close_button("EggPopUpClose", w - 18, 18, "CloseFunctionIncaseFirstPopApears"),
            burst("EggSparkle", w / 2, 250, STARS, 30, (200, 420), (34, 10), gravity=300, spread=360),
        ]),
    ])


def reveal_panel():
    w, h = 580, 660
    return dim("RewardedItems", [
        panel("RevealPanel", 360, 520, w, h, "New Friend!", [
            ui("RevealGlow", rt(w / 2, 290, 440, 440), [image("ui/tile_glow.svg", raycast=False), spin(10)]),
            ui("Cartoon", rt(w / 2, 290, 320, 320), [image("items/farm1.svg", raycast=False, aspect=True)]),
            wide_button("RewardedItemsClose", w / 2, 560, 300, 116, "button_green", "Yay!", "closeFunction",
                        size=46, default=True),
        ]),
        burst("Confeti", 360, 240, CONFETTI, 80, (380, 820), (26, 20), spread=120, lifetimeMin=1.6,
              lifetimeMax=2.6),
        # The coins an opening pays (or costs): they spring from the reveal panel, which
        # replaces the egg popup in the same step.
        burst("coinsParticles", 360, 760, COINS, 24, (300, 620), (44, 30)),
        burst("coinsParticles2", 360, 760, COINS, 16, (260, 520), (40, 28)),
    ])


# ------------------------------------------------------------------ menu, settings, store

def menu():
    rows = [("SettingButton", "button_blue", "Settings", "ui/icon_settings.svg", "SettingButtonFunction"),
            ("StoreButton", "button_orange", "Store", "ui/icon_store.svg", "StoreButtonFunction"),
            ("HatButton", "button_pink", "Hats", "ui/icon_hat.svg", "HatListButtonFunction"),
            ("ClawButton", "button_violet", "Claws", "ui/icon_claw.svg", "ClawButtonFunction")]
    y = 570  # the panel's centre: its header clears the banner's strip
    kids = [panel("MenuPanel", 360, y, 520, 800, "Menu")]
    for i, (name, base, caption, ic, op) in enumerate(rows):
        kids.append(wide_button(name, 360, y - 272 + i * 112, 400, 104, base, caption, op, icon_path=ic))
    kids.append(close_button("MenuClose", 598, y - 380, "MenuTableClose"))                 # child 5
    kids.append(wide_button("MenuCollectionButton", 360, y + 176, 400, 104, "button_green", "Collection",
                            "CollectionButtonFunction", 2, icon_path="ui/icon_collection.svg"))
    kids.append(round_button("BackButton", 270, y + 312, 104, "round_button_violet", "ui/icon_back.svg", "BackBtn"))
    kids.append(round_button("RateButton", 450, y + 312, 104, "round_button_orange", "ui/icon_star.svg", "rate"))
    return dim("MenuTable", kids)


def slider(name, x, y, w, op):
    base = f"Canvas/SettingPopUp/{name}/"
    return ui(name, rt(x, y, w, 40), [
        image("ui/slider_track.svg", kind="Sliced"),
        {"type": "Slider", "fillRect": base + "Fill", "handleRect": base + "Knob", "value": 1,
         "onValueChanged": [{"target": "Canvas/SettingPopUp", "op": op}]},
    ], [
        ui("Fill", full(), [image("ui/slider_fill.svg", kind="Sliced", raycast=False)]),
        ui("Knob", rt(0, 20, 64, 64), [image("ui/slider_knob.svg", raycast=False)]),
    ])


def settings():
    import backup_ui  # it builds on this module's pieces
    toggles = dict(target="Canvas/SettingPopUp", component="AccessibilityToggles")
    o = dim("SettingPopUp", [
        panel("SettingsPanel", 360, 670, 540, 800, "Settings", [
            icon("MusicIcon", "ui/icon_music.svg", 96, 190, 76),
            icon("SoundIcon", "ui/icon_sound.svg", 96, 320, 76),
            label("MusicLabel", "Music", 320, 142, 300, 44, 32, color=INK, outline=0),
            label("SoundLabel", "Sounds", 320, 272, 300, 44, 32, color=INK, outline=0),
        ]),
        slider("MusicSlider", 410, 460, 300, "beta"),
        slider("SoundSlider", 410, 590, 300, "gama"),
        close_button("SettingClose", 608, 290, "SettingClose"),
        wide_button("TextScaleButton", 360, 700, 420, 90, "button_blue", "Text 100%", "CycleTextScale", size=34,
                    **toggles),
        wide_button("MotionButton", 360, 800, 420, 90, "button_violet", "Motion: full", "ToggleReducedMotion",
                    size=34, **toggles),
        wide_button("VibrationButton", 360, 900, 420, 90, "button_pink", "Vibration: on", "ToggleVibration",
                    size=34, **toggles),
        backup_ui.on_backup(wide_button("BackupButton", 360, 1000, 420, 90, "button_green", "Back up & restore",
                                        size=34), "OpenProgress"),
        # Over the settings, and closed with them.
        backup_ui.progress_panel(),
        backup_ui.restore_panel(),
    ])
    o["components"].append({"type": "volumeControl", "sounfs": "Sounds",
                            "musicSlider": "Canvas/SettingPopUp/MusicSlider",
                            "effectsSlider": "Canvas/SettingPopUp/SoundSlider"})
    o["components"].append({"type": "AccessibilityToggles",
                            "textScaleLabel": "Canvas/SettingPopUp/TextScaleButton/TextScaleButtonLabel",
                            "reducedMotionLabel": "Canvas/SettingPopUp/MotionButton/MotionButtonLabel",
                            "vibrationLabel": "Canvas/SettingPopUp/VibrationButton/VibrationButtonLabel"})
    return o


def store_row(name, child, y, art, caption, price, key, price_icon="ui/icon_coin.svg", interactable=True,
              also=()):
    """A store offer: ItemsTobepurchase(child); its price pill turns into an owned mark once
    the row's saved key reads 1."""
    w, h = 500, 112
    face = h * 0.43
    base = f"Canvas/StorePopUp/{name}/"
    return ui(name, rt(360, y, w, h), [
        image("ui/button_violet.svg", kind="Sliced"),
        button("ItemsTobepurchase", child, interactable=interactable, also=also),
        {"type": "OwnedMark", "key": key, "owned": base + name + "Owned", "price": base + name + "Price"},
    ], [
        icon(name + "Art", art, 62, face, 80),
        label(name + "Label", caption, 208, face, 190, 60, 36, align="Left"),  # clear of the price pill
        ui(name + "Price", rt(400, face, 150, 64), [image("ui/coin_pill.svg", kind="Sliced", raycast=False)], [
            icon(name + "PriceIcon", price_icon, 30, 30, 46),
            label(name + "PriceLabel", price, 92, 30, 96, 52, 32),
        ]),
        ui(name + "Owned", rt(400, face, 150, 64), [image("ui/coin_pill.svg", kind="Sliced", raycast=False,
                                                          color=[0.62, 1, 0.7, 1])], [
            icon(name + "OwnedIcon", "ui/icon_check.svg", 30, 30, 46),
            label(name + "OwnedLabel", "Owned", 92, 30, 100, 52, 28),
        ], active=False),
    ])


def store():
    y = 540  # the panel's centre: its header clears the banner's strip
    return dim("StorePopUp", [
        panel("StorePanel", 360, y, 580, 730, "Store"),                                   # child 0
        store_row("HatPurchase", 1, y - 237, "ui/icon_hat.svg", "Hat", "500", "Hat", interactable=False),
        store_row("Claw2Purchase", 2, y - 115, "claws/claw2_body.svg", "Gold claw", "100", "Claw2", interactable=False),
        store_row("Claw3Purchase", 3, y + 7, "claws/claw3_body.svg", "Neon claw", "200", "Claw3", interactable=False),
        store_row("Slot2Unlock", 4, y + 129, "slot.svg", "Egg slot 2", "Free", "eggdon1", "ui/icon_video.svg",
                  also=[binding("OnPressed", 0, OFFERS, "RewardedVideo2")]),
        store_row("Slot3Unlock", 5, y + 251, "slot.svg", "Egg slot 3", "500", "eggdon2"),
        close_button("StoreClose", 624, y - 345, "StoreClose"),
    ])


def hats():
    w, h = 600, 820
    kids = []
    for n in range(1, 11):  # children 0..9: hat n
        col, row = (n - 1) % 2, (n - 1) // 2
        base = f"Canvas/HatsInMenu/hat{n}/"
        # The hat's picture on top, its price pill under it, clear of the art.
        # Rows close enough that the last prices keep clear of the panel's rim.
        kids.append(ui(f"hat{n}", rt(165 + col * 270, 124 + row * 142, 176, 100), [
            image(f"hats/hat{n}.svg", color=[0.42, 0.36, 0.6, 1], aspect=True),
            button("HatBuyFunction", n),
            {"type": "OwnedMark", "key": f"Hat{n}", "price": base + f"hat{n}Price"},
        ], [
            # Until it is bought, a hat shows its price.
            ui(f"hat{n}Price", rt(88, 122, 104, 40), [image("ui/coin_pill.svg", kind="Sliced", raycast=False)], [
                icon(f"hat{n}PriceIcon", "ui/icon_coin.svg", 20, 20, 30),
                label(f"hat{n}PriceLabel", "500", 64, 20, 64, 34, 24),
            ]),
        ]))
    head = ui("HatsHeader", rt(w / 2, 0, 400, 104), [image("ui/panel_header.svg", kind="Sliced", raycast=False)],
              [label("HatsTitle", "Hats", 200, 44, 370, 70, 46)])
    kids.append(head)
    kids.append(close_button("HatListClose", w - 18, 18, "HatListClose"))
    return ui("HatsInMenu", rt(360, 570, w, h), [image("ui/panel.svg", kind="Sliced")], kids, active=False)


def claws():
    w, h = 560, 600
    names = ["Steel", "Gold", "Neon"]
    bases = ["button_blue", "button_orange", "button_pink"]
    prices = [None, "100", "200"]
    kids = [panel("ClawPanel", 360, 490, w, h, "Claws")]
    for n in range(1, 4):
        base = f"Canvas/ClawPopUp/claw{n}/"
        row = [image(f"ui/{bases[n - 1]}.svg", kind="Sliced"), button("ClawSelctionBtn", n)]
        parts = [icon(f"claw{n}Art", f"claws/claw{n}_body.svg", 92, 60, 110),
                 label(f"claw{n}Label", names[n - 1], 230, 60, 170, 70, 44)]
        if prices[n - 1]:
            row.append({"type": "OwnedMark", "key": f"Claw{n}", "owned": base + f"claw{n}Owned",
                        "price": base + f"claw{n}Price"})
            parts.append(ui(f"claw{n}Price", rt(364, 60, 124, 56), [image("ui/coin_pill.svg", kind="Sliced",
                                                                              raycast=False)], [
                icon(f"claw{n}PriceIcon", "ui/icon_coin.svg", 26, 28, 40),
                label(f"claw{n}PriceLabel", prices[n - 1], 80, 28, 80, 46, 30),
            ]))
            parts.append(ui(f"claw{n}Owned", rt(364, 60, 124, 56), [image("ui/coin_pill.svg", kind="Sliced",
                                                                              raycast=False, color=[0.62, 1, 0.7, 1])], [
                icon(f"claw{n}OwnedIcon", "ui/icon_check.svg", 62, 28, 42),
            ], active=False))
        kids.append(ui(f"claw{n}", rt(360, 330 + (n - 1) * 160, 440, 140), row, parts))
    kids.append(close_button("ClawClose", 622, 208, "ClawClose"))
    return dim("ClawPopUp", kids)


# ------------------------------------------------------------------ collection

def collection_slot(m):
    theme, title = THEMES[m - 1]
    w, h = 600, 740
    cells = [(110 + c * 190, 150 + r * 222) for r in range(3) for c in range(3)]
    cards = [ui(f"card{i + 1}", rt(x, y, 170, 204), [image("ui/card.svg", kind="Sliced", raycast=False)])
             for i, (x, y) in enumerate(cells)]
    kids = [ui("Cards", full(), [], [label("MachineTitle", title, w / 2, 22, 500, 56, 40, color=INK, outline=0),
                                      *cards])]
    for i, (x, y) in enumerate(cells):  # children 1..9: item n
        kids.append(ui(f"item{i + 1}", rt(x, y - 4, 148, 148), [
            image(f"items/{theme}{i + 1}.svg", color="#3a2a5a", raycast=False, aspect=True),
            {"type": "Animator", "enabled": False, "defaultState": "collected", "states": [
                {"name": "collected", "duration": 0.6, "tracks": [
                    {"path": "", "property": "localScale", "keys": [
                        {"t": 0, "v": [1], "ease": "outQuad"}, {"t": 0.25, "v": [1.25], "ease": "outBack"},
                        {"t": 0.6, "v": [1]}]}]}]},
        ]))
    return ui(f"CollectionSlot{m}", rt(320, 470, w, h), [], kids, active=False)


def collection():
    return dim("CollectionTable", [
        panel("CollectionPanel", 360, 600, 640, 870, "Collection", [collection_slot(m) for m in range(1, 5)]),
        close_button("CollectionTableClose", 646, 195, "CollectionTableClose"),
    ])


# ------------------------------------------------------------------ completion and loading

def complete():
    w, h = 560, 620
    # Earned stars: gold, not the white of a button's icon (white on the panel reads as empty).
    stars = [icon(f"Star{i}", "ui/icon_star.svg", w / 2 + (i - 1) * 110, 250 - (18 if i == 1 else 0), 96, YELLOW)
             for i in range(3)]
    return dim("levelcomplete", [
        panel("CompletePanel", 360, 520, w, h, "Well Done!", [
            label("CompleteText", "Machine complete!", w / 2, 140, 480, 60, 40, color=INK, outline=0),
            *stars,
            wide_button("next", w / 2, 400, 300, 116, "button_green", "Next", "nextbtn", icon_path="ui/icon_next.svg",
                        size=44, default=True),
            round_button("replay", w / 2 - 90, 530, 104, "round_button_blue", "ui/icon_replay.svg", "ree"),
            round_button("home", w / 2 + 90, 530, 104, "round_button_violet", "ui/icon_home.svg", "ho"),
        ]),
    ])


def final():
    w, h = 560, 600
    return dim("finalButtons", [
        panel("FinalPanel", 360, 520, w, h, "Amazing!", [
            label("FinalText", "You found every friend in every machine!", w / 2, 190, 460, 140, 40,
                  color=INK, outline=0, wrap=True),
            icon("FinalStar", "ui/icon_star.svg", w / 2, 340, 120, YELLOW),
            round_button("replay", w / 2 - 90, 490, 112, "round_button_blue", "ui/icon_replay.svg", "ree"),
            round_button("home", w / 2 + 90, 490, 112, "round_button_violet", "ui/icon_home.svg", "ho"),
        ]),
    ])


def loading_page():
    base = "Canvas/AddloadingPage/"
    cover = {"type": "Scene1Loading", "fillBar": base + "LoadingTrack/fillBar", "loading": base + "loading",
             "loadingAd": base + "loadingAd"}
    # Laid out as the loading scene: the title under the banner's strip, the bar above the
    # medium rectangle that fills the lower half while the bar runs.
    # A canvas of its own above the particles' order (50): the reveal's confetti stays behind it.
    return ui("AddloadingPage", full(), [{"type": "Canvas", "sortOrder": 55}, image("ui/bg_violet.svg", kind="Mirrored"),
                                         cover], [
        ui("loading", rt(360, 330, 220, 220), [image("ui/icon_claw.svg", raycast=False, aspect=True)]),
        ui("loadingAd", rt(360, 330, 320, 320), [image("ui/tile_glow.svg", raycast=False), spin(8)], [
            ui("loadingAdIcon", rt(160, 160, 200, 200), [image("ui/icon_claw.svg", raycast=False, aspect=True)]),
        ], active=False),
        ui("LoadingTrack", rt(360, 520, 480, 40), [image("ui/slider_track.svg", kind="Sliced", raycast=False)], [
            ui("fillBar", full(), [image("ui/slider_fill.svg", kind="Filled", fillAmount=0, raycast=False)]),
        ]),
        label("LoadingLabel", "Loading...", 360, BANNER_SAFE + 44, 400, 64, 48),
    ], active=False)


def canvas():
    return obj("Canvas", components=[{"type": "Canvas", "sortOrder": 0}], children=[
        *hud(),
        egg_popup(),
        reveal_panel(),
        menu(),
        settings(),
        store(),
        hats(),
        claws(),
        collection(),
        complete(),
        final(),
        burst("stars2", 360, 500, STARS, 60, (420, 900), (46, 14), spread=360, gravity=500),
        loading_page(),
        no_internet(),
        toast(ui, rt, image, text),  # over every panel; it takes no presses
    ])


def no_internet():
    """The rewarded offers' notice when no video can be played; shown for 1 s."""
    w, h = 520, 200
    return ui("nointernet", rt(360, 300, w, h), [image("ui/panel.svg", kind="Sliced")], [
        icon("nointernetIcon", "ui/icon_info.svg", 86, h / 2, 92),
        label("nointernetTitle", "No internet", 300, 72, 340, 56, 40, color=INK, outline=0),
        label("nointernetText", "Try again later!", 300, 132, 360, 44, 28, color=INK, outline=0),
    ], active=False)
