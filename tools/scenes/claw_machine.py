#!/usr/bin/env python3
"""Writes the claw-machine scene (assets/scenes/claw_machine.json) and the egg prefabs
(assets/prefabs/eggs/*.json).

The layout is easier to keep right as numbers than as hand-edited JSON: the playfield is in
world units, the HUD and panels in 720x1080 reference pixels, and the two meet where the
slot timers sit under the slots. Run after changing anything here:

    python3 tools/scenes/claw_machine.py
"""
import json
import pathlib

from claw_layout import *  # noqa: F401,F403  (world layout numbers and helpers)
import claw_ui
from access_labels import label_buttons
import backup_ui
import screen_fit
import claw_world
import names

ROOT = pathlib.Path(__file__).resolve().parents[2] / "assets"


def egg_prefab(name, tag, sprite):
    return {
        "name": name, "tag": tag,
        "components": [
            {"type": "SpriteRenderer", "sprite": sprite, "sortingOrder": ORDER_EGG},
            {"type": "PolygonCollider2D", "points": EGG_OUTLINE, "friction": 0.7, "bounciness": 0.04},
            {"type": "Rigidbody2D", "mass": 1, "linearDrag": 1.0, "angularDrag": 8.0},
        ],
    }


EGGS = [  # TotalEggs order: three tiers of three, then the egg that closes every batch
    ("regular1", "Regular"), ("regular2", "Regular"), ("regular3", "Regular"),
    ("rare1", "Rare"), ("rare2", "Rare"), ("rare3", "Rare"),
    ("epic1", "Epic"), ("epic2", "Epic"), ("epic3", "Epic"),
    ("golden", "GoldenOne"),
]


def controller():
    themes = ["farm", "sea", "dino", "space"]
    items = {f"CollectionOfItems{m + 1}": ["items/unknown.svg"] + [f"items/{t}{i}.svg" for i in range(1, 10)]
             for m, t in enumerate(themes)}
    ui = "Canvas/"
    pop = ui + "EggRewardPopUp/EggPanel/"
    c = {
        "type": "Scene2",
        "TotalEggs": [f"prefab:eggs/{e}" for e, _ in EGGS],
        **items,
        "CollectionOfbg": ["machines/bg1.svg"] + [f"machines/bg{i}.svg" for i in range(1, 5)],
        "CollectionOfItemsInteger": [0],
        "CollectionOfBody": ["claws/claw1_body.svg"] + [f"claws/claw{i}_body.svg" for i in (1, 2, 3)],
        "CollectionOfLeftClaw": ["game/claw1_left_open.svg"] + [f"game/claw{i}_left_open.svg" for i in (1, 2, 3)],
        "CollectionOfRigthClaw": ["game/claw1_right_open.svg"] + [f"game/claw{i}_right_open.svg" for i in (1, 2, 3)],
        "Handle": "Controls/Handle",
        "Catcher": "Machine/ClawMachine",
        "EggRewardPopUp": ui + "EggRewardPopUp",
        "RewardedItems": ui + "RewardedItems",
        "Egg": pop + "Egg",
        "RewardedPopUp_TimerSlot": pop + "RewardedPopUp_TimerSlot",
        "Cartoon": ui + "RewardedItems/RevealPanel/Cartoon",
        "MenuButton": ui + "MenuButton",
        "CollectionButton": ui + "CollectionButton",
        "MenuTable": ui + "MenuTable",
        "SettingPopUp": ui + "SettingPopUp",
        "ClawPopUp": ui + "ClawPopUp",
        "StorePopUp": ui + "StorePopUp",
        "HatsInMenu": ui + "HatsInMenu",
        "CollectionTable": ui + "CollectionTable",
        **{f"CollectionSlot{m}": ui + f"CollectionTable/CollectionPanel/CollectionSlot{m}" for m in range(1, 5)},
        "finalButtons": ui + "finalButtons",
        "levelcomplete": ui + "levelcomplete",
        "FirstSlotItem": "Slots/Slot1/FirstSlotItem",
        "SecondSlotItem": "Slots/Slot2/SecondSlotItem",
        "ThirdSlotItem": "Slots/Slot3/ThirdSlotItem",
        "FourthSlotItem": "Slots/Slot4/FourthSlotItem",
        "CoinsTotal": ui + "CoinBar/CoinsTotal",
        "coinsCollection_btn": pop + "coinsCollection_btn",
        "OpenWithCoins": pop + "RewardedPopUp_TimerSlot/OpenWithCoins",
        "Confeti": ui + "RewardedItems/Confeti",
        "AddloadingPage": ui + "AddloadingPage",
        "Slot3Locker": "Slots/Slot3/Slot3Locker",
    }
    return {"name": "Scene2", "components": [c, {"type": "ClawBackKey"}]}


def offers():
    """The rewarded-video offers of the claw scene: egg slots 2 and 4, and hatching now."""
    notice = "Canvas/nointernet"
    return {"name": "RewardedOffers", "components": [
        {"type": "RewardedVideo2",
         "rewardedBtn": ["Canvas/eggdon1", "Canvas/StorePopUp/Slot2Unlock", "Canvas/eggdon3"],
         "ObjectsToDisActive": ["Slots/Slot2/lock1"], "ObjectsToDisActive2": ["Slots/Slot4/lock3"],
         "nointernet": notice},
        {"type": "RewardedVideo3", "rewardedBtn": "Canvas/EggRewardPopUp/EggPanel/RewardedPopUp_TimerSlot/VideoAd",
         "nointernet": notice},
    ]}


def camera():
    return {"name": "Main Camera", "tag": "MainCamera", "position": [0, CAMERA_Y, -10],
            "components": [{"type": "Camera", "orthographicSize": CAMERA_SIZE,
                            "background": "#1d0b35", "forcedAspect": 0.6666667,
                            # The slots, the handle and the drop button at the screen's bottom.
                            "viewportAnchor": [0.5, 1]}]}


def ad_service():
    # The first copy lives on across scene loads; copies in later scenes remove themselves.
    return {"name": "AdService", "components": [{"type": "MediationSdk"}, {"type": "FirebaseInit"}]}


def main():
    scene = {"objects": [
        ad_service(),
        controller(),
        offers(),
        camera(),
        claw_world.backdrop(),
        claw_world.machine(),
        claw_world.slots(),
        claw_world.controls(),
        claw_world.sounds(),
        claw_world.sound_board(),
        claw_world.music(),
        claw_ui.canvas(),
        backup_ui.controller("Canvas/SettingPopUp/"),
    ]}
    screen_fit.fit(scene["objects"])
    out = ROOT / "scenes" / "claw_machine.json"
    label_buttons(scene["objects"])
    out.write_text(json.dumps(scene, indent=1) + "\n")
    print("wrote", out)
    names.write_header("claw_machine.json", scene)
    eggs = ROOT / "prefabs" / "eggs"
    eggs.mkdir(parents=True, exist_ok=True)
    for name, tag in EGGS:
        p = eggs / f"{name}.json"
        prefab_name = "Egg" + name[0].upper() + name[1:]
        p.write_text(json.dumps(egg_prefab(prefab_name, tag, f"eggs/{name}.svg"), indent=1) + "\n")
        print("wrote", p)


if __name__ == "__main__":
    main()
