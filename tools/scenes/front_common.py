"""Pieces every front-end scene shares: the kept services (ad service, background sound), a
2:3 camera, the violet backdrop, idle animations and a few UI blocks on top of claw_ui's.
UI rectangles are in 720x1080 reference pixels (1080x720 in landscape), centre relative to
the parent's top left."""
import json
import pathlib

from access_labels import label_buttons
import names

from claw_layout import obj, INK, CREAM, PINK, YELLOW, LILAC  # noqa: F401
from claw_ui import rt, full, image, text, button, ui, label, icon, round_button, wide_button, close_button, \
    panel, dim, spin, burst, STARS, CONFETTI, KEEP_CLEAR  # noqa: F401
from screen_fit import fit, pin  # noqa: F401

ROOT = pathlib.Path(__file__).resolve().parents[2] / "assets"
F = "frontend/"


def write(name, objects, ref=(720, 1080)):
    out = ROOT / "scenes" / name
    out.write_text(json.dumps({"objects": label_buttons(fit(objects, ref))}, indent=1) + "\n")
    print("wrote", out)
    names.write_header(name, {"objects": objects})


def ad_service(extra=()):
    # The first copy lives on across scene loads; copies in later scenes remove themselves.
    return {"name": "AdService", "components": [{"type": "MediationSdk"}, {"type": "FirebaseInit"}, *extra]}


def music():
    return obj("Bgsound", components=[
        {"type": "AudioSource", "clip": "bg_music.json", "volume": 0.45, "loop": True, "playOnAwake": True},
        {"type": "BgSoundController"},
    ])


def camera(size=5.4, aspect=0.6666667, pos=(0, 0), children=()):
    return obj("Main Camera", [pos[0], pos[1], -10],
               [{"type": "Camera", "orthographicSize": size, "background": "#1d0b35", "forcedAspect": aspect}],
               children, tag="MainCamera")


def canvas(children, order=0):
    return obj("Canvas", components=[{"type": "Canvas", "sortOrder": order}], children=children)


def backdrop():
    # The violet picture at the reference size in the middle, run on to the screen's edges.
    return ui("Backdrop", full(), [image("ui/bg_violet.svg", kind="Mirrored", raycast=False)])


def on(target, op, arg=None, component=None):
    b = {"target": target, "op": op}
    if arg is not None:
        b["arg"] = arg
    if component:
        b["component"] = component
    return b


def clicks(*bindings, interactable=True, enabled=True):
    c = {"type": "Button", "onClick": list(bindings)}
    if not interactable:
        c["interactable"] = False
    if not enabled:
        c["enabled"] = False
    return c


def anim(name, period, prop, keys, enabled=True):
    a = {"type": "Animator", "defaultState": name, "states": [
        {"name": name, "loop": True, "duration": period, "tracks": [{"path": "", "property": prop, "keys": keys}]}]}
    if not enabled:
        a["enabled"] = False
    return a


def pulse(period=1.2, amount=1.06, enabled=True):
    h = period / 2
    return anim("idle", period, "localScale", [{"t": 0, "v": [1], "ease": "inOutQuad"},
                                               {"t": h, "v": [amount], "ease": "inOutQuad"}, {"t": period, "v": [1]}],
                enabled)


def wiggle(period=2.4, angle=9, enabled=True):
    return anim("idle", period, "localRotation", [{"t": 0, "v": [0]}, {"t": 0.15 * period, "v": [angle]},
                                                  {"t": 0.3 * period, "v": [-angle]}, {"t": 0.42 * period, "v": [0]},
                                                  {"t": period, "v": [0]}], enabled)


def bob(period=2.0, dy=10, enabled=True):
    h = period / 2
    return anim("idle", period, "localPosition", [{"t": 0, "v": [0, 0], "ease": "inOutQuad"},
                                                  {"t": h, "v": [0, dy], "ease": "inOutQuad"}, {"t": period, "v": [0, 0]}],
                enabled)


def title(name, caption, x, y, w=600, size=64):
    """The pink ribbon with a title on it."""
    h = w * 170 / 640
    return ui(name, rt(x, y, w, h), [image(F + "title_ribbon.svg", raycast=False, aspect=True)], [
        label(name + "Text", caption, w / 2, h * 0.40, w * 0.66, h * 0.5, size, outline=5),
    ])


def bar(name, x, y, w, fill_name="fillBar", start=0.0):
    """A loading bar: the recessed track with a pink fill drawn by fill amount."""
    return ui(name, rt(x, y, w, 44), [image("ui/slider_track.svg", kind="Sliced", raycast=False)], [
        ui(fill_name, full(), [image("ui/slider_fill.svg", kind="Filled", fillAmount=start, raycast=False)]),
    ])


def bind(o, *bindings, **kw):
    """Gives a built button object (claw_ui's round or wide button) these click bindings."""
    for i, c in enumerate(o["components"]):
        if c.get("type") == "Button":
            o["components"][i] = clicks(*bindings, **kw)
    return o
