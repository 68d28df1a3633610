#!/usr/bin/env python3
"""The daily reward calendar and its panel, as scene objects, and the day-tile prefab
(assets/prefabs/daily_reward_day.json).

`calendar_objects(cash)` returns the root objects a scene adds (the main menu): the kept
calendar object "DailyRewards" with the panel, the reward popup and the coin listener, whose
`cash` is the path of the scene's coin text. `calendar_button(...)` is the menu's button that
opens the panel. Run to rewrite the prefab and the test fixture scenes:

    python3 tools/scenes/daily_rewards.py
"""
import json
import pathlib

from claw_layout import INK, CREAM, YELLOW, obj
from claw_ui import (KEEP_CLEAR, COINS, CONFETTI, burst, button, close_button, full, icon, image, label, panel, round_button,
                     rt, spin, text, ui, wide_button)
from screen_fit import fit, pin

REPO = pathlib.Path(__file__).resolve().parents[2]
ASSETS = REPO / "assets"
FIXTURE = REPO / "tests" / "data" / "rewards"

CAL = "DailyRewards"
PANEL = CAL + "/DailyRewardsCanvas"
WIN = PANEL + "/Window"
POP = CAL + "/RewardPopUp"
DIM = [0.07, 0.02, 0.15, 0.74]

DAYS = [50, 100, 150, 200, 250, 300, 1000]  # the seventh is the big one
TILE = (134, 206)   # four to a row: the week fits the view in two rows, days 5 to 7 centred
SPACING = (12, 16)
COLUMNS = 4
WIN_W, WIN_H = 660, 880


def rewards():
    return [{"unit": "Coins", "reward": n, "sprite": f"rewards/day{i + 1}.svg"} for i, n in enumerate(DAYS)]


# ------------------------------------------------------------------ the day tile

def day_tile_prefab():
    w, h = TILE
    return {"name": "DayTile", "components": [
        rt(w / 2, h / 2, w, h),
        image("ui/day_tile.svg", raycast=False),
        {"type": "DailyRewardUI", "showRewardName": False,
         "textDay": "DayTile/TextDay", "textReward": "DayTile/TextReward",
         "imageRewardBackground": "DayTile", "imageRewardBackgroundClaimed": "DayTile/Glow",
         "imageReward": "DayTile/Picture", "imageClaimedMark": "DayTile/ClaimedMark",
         "colorClaim": "#ffffff", "claimedImage": "ui/day_tile_claimed.svg", "unClaimedImage": "ui/day_tile.svg"},
    ], "children": [
        ui("Glow", full(), [image("ui/day_tile_glow.svg", raycast=False)], active=False),
        # The day keeps clear of the claimed mark in the top right corner, its outline too
        # at the largest text size.
        ui("TextDay", rt(w / 2 - 18, 28, w - 60, 40), [text("Day 1", 30, color=CREAM, outline=4)]),
        ui("Picture", rt(w / 2, 104, 108, 108), [image("rewards/day1.svg", raycast=False, aspect=True)]),
        ui("TextReward", rt(w / 2, 172, w - 16, 44), [text("0", 34, color=YELLOW, outline=4)]),
        ui("ClaimedMark", rt(w - 20, 22, 36, 36), [image("ui/round_button_green.svg", raycast=False)], [
            icon("Check", "ui/icon_check.svg", 18, 16, 28)], active=False),
    ]}


# ------------------------------------------------------------------ the panel

def calendar_view():
    vw, vh = 600, 520
    cols = COLUMNS
    cw = cols * TILE[0] + (cols - 1) * SPACING[0]
    content = obj("Content", None, [
        {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
         "anchoredPosition": [0, 0], "sizeDelta": [cw, 0]},
        {"type": "GridLayoutGroup", "cellSize": list(TILE), "spacing": list(SPACING),
         "padding": {"left": 0, "right": 0, "top": 6, "bottom": 6},
         "constraint": "FixedColumnCount", "constraintCount": cols, "fitContentHeight": True,
         "centerLastRow": True},
    ])
    viewport = ui("Viewport", {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                               "sizeDelta": [-28, -28]}, [image(color="#ffffff00")], [content])
    return ui("Calendar", rt(WIN_W / 2, 430, vw, vh), [
        image("ui/scroll_bg.svg", kind="Sliced"),
        {"type": "ScrollRect", "content": WIN + "/Calendar/Viewport/Content", "viewport": WIN + "/Calendar/Viewport"},
    ], [viewport])


def debug_panel():
    names = [("AdvanceDay", "+1 Day"), ("AdvanceHour", "+1 Hour"), ("ResetRewards", "Reset"), ("ReloadScene", "Reload")]
    kids = [wide_button(n, 72 + i * 148, 28, 136, 56, "button_violet", caption, size=24) for i, (n, caption) in enumerate(names)]
    return ui("DebugPanel", rt(WIN_W / 2, 846, 600, 56), [], kids, active=False)


def window():
    claim = wide_button("Claim", 180, 760, 280, 116, "button_green", "Claim", size=44)
    # The doubled claim rides on the claim button: it shows exactly when a claim does.
    claim["children"].append(
        wide_button("DoubleIt", 440, 58, 280, 116, "button_orange", "Double", icon_path="ui/icon_video.svg", size=40))
    status = ui("TimeDue", rt(WIN_W / 2, 120, 600, 80), [image("ui/timer_panel.svg", kind="Sliced", raycast=False)], [
        ui("TextTimeDue", rt(300, 40, 570, 64), [text("You can claim your reward!", 27, color=CREAM, outline=3)])])
    return panel("Window", 360, 590, WIN_W, WIN_H, "Daily Rewards", [
        status,
        calendar_view(),
        claim,
        wide_button("Close", WIN_W / 2, 760, 300, 116, "button_blue", "Close", size=44),
        debug_panel(),
        close_button("CloseWindow", WIN_W - 20, 20),
    ])


