#!/usr/bin/env python3
"""Writes the main menu (assets/scenes/main_menu.json, the scene "MainMenu").

Layout, top to bottom, in 720x1080 reference pixels: the banner advert covers y 0..100; the
coin bar sits left at y 160 and the spot right of it (around x 640, y 160) is kept free for a
calendar button; the title ribbon, the waving mascot, Play, the two side-scene buttons, then
rate and privacy. The quit dialog (`box`), the privacy page (`Policy`), its close control
(`CloseBtns`) and the erase confirmation come last so they draw on top; a panel added later
goes after them.

    python3 tools/scenes/main_menu.py
"""
from front_common import *  # noqa: F401,F403
import daily_rewards
import backup_ui

MENU = "MainMenu"
NEXT = "SceneCalls"  # the object with NextSceneCalling


def controller():
    c = {"type": "MainMenu", "box": "Canvas/box", "play": "Canvas/play", "rate": "Canvas/rate",
         "Yes": "Canvas/box/QuitPanel/Yes", "No": "Canvas/box/QuitPanel/No",
         "Policy": "Canvas/Policy", "CloseBtns": "Canvas/CloseBtns", "eraseConfirm": "Canvas/EraseConfirm"}
    return obj(MENU, components=[c, {"type": "MainMenuCoinController", "cash": "Canvas/CoinBar/cash"}])


def coin_bar():
    return ui("CoinBar", rt(150, 160, 252, 76), [image("ui/coin_bar.svg", raycast=False, aspect=True)], [
        ui("cash", rt(160, 38, 150, 60), [text("0", 40, outline=4)]),
    ], tag=KEEP_CLEAR)


def mascot():
    return ui("Mascot", rt(360, 548, 420, 420), [], [
        ui("MascotGlow", rt(210, 210, 460, 460), [image("ui/tile_glow.svg", raycast=False), spin(16)]),
        ui("MascotPicture", rt(210, 220, 320, 320), [
            image(F + "mascot.svg", raycast=False, aspect=True),
            {"type": "RandomBlink", "closedSprite": F + "mascot_blink.svg", "minInterval": 1.8, "maxInterval": 4.5,
             "blinkDuration": 0.16},
            bob(2.2, -12),
        ]),
    ])


def play_button():
    o = wide_button("play", 360, 772, 420, 150, "button_green", "Play", icon_path="ui/icon_next.svg", size=68)
    bind(o, on(MENU, "loadscene"))
    o["components"].append(pulse(1.3, 1.06))
    return o


def side_button(name, x, base, caption, icon_path, scene):
    o = wide_button(name, x, 906, 316, 108, base, caption, icon_path=icon_path, size=38)
    bind(o, on(NEXT, "SelectAscene", scene))
    return o


def small_buttons():
    rate = round_button("rate", 290, 1010, 100, "round_button_orange", "ui/icon_star.svg")
    bind(rate, on(MENU, "rate_us"))
    rate["components"].append(wiggle(2.6, 10))
    privacy = round_button("PrivacyPolicies", 430, 1010, 100, "round_button_blue", "ui/icon_info.svg")
    bind(privacy, on(MENU, "PrivacyPolicy"))
    return [rate, privacy]


def quit_dialog():
    w, h = 560, 460
    yes = wide_button("Yes", w / 2 - 130, 350, 230, 110, "button_pink", "Yes", size=44)
    bind(yes, on(MENU, "Yess"))
    no = wide_button("No", w / 2 + 130, 350, 230, 110, "button_green", "No", size=44)
    bind(no, on(MENU, "Noo"))
    return dim("box", [
        panel("QuitPanel", 360, 540, w, h, "Leaving?", [
            ui("QuitMascot", rt(w / 2, 150, 120, 120), [image(F + "mascot_blink.svg", raycast=False, aspect=True)]),
            label("QuitText", "Do you want to quit Clawhatch?", w / 2, 245, 480, 60, 34, color=INK, outline=0),
            yes, no,
        ]),
    ])


PAGES = [
    ("On this device",
     "Clawhatch keeps your progress on this device, so you can carry on where you left off: your "
     "coins, the friends you found, the hats and claws you bought, the machines and egg slots you "
     "opened, your daily rewards and your settings."),
    ("What is sent",
     "Nothing leaves this device. The game makes a note of play events, such as a machine starting "
     "or an advert being shown, in a file on this device, and every advert is one of the game's "
     "own. There is no account and no name to give."),
    ("Deleting it",
     "Delete my progress wipes your coins, friends, hats, claws, machines, egg slots, daily rewards "
     "and settings from this device. The game then starts again from the beginning."),
]
ERASE_Y = 430  # the erase button on the last page, page pixels


