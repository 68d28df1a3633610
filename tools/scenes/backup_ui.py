"""The progress panels any scene's canvas may hold: "Your progress" (where backups go, whether
this device keeps the save, back up, restore), the restore confirmation (one backup at a time,
what it would change) and, in the main menu, the notice of a save the browser cleared. One
`ProgressBackup` object drives them; `base` is the canvas path the panels sit under."""
from claw_layout import obj, INK
from claw_ui import rt, ui, label, text, panel, dim, wide_button, round_button, close_button

BACKUP = "ProgressBackup"  # the object with the ProgressBackup component


def on_backup(o, op):
    """Binds the button of o (a built control) to the ProgressBackup operation op."""
    for c in o["components"]:
        if c["type"] == "Button":
            c["onClick"] = [{"target": BACKUP, "component": "ProgressBackup", "op": op}]
    return o


def body(name, value, x, y, w, h, size=30, wrap=True):
    return ui(name, rt(x, y, w, h), [text(value, size, color=INK, outline=0, wrap=wrap)])


def progress_panel():
    """Opened from the settings: the storage's state, back up, restore, and the last result."""
    w, h = 580, 700
    return dim("ProgressPopUp", [
        panel("ProgressPanel", 360, 600, w, h, "Your progress", [
            body("ProgressStatus", "", w / 2, 190, w - 70, 170),
            on_backup(wide_button("BackUpButton", w / 2, 350, 460, 104, "button_green", "Back up my progress",
                                  size=34), "BackUp"),
            on_backup(wide_button("RestoreButton", w / 2, 470, 460, 104, "button_blue", "Restore from a backup",
                                  size=34), "ChooseRestore"),
            body("ProgressResult", "", w / 2, 610, w - 70, 130, 28),
        ]),
        on_backup(close_button("ProgressClose", 628, 270), "CloseProgress"),
    ])


def restore_panel():
    """One backup, newest first, what restoring it would change, and the confirmation."""
    w, h = 600, 740
    return dim("RestorePopUp", [
        panel("RestorePanel", 360, 600, w, h, "Restore?", [
            on_backup(round_button("NewerButton", 62, 160, 88, "round_button_violet", "ui/icon_back.svg"), "Newer"),
            body("RestoreFile", "", w / 2, 160, w - 200, 90, 30, wrap=False),
            on_backup(round_button("OlderButton", w - 62, 160, 88, "round_button_violet", "ui/icon_next.svg"), "Older"),
            body("RestoreChange", "", w / 2, 375, w - 70, 290, 30),
            on_backup(wide_button("ReplaceButton", w / 2, 615, 460, 110, "button_orange", "Replace my progress",
                                  size=36), "ConfirmRestore"),
        ]),
        on_backup(close_button("RestoreClose", 638, 250), "CloseRestore"),
    ])


def cleared_panel():
    """Shown once when the browser cleared the save of a device that had progress."""
    w, h = 580, 520
    return dim("ClearedPopUp", [
        panel("ClearedPanel", 360, 560, w, h, "Progress lost", [
            body("ClearedText", "Your progress on this device was cleared by the browser. "
                                "Restore it from a backup?", w / 2, 210, w - 80, 190, 32),
            on_backup(wide_button("ClearedRestore", w / 2 - 136, 400, 250, 110, "button_blue", "Restore", size=40),
                      "ChooseRestore"),
            on_backup(wide_button("ClearedNotNow", w / 2 + 136, 400, 250, 110, "button_green", "Not now", size=40),
                      "CloseCleared"),
        ]),
    ])


def controller(base, progress=True, cleared=False):
    """The ProgressBackup object; the panels are under base (a canvas path, ending in "/")."""
    c = {"type": "ProgressBackup",
         "RestorePanel": base + "RestorePopUp",
         "FileText": base + "RestorePopUp/RestorePanel/RestoreFile",
         "ChangeText": base + "RestorePopUp/RestorePanel/RestoreChange",
         "OlderButton": base + "RestorePopUp/RestorePanel/OlderButton",
         "NewerButton": base + "RestorePopUp/RestorePanel/NewerButton",
         "ReplaceButton": base + "RestorePopUp/RestorePanel/ReplaceButton"}
    if progress:
        c.update({"ProgressPanel": base + "ProgressPopUp",
                  "StatusText": base + "ProgressPopUp/ProgressPanel/ProgressStatus",
                  "ResultText": base + "ProgressPopUp/ProgressPanel/ProgressResult"})
    if cleared:
        c["ClearedPanel"] = base + "ClearedPopUp"
    return obj(BACKUP, components=[c])
