"""Short messages over the claw machine: the toast under every panel, above the HUD."""
from claw_layout import *  # noqa: F401,F403


def toast(ui, rt, image, text):
    """Hidden at start; the Toast component shows it for a moment with its message."""
    return ui("Toast", rt(360, 640, 600, 104), [
        image("ui/toast.svg", kind="Sliced", raycast=False),
        {"type": "Toast", "label": "Canvas/Toast/ToastText"},
    ], [ui("ToastText", rt(300, 52, 560, 84), [text("", 36, outline=3, wrap=True)])])
