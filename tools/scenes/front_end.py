#!/usr/bin/env python3
"""Writes the front-end scenes and the build list (assets/scenes/build.json):

    0 start_up.json          the first screen: the kept services and Loading (menu at 4 s)
    1 machine_selection.json four machines, 2 to 4 locked behind a video or a completion
    2 claw_machine.json      (tools/scenes/claw_machine.py)
    3 egg_decoration.json    pick a colour and a sticker for an egg
    4 loading.json           the loading scene every route passes through
    5 main_menu.json         "MainMenu" (tools/scenes/main_menu.py)
    6 truck.json             the landscape truck toy (tools/scenes/truck.py)

    python3 tools/scenes/front_end.py
"""
import json

from front_common import *  # noqa: F401,F403
from claw_ui import no_internet
import main_menu
import side_scenes

BUILD = [("StartUp", "start_up.json"), ("MachineSelection", "machine_selection.json"),
         ("ClawMachine", "claw_machine.json"), ("EggDecoration", "egg_decoration.json"),
         ("Loading", "loading.json"), ("MainMenu", "main_menu.json"), ("Truck", "truck.json")]

THEMES = [("Farm Friends", "farm", "button_green"), ("Sea Buddies", "sea", "button_blue"),
          ("Dino Land", "dino", "button_orange"), ("Space Pals", "space", "button_violet")]


# ------------------------------------------------------------------ 0: start-up

def start_up():
    return [
        # Loading rides on the kept ad service, so its app-open request at 6 s still happens
        # after the menu has replaced this scene.
        ad_service([{"type": "Loading"}]),
        camera(),
        music(),
        canvas([
            backdrop(),
            ui("Glow", rt(360, 500, 620, 620), [image("ui/tile_glow.svg", raycast=False), spin(18)]),
            ui("Mascot", rt(360, 500, 380, 380), [
                image(F + "mascot.svg", raycast=False, aspect=True),
                {"type": "RandomBlink", "closedSprite": F + "mascot_blink.svg", "minInterval": 1.2, "maxInterval": 3},
                bob(1.8, -14)]),
            title("Title", "Clawhatch", 360, 210, 660, 82),
            label("Tagline", "Catch it. Hatch it. Collect them all!", 360, 760, 640, 60, 36),
            ui("Eggs", rt(360, 880, 520, 130), [], [
                ui(f"Egg{i + 1}", rt(65 + i * 130, 65, 92, 112), [
                    image(f"eggs/{e}.svg", raycast=False, aspect=True), bob(1.6, -10 if i % 2 else 10)])
                for i, e in enumerate(["regular1", "rare2", "epic1", "golden"])]),
            label("StartHint", "Getting the machines ready...", 360, 1010, 600, 50, 28, color=LILAC, outline=3),
        ]),
    ]


# ------------------------------------------------------------------ the end screen

def thanks():
    """What stays on screen once the player quits where the program cannot close (the
    browser): the game's backdrop and a tap to start again. Not in the build list: the app
    loads it by file."""
    return [
        camera(),
        canvas([
            backdrop(),
            ui("Mascot", rt(360, 560, 340, 340), [image(F + "mascot.svg", raycast=False, aspect=True)]),
            # The ribbon's title narrower than title()'s: the long line keeps clear of its sparkles.
            ui("Title", rt(360, 250, 680, 680 * 170 / 640), [image(F + "title_ribbon.svg", raycast=False, aspect=True)], [
                label("TitleText", "Thanks for playing", 340, 680 * 170 / 640 * 0.40, 680 * 0.58, 80, 52, outline=5),
            ]),
            label("TapHint", "Tap to play again", 360, 860, 600, 60, 40),
        ]),
    ]


# ------------------------------------------------------------------ 4: loading