def reward_popup():
    w, h = 540, 620
    return ui("RewardPopUp", full(), [{"type": "Canvas", "sortOrder": 61}], [
        ui("PopUpDim", full(), [image(color=DIM)]),
        panel("PopUpPanel", 360, 520, w, h, "Reward!", [
            ui("PopUpGlow", rt(w / 2, 250, 380, 380), [image("ui/tile_glow.svg", raycast=False), spin(12)]),
            ui("RewardImage", rt(w / 2, 250, 240, 240), [image("rewards/day1.svg", raycast=False, aspect=True)]),
            ui("RewardText", rt(w / 2, 432, w - 40, 70), [text("You got 50 Coins!", 42, color=CREAM, outline=4)]),
            wide_button("Collect", w / 2, 540, 300, 116, "button_green", "Great!", size=46),
            burst("PopUpCoins", w / 2, 250, COINS, 24, (300, 620), (44, 30), playOnAwake=True),
        ]),
        burst("PopUpConfetti", 360, 240, CONFETTI, 60, (380, 820), (26, 20), spread=120, playOnAwake=True),
    ], active=False)


def calendar_objects(cash, keep_open=False):
    """The calendar object with its panel. cash: path of the scene's coin text."""
    b = WIN + "/"
    interface = {
        "type": "DailyRewardsInterface",
        "canvas": PANEL, "DRS": CAL + "/DailyRewardScript", "obj": PANEL,
        "dailyRewardTemplate": "prefab:daily_reward_day", "isDebug": False, "oneTimeCheck": False,
        "panelDebug": b + "DebugPanel",
        "buttonAdvanceDay": b + "DebugPanel/AdvanceDay", "buttonAdvanceHour": b + "DebugPanel/AdvanceHour",
        "buttonReset": b + "DebugPanel/ResetRewards", "buttonReloadScene": b + "DebugPanel/ReloadScene",
        "panelReward": POP, "textReward": POP + "/PopUpPanel/RewardText",
        "buttonCloseReward": POP + "/PopUpPanel/Collect", "imageReward": POP + "/PopUpPanel/RewardImage",
        "buttonClaim": b + "Claim", "buttonClose": b + "Close", "buttonCloseWindow": b + "CloseWindow",
        "DoubleIt": b + "Claim/DoubleIt", "textTimeDue": b + "TimeDue/TextTimeDue",
        "dailyRewardsGroup": b + "Calendar/Viewport/Content", "scrollRect": b + "Calendar",
    }
    canvas = ui("DailyRewardsCanvas", full(), [{"type": "Canvas", "sortOrder": 60}], [
        ui("PanelDim", full(), [image(color=DIM)]),
        window(),
    ])
    listener = obj("DailyRewardScript", None, [{"type": "DailyRewardScript", "cash": cash, "enabled": False}])
    return [obj(CAL, None, [
        {"type": "DailyRewards", "isSingleton": True, "keepOpen": keep_open, "rewards": rewards()},
        interface,
        {"type": "IntegrationDailyRewards"},
    ], [canvas, reward_popup(), listener])]


def calendar_button(path, x, y, size, cash):
    """The menu's round calendar button at path (its parent's path + its name); cash: path of
    the menu's coin text."""
    name = path.rsplit("/", 1)[-1]
    b = round_button(name, x, y, size, "round_button_orange", "ui/icon_calendar.svg", "OpenDailyRewards", target=path)
    b["components"].append({"type": "DailyRewardsButton", "cash": cash})
    return b


# ------------------------------------------------------------------ test fixture

def fixture_scene():
    """A small menu: the ad service, a coin text and the calendar button over the backdrop."""
    menu = obj("Menu", None, [{"type": "Canvas", "sortOrder": 0}], [
        ui("Backdrop", full(), [image("ui/bg_violet.svg", kind="Mirrored", raycast=False)]),
        pin(ui("CoinBar", rt(150, 60, 260, 78), [image("ui/coin_bar.svg", raycast=False, aspect=True)], [
            ui("CoinsTotal", rt(160, 39, 150, 60), [text("0", 38, outline=4)])], tag=KEEP_CLEAR), 0, 0),
        pin(calendar_button("Menu/CalendarButton", 640, 64, 104, "Menu/CoinBar/CoinsTotal"), 1, 0),
    ])
    return {"objects": fit([
        {"name": "AdService", "components": [{"type": "MediationSdk"}]},
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
         "components": [{"type": "Camera", "orthographicSize": 10, "background": "#1d0b35", "forcedAspect": 0.6666667}]},
        menu,  # before the calendar, as on the main menu: its button starts first
        *calendar_objects("Menu/CoinBar/CoinsTotal"),
    ])}


def elsewhere_scene():
    return {"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
         "components": [{"type": "Camera", "orthographicSize": 10, "background": "#1d0b35", "forcedAspect": 0.6666667}]},
        {"name": "Elsewhere"},
    ]}


def write(path, data):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(data, indent=1) + "\n")
    print("wrote", path)


def main():
    write(ASSETS / "prefabs" / "daily_reward_day.json", day_tile_prefab())
    write(FIXTURE / "scenes" / "rewards.json", fixture_scene())
    write(FIXTURE / "scenes" / "elsewhere.json", elsewhere_scene())
    write(FIXTURE / "scenes" / "build.json", {"scenes": [{"name": "Rewards", "file": "scenes/rewards.json"},
                                                       {"name": "Elsewhere", "file": "scenes/elsewhere.json"}]})


if __name__ == "__main__":
    main()
