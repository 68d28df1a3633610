"""Anchors a scene's UI for screens of any shape.

The generators place every rectangle on the reference screen (720x1080, 1080x720 in
landscape), centre relative to the parent's top left (claw_ui.rt). On a screen of another
shape the canvas is larger than the reference in one direction, so `fit` re-anchors what
sits directly on a canvas (or on a full-screen layer over it, such as a panel's dimmer): each
such rectangle keeps its place on the reference screen but is pinned to a point of the safe
area, the middle unless the generator asked for another with `pin` (the corner controls).
Stretched rectangles (backdrops, dimmers) cover the whole screen.
"""

PIN = "_pin"
# Reference pixels: the least press area a control gets, 48 CSS pixels on a 360-pixel-wide
# phone and 42 on a 320-pixel one, however small its art.
TOUCH = 96


def pin(o, ax, ay):
    """Marks a UI object built on the reference screen to stay at that point of the screen's
    safe area (0..1 across and down: (0, 0) the top left corner, (1, 1) the bottom right)."""
    o[PIN] = (ax, ay)
    return o


def _rect(o):
    for c in o.get("components", []):
        if c.get("type") == "RectTransform":
            return c
    return None


def _is_canvas(o):
    return any(c.get("type") == "Canvas" for c in o.get("components", []))


def _stretched(r):
    return r is not None and r["anchorMin"] != r["anchorMax"]


def _place(o, ref):
    r = _rect(o)
    ax, ay = o.pop(PIN, (0.5, 0.5))
    if r is None or _stretched(r) or r["anchorMin"] != [0, 0]:
        return
    x, y = r["anchoredPosition"]
    r["anchorMin"] = r["anchorMax"] = [ax, ay]
    r["anchoredPosition"] = [round(x - ax * ref[0], 1), round(y - ay * ref[1], 1)]


def _layer(o, ref):
    """The children of a canvas or of a full-screen layer on one."""
    for ch in o.get("children", []):
        r = _rect(ch)
        if r is None or _stretched(r):
            ch.pop(PIN, None)
            _layer(ch, ref)
        else:
            _place(ch, ref)
            _inner(ch, ref)


def _inner(o, ref):
    """Below a placed rectangle only nested canvases lay out on the screen again."""
    for ch in o.get("children", []):
        ch.pop(PIN, None)
        if _is_canvas(ch):
            _layer(ch, ref)
        else:
            _inner(ch, ref)


def _walk(o, ref):
    if _is_canvas(o):
        _layer(o, ref)
        return
    o.pop(PIN, None)
    for ch in o.get("children", []):
        _walk(ch, ref)


def _reach(o):
    """Controls smaller than a fingertip press over TOUCH x TOUCH around their centre."""
    types = {c.get("type") for c in o.get("components", [])}
    r = _rect(o)
    if types & {"Button", "Slider"} and r is not None and not _stretched(r):
        if min(r["sizeDelta"]) < TOUCH:
            for c in o["components"]:
                if c.get("type") == "Image":
                    c["minHitSize"] = [TOUCH, TOUCH]
    for ch in o.get("children", []):
        _reach(ch)


def fit(objects, ref=(720, 1080)):
    """Re-anchors the UI of a scene's root objects in place and gives small controls their
    press area; returns them."""
    for o in objects:
        _walk(o, ref)
        _reach(o)
    return objects