def claw_picture(name, x, y, k, children=()):
    """A claw holding a golden egg, k times the size of the claw-scene art (the body's jaw
    bolts are 44 px either side of its centre and 48 px below it; jaws hang from their top)."""
    bx, by = 150, 100
    return ui(name, rt(x, y, 300 * k, 340 * k), [image(color=[1, 1, 1, 0], raycast=False)], [
        ui(name + "Cable", rt(bx * k, 20 * k, 16 * k, 60 * k), [image("claws/cable.svg", raycast=False)]),
        ui(name + "Egg", rt(bx * k, 250 * k, 110 * k, 134 * k), [image("eggs/golden.svg", raycast=False, aspect=True)]),
        ui(name + "Left", rt((bx - 44) * k, (by + 48 + 85) * k, 70 * k, 170 * k), [
            image("claws/claw2_left.svg", raycast=False, aspect=True)]),
        ui(name + "Right", rt((bx + 44) * k, (by + 48 + 85) * k, 70 * k, 170 * k), [
            image("claws/claw2_right.svg", raycast=False, aspect=True)]),
        ui(name + "Body", rt(bx * k, by * k, 180 * k, 140 * k), [
            image("claws/claw2_body.svg", raycast=False, aspect=True)]),
        *children,
    ])


def loading_scene():
    base = "Canvas/"
    tips = "Tip: rarer eggs take longer to hatch, and pay more coins."
    plain = ui("loading", rt(360, 540, 720, 1080), [image(color=[1, 1, 1, 0], raycast=False)], [
        ui("LoadingGlow", rt(360, 340, 420, 420), [image("ui/tile_glow.svg", raycast=False), spin(10)]),
        claw_picture("LoadingClaw", 360, 338, 0.82),
        ui("EggRow", rt(360, 700, 560, 130), [], [
            ui(f"RowEgg{i + 1}", rt(70 + i * 140, 65, 92, 112), [
                image(f"eggs/{e}.svg", raycast=False, aspect=True), bob(1.4, -12 if i % 2 else 12)])
            for i, e in enumerate(["regular2", "rare1", "epic3", "golden"])]),
        label("Tip", tips, 360, 850, 600, 110, 32, wrap=True),
    ])
    online = ui("loadingAd", rt(360, 540, 720, 1080), [image(color=[1, 1, 1, 0], raycast=False)], [
        ui("LoadingAdGlow", rt(360, 330, 300, 300), [image("ui/tile_glow.svg", raycast=False), spin(10)]),
        claw_picture("LoadingAdClaw", 360, 330, 0.66),
        label("AdNote", "Adverts keep Clawhatch free. Thank you!", 360, 556, 640, 36, 26, color=LILAC, outline=3),
    ], active=False)
    return [
        ad_service(),
        obj("LoadingScene", components=[{"type": "loadingSCene", "fillBar": base + "LoadingBar/fillBar",
                                         "loading": base + "loading", "loadingAd": base + "loadingAd"}]),
        camera(),
        music(),
        canvas([
            backdrop(),
            plain,
            online,
            # The top 100 px are left to the banner the main menu puts up.
            label("LoadingTitle", "Loading...", 360, 152, 500, 76, 54, outline=5),
            bar("LoadingBar", 360, 510, 520),
        ]),
    ]


# ------------------------------------------------------------------ 1: machine selection

CARD_W, CARD_H = 310, 350
CARDS = [(190, 446), (530, 446), (190, 806), (530, 806)]


def video_offer(n, x, y):
    """Child 0 of a locked machine: the video offer over the machine's window. It is a canvas
    of its own one order up, so it draws over the machine's picture; its rectangles are on the
    whole screen."""
    w, h = 270, 250
    top = y - CARD_H / 2 + 24 + h / 2
    veil = ui(f"button{n}Veil", rt(x, top, w, h), [
        image("ui/card.svg", kind="Sliced", color=[0.16, 0.08, 0.3, 0.82]),
    ], [
        icon(f"button{n}Lock", "ui/icon_lock.svg", w / 2, 66, 92),
        label(f"button{n}Finish", "Finish " + THEMES[n - 2][0] + " or", w / 2, 134, w - 20, 40, 24, color=LILAC,
              outline=3),
        ui(f"button{n}Watch", rt(w / 2, 196, 230, 80), [image("ui/button_blue.svg", kind="Sliced", raycast=False)], [
            icon(f"button{n}WatchIcon", "ui/icon_video.svg", 44, 34, 50),
            label(f"button{n}WatchLabel", "Unlock", 140, 34, 140, 48, 32),
        ]),
    ])
    offer = clicks(on("Offers", "OnPressed", n - 2))
    return obj(f"button{n}_Video_Icon", components=[{"type": "Canvas", "sortOrder": 1}, offer], children=[veil])