def privacy_page():
    w, h = 620, 780
    vw, vh = 540, 520
    pages = []
    for i, (head, body) in enumerate(PAGES):
        last = i == len(PAGES) - 1
        kids = [
            label(f"Page{i + 1}Title", head, vw / 2, 40, vw - 40, 60, 40, color="#7b4fd6", outline=0),
            # The last page keeps its lower part for the erase button.
            ui(f"Page{i + 1}Text", rt(vw / 2, 210, vw - 56, 260) if last else rt(vw / 2, 280, vw - 56, 400), [
                text(body, 29, color=INK, outline=0, align="Left", wrap=True)]),
        ]
        if last:
            kids.append(bind(wide_button("DeleteProgress", vw / 2, ERASE_Y, 400, 104, "button_pink",
                                         "Delete my progress", size=36), on(MENU, "askEraseProgress")))
        pages.append(ui(f"Page{i + 1}", rt(vw / 2 + i * vw, vh / 2, vw, vh), [], kids))
    base = "Canvas/Policy/PolicyPanel/"
    dots = [ui(f"Dot{i + 1}", rt(w / 2 + (i - 1) * 40, 664, 22, 22), [image("ui/slider_knob.svg", raycast=False)])
            for i in range(3)]
    view = ui("Pages", rt(w / 2, 370, vw, vh), [
        image("ui/scroll_bg.svg", kind="Sliced"),
        {"type": "ScrollRect", "content": base + "Pages/PageStrip"},
        {"type": "PagingScrollView", "content": base + "Pages/PageStrip", "pageWidth": vw,
         "dots": [base + f"Dot{i + 1}" for i in range(3)]},
    ], [ui("PageStrip", rt(vw * 1.5, vh / 2, vw * 3, vh), [image(color=[1, 1, 1, 0])], pages)])
    prev = round_button("PreviousPage", 96, 664, 84, "round_button_violet", "ui/icon_back.svg")
    bind(prev, on(base + "Pages", "previousPage"))
    nxt = round_button("NextPage", w - 96, 664, 84, "round_button_violet", "ui/icon_next.svg")
    bind(nxt, on(base + "Pages", "nextPage"))
    return dim("Policy", [
        panel("PolicyPanel", 360, 560, w, h, "Privacy", [view, *dots, prev, nxt]),
    ])


def erase_dialog():
    """Asked before the save is emptied; drawn over the privacy page and its close control."""
    w, h = 580, 500
    erase = bind(wide_button("EraseYes", w / 2 - 136, 390, 240, 110, "button_pink", "Delete", size=42),
                 on(MENU, "eraseProgress"))
    keep = bind(wide_button("EraseNo", w / 2 + 136, 390, 240, 110, "button_green", "Keep", size=42),
                on(MENU, "keepProgress"))
    return dim("EraseConfirm", [
        panel("ErasePanel", 360, 560, w, h, "Delete?", [
            ui("EraseText", rt(w / 2, 210, w - 80, 190), [
                text("Delete all your progress? Your coins, friends, hats and unlocks will be gone for good.",
                     32, color=INK, outline=0, wrap=True)]),
            erase, keep,
        ]),
    ])


def policy_close():
    o = close_button("CloseBtns", 640, 196)
    bind(o, on(MENU, "CloseBtn"))
    o["active"] = False
    return o


def canvas_children():
    """Everything on the menu's canvas, back to front."""
    return [
        backdrop(),
        pin(coin_bar(), 0, 0),
        pin(daily_rewards.calendar_button("Canvas/CalendarButton", 640, 160, 104, "Canvas/CoinBar/cash"), 1, 0),
        title("Title", "Clawhatch", 360, 300, 640, 78),
        mascot(),
        play_button(),
        side_button("EggStudio", 186, "button_pink", "Egg Studio", F + "icon_egg.svg", 3),
        side_button("TruckToy", 534, "button_blue", "Truck Toy", F + "icon_truck.svg", 6),
        *small_buttons(),
        quit_dialog(),
        privacy_page(),
        policy_close(),
        erase_dialog(),
    ]


def scene_objects():
    return [
        ad_service(),
        controller(),
        obj(NEXT, components=[{"type": "NextSceneCalling"}]),
        camera(),
        music(),
        canvas(canvas_children()),
        *daily_rewards.calendar_objects("Canvas/CoinBar/cash"),
        # The browser cleared the save: the offer to restore a backup and its confirmation,
        # over the day's reward panel (the reward is due again on a save that starts over).
        canvas([backup_ui.cleared_panel(), backup_ui.restore_panel()], order=70) | {"name": "ProgressCanvas"},
        backup_ui.controller("ProgressCanvas/", progress=False, cleared=True),
    ]


def main():
    write("main_menu.json", scene_objects())


if __name__ == "__main__":
    main()
