"""Names for assistive technology: a button with no text on it gets a `label` from the icon
it shows (or, where one icon serves several purposes, from its object's name); a slider gets
one from its object's name."""
import re

BY_NAME = {
    "PreviousPage": "Previous page",
    "NextPage": "Next page",
    "VideoAd": "Hatch now with a video",
    "DownMovement": "Drop the claw",
}
SLIDERS = {
    "MusicSlider": "Music volume",
    "SoundSlider": "Sound volume",
}
BY_ICON = {
    "ui/icon_close.svg": "Close",
    "ui/icon_menu.svg": "Menu",
    "ui/icon_collection.svg": "Collection",
    "ui/icon_down.svg": "Drop the claw",
    "ui/icon_video.svg": "Watch a video",
    "ui/icon_back.svg": "Back",
    "ui/icon_star.svg": "Rate the game",
    "ui/icon_replay.svg": "Replay",
    "ui/icon_home.svg": "Home",
    "ui/icon_next.svg": "Next",
    "ui/icon_calendar.svg": "Daily rewards",
    "ui/icon_info.svg": "Privacy policy",
    "frontend/icon_brake.svg": "Brake",
}


def _texts(o):
    if any(c.get("type") == "Text" and c.get("text") for c in o.get("components", [])):
        return True
    return any(_texts(ch) for ch in o.get("children", []))


def _sprites(o):
    out = [c["sprite"] for c in o.get("components", []) if c.get("type") == "Image" and c.get("sprite")]
    for ch in o.get("children", []):
        out += _sprites(ch)
    return out


def _label(o):
    if o.get("name") in BY_NAME:
        return BY_NAME[o["name"]]
    for s in reversed(_sprites(o)):
        if s in BY_ICON:
            return BY_ICON[s]
        m = re.fullmatch(r"frontend/(egg_colour|sticker)(\d+)\.svg", s)
        if m:
            return ("Colour " if m.group(1) == "egg_colour" else "Sticker ") + m.group(2)
    return None


def label_buttons(objects):
    """Adds a label to every text-less button and every known slider under objects; returns
    objects."""
    def walk(o):
        for c in o.get("components", []):
            if c.get("type") == "Button" and "label" not in c and not _texts(o):
                name = _label(o)
                if name:
                    c["label"] = name
            if c.get("type") == "Slider" and "label" not in c and o.get("name") in SLIDERS:
                c["label"] = SLIDERS[o["name"]]
        for ch in o.get("children", []):
            walk(ch)
    for o in objects:
        walk(o)
    return objects