def machine_card(n, x, y):
    title_, theme, base = THEMES[n - 1]
    w, h = CARD_W, CARD_H
    sel = "SelectionScene"
    kids = [video_offer(n, x, y)] if n >= 2 else []
    kids += [
        ui(f"Window{n}", rt(w / 2, 149, 250, 230), [image(f"machines/bg{n}.svg", raycast=False)]),
        ui(f"Friend{n}", rt(w / 2, 165, 170, 170), [image(f"items/{theme}1.svg", raycast=False, aspect=True)]),
        ui(f"Plate{n}", rt(w / 2, 298, 276, 76), [image(f"ui/{base}.svg", kind="Sliced", raycast=False)], [
            label(f"Name{n}", title_, 138, 32, 256, 52, 34)]),
    ]
    comps = [image("ui/card.svg", kind="Sliced"),
             clicks(on(sel, "selction", n), on(sel, "ComplateLoading"), interactable=(n == 1)),
             pulse(1.6, 1.03, enabled=(n == 1))]
    if n >= 2:
        comps.append({"type": "SavedKeyUnlock", "keys": [f"button{n}", f"button{n}_Video_Icon"],
                      "lockIcon": f"Canvas/Machines/button{n}/button{n}_Video_Icon"})
    return ui(f"button{n}", rt(x, y, w, h), comps, kids)


def machine_selection():
    back = bind(round_button("Back", 62, 176, 96, "round_button_violet", "ui/icon_back.svg"),
                on("SceneCalls", "SelectAscene", 5))
    rate = bind(round_button("Rate", 658, 176, 96, "round_button_orange", "ui/icon_star.svg"),
                on("SceneCalls", "rate_us"))
    return [
        ad_service(),
        obj("SelectionScene", components=[{
            "type": "SelectionScene", "FillingBar": "Canvas/Bar/FillingBar",
            "VideoButtons": [f"Canvas/Machines/button{n}/button{n}_Video_Icon" for n in (2, 3, 4)]}]),
        obj("SceneCalls", components=[{"type": "NextSceneCalling"}]),
        obj("Offers", components=[{"type": "RewardedVideo", "nointernet": "Notice/nointernet",
                                   "rewardedBtn": [f"Canvas/Machines/button{n}/button{n}_Video_Icon" for n in (2, 3, 4)]}]),
        camera(),
        music(),
        # Over the machines' video offers, which sit one canvas order up.
        obj("Notice", components=[{"type": "Canvas", "sortOrder": 2}], children=[no_internet()]),
        canvas([
            backdrop(),
            pin(title("Title", "Pick a Machine", 360, 180, 500, 50), 0.5, 0),
            pin(back, 0, 0),
            pin(rate, 1, 0),
            ui("Machines", full(), [], [machine_card(n + 1, x, y) for n, (x, y) in enumerate(CARDS)]),
            pin(label("BarLabel", "Tap a machine to play!", 360, 1008, 600, 46, 32), 0.5, 1),
            pin(bar("Bar", 360, 1050, 520, "FillingBar", 0.0), 0.5, 1),
        ]),
    ]


def write_build_list():
    out = ROOT / "scenes" / "build.json"
    out.write_text(json.dumps({"start": "StartUp", "scenes": [{"name": n, "file": "scenes/" + f} for n, f in BUILD]},
                              indent=1) + "\n")
    print("wrote", out)


def main():
    write("start_up.json", start_up())
    write("thanks.json", thanks())
    write("machine_selection.json", machine_selection())
    write("loading.json", loading_scene())
    main_menu.main()
    side_scenes.main()
    write_build_list()


if __name__ == "__main__":
    main()
