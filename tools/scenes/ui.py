"""The level UI (assets/prefabs/ui/level_ui.json): the HUD, the game's screens, the touch controls and the
fader, each on its own canvas under one root, shared by the street and the roof. A level that says something
else on its help line overrides the help text's (instance()).
"""
import os

from .writer import File, override

def rect(anchor=(0.5, 0.5), pivot=None, pos=(0, 0), size=(100, 100), stretch=False):
    r = {"type": "RectTransform"}
    if stretch:
        return r
    r.update({"anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": list(pivot or anchor),
              "anchoredPosition": list(pos), "sizeDelta": list(size)})
    return r


def fill(inset=(0, 0)):
    """A rectangle that fills its parent's, less 'inset' across and up."""
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-inset[0], -inset[1]]}


def placement(anchor=None, pivot=None, pos=None, size=None, anchor_max=None):
    """One arrangement of an AspectLayout: the RectTransform values that differ from the authored ones."""
    p = {}
    if anchor is not None:
        p["anchorMin"] = list(anchor)
        p["anchorMax"] = list(anchor_max or anchor)
    if pivot is not None:
        p["pivot"] = list(pivot)
    if pos is not None:
        p["anchoredPosition"] = list(pos)
    if size is not None:
        p["sizeDelta"] = list(size)
    return p


def aspect(portrait, landscape):
    return {"type": "AspectLayout", "portrait": portrait, "landscape": landscape}


def text(f, name, s, pos, size, font, colour=(1, 1, 1, 1), bold=True, align="middleCenter", anchor=(0.5, 0.5),
         fit=None, extra=()):
    """A label at 'pos', 'size' large; with no size it fills its parent less 'pos' (its padding). With 'fit'
    it is drawn smaller, down to that size, when its text would not fit its box."""
    t = {"type": "Text", "text": s, "fontSize": font, "bold": bold, "color": list(colour), "alignment": align,
         "shadowOffset": 2, "raycastTarget": False}
    if fit:
        t.update({"bestFit": True, "minFontSize": fit})
    r = rect(anchor, None, pos, size) if size is not None else fill(pos)
    return f.obj(name, comps=[r, t] + list(extra))


def panel(f, name, colour, size, children, active=False, pos=(0, 0), layout=None):
    comps = [rect((0.5, 0.5), None, pos, size), {"type": "Image", "color": list(colour), "cornerRadius": 20}]
    if layout:
        comps.append(layout)
    o = f.obj(name, active=active, comps=comps)
    o["children"] = [c["id"] for c in children]
    return o


def button(f, name, label, pos, colour, target, method, submit, size=(200, 64)):
    lab = text(f, name + " Label", label, (16, 8), None, 30, fit=16)
    b = {"type": "Button", "clickSound": "sounds/button.wav",
         "onClick": [{"target": target, "component": "UIGame", "method": method, "args": []}]}
    if submit:
        b["submitButton"] = submit
    o = f.obj(name, comps=[rect((0.5, 0.5), None, pos, size),
                           {"type": "Image", "color": list(colour), "cornerRadius": 18}, b])
    o["children"] = [lab["id"]]
    return o


def overlay(sorting=0, safe=True):
    """An overlay canvas in density-independent units: 48 of them are a thumb's width on any phone."""
    c = {"type": "Canvas", "scaleMode": "density", "sortingOrder": sorting}
    if safe:
        c["fitsSafeArea"] = True
    return c


# The win's confetti: paper pieces in the game's colours, a few sizes, thrown from the win panel's top edge.
CONFETTI_PIECES = 44
CONFETTI_COLOURS = ((1.0, 0.86, 0.36, 1), (0.95, 0.33, 0.3, 1), (0.3, 0.62, 1.0, 1), (0.35, 0.85, 0.45, 1),
                    (1.0, 0.55, 0.8, 1), (1, 1, 1, 1))


def confetti(f):
    pieces = []
    for i in range(CONFETTI_PIECES):
        size = (14 + 5 * (i % 3), 9 + 3 * (i % 2))
        pieces.append(f.obj("Piece %d" % i, comps=[rect((0.5, 0.5), None, (0, 0), size),
                                                   {"type": "Image", "color": list(CONFETTI_COLOURS[i % 6]),
                                                    "raycastTarget": False}]))
    return f.obj("Confetti", children=[p["id"] for p in pieces],
                 comps=[fill(), {"type": "Confetti"}])


STREET_HELP = ("Run to the goal! Jump cones, spikes and barriers; crawl under boards; "
               "take springs, rafts and updrafts; keep out of the police's sight.")

# The screens' arrangements, in density-independent units (a phone upright is 360 to 412 wide, on its side 360
# to 412 high). The top 64 are the ad banner's (56) and a margin; the HUD sits below it at the top left, the
# pause button at the top right. The touch controls take the bottom corners. Upright the help box stands under
# the HUD and the level number under it, clear of the player in the middle of the screen; on its side the
# level number is at the top and the help box between the controls.
TOP = 64
HUD_FONT = 22
HUD_ROWS = (("HUD Lives", (1, 1, 1, 1), 16, 150), ("HUD Coins", (1.0, 0.86, 0.36, 1), 170, 170),
            ("HUD Health", (1.0, 0.55, 0.55, 1), 344, 160))
# The HUD's backing panel holds its labels and, under them, the bar toward the goal: on its side one row across
# the top left, upright a column of three rows.
HUD_PAD = 8                     # the panel's margin round its labels and bar
BAR_HEIGHT = 8                  # the bar toward the goal; its marker stands a little taller
LANDSCAPE_HUD_WIDTH = 480
PORTRAIT_HUD_WIDTH = 190
PORTRAIT_HELP_TOP = TOP + 128  # upright: the help box's top, under the HUD (the player stands mid-screen)
# The level number's banner goes where no trap of the track can be: on its side at the top left under the HUD,
# over the house fronts; upright under the player's feet, above the touch controls (the road there is behind
# the player). Even a wall across the whole road ahead stays in view.
LANDSCAPE_BANNER = (6, -TOP - 64, 236, 44)  # x, y of its top left corner from the top left; width, height
PORTRAIT_BANNER_BOTTOM = 214                # upright: its bottom edge above the screen's, over the controls
PORTRAIT_BANNER = (240, 40)
LANDSCAPE_SIDE = 240            # on its side: what each bottom corner keeps for its controls


def touch_button(f, name, label, font, size, portrait_pos, landscape_pos, drive, radius):
    lab = text(f, name + " Label", label, (8, 8), None, font, fit=11)
    return f.obj(name, children=[lab["id"]],
                 comps=[rect((1, 0), (0.5, 0.5), landscape_pos, size),
                        {"type": "Image", "color": [1, 1, 1, 0.3], "cornerRadius": radius},
                        drive, aspect(placement(pos=portrait_pos), placement(pos=landscape_pos))])


def hud_panel(f):
    """The HUD's backing panel, drawn under its labels so that they read over a pale sky, and the bar toward the
    goal under the labels: a track, its fill from the start, a marker where the player is and the goal's flag
    at the right end. The level gives the bar its goal (instance())."""
    backing = f.obj("HUD Panel", comps=[
        {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
         "anchoredPosition": [HUD_PAD, -TOP + 4], "sizeDelta": [LANDSCAPE_HUD_WIDTH, 30 + BAR_HEIGHT + 24]},
        {"type": "Image", "color": [0.05, 0.07, 0.11, 0.62], "cornerRadius": 14, "raycastTarget": False},
        aspect(placement(pos=(HUD_PAD, -TOP + 4), size=(PORTRAIT_HUD_WIDTH, 90 + BAR_HEIGHT + 24)),
               placement(pos=(HUD_PAD, -TOP + 4), size=(LANDSCAPE_HUD_WIDTH, 30 + BAR_HEIGHT + 24)))])
    fill_rect = f.new_id()
    fill = f.obj("Progress Fill", comps=[
        {"type": "RectTransform", "id": fill_rect, "anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5],
         "sizeDelta": [0, 0]},
        {"type": "Image", "color": [1.0, 0.8, 0.25, 1], "cornerRadius": BAR_HEIGHT / 2, "raycastTarget": False}])
    flag = f.obj("Progress Goal", comps=[
        {"type": "RectTransform", "anchorMin": [1, 0.5], "anchorMax": [1, 0.5], "pivot": [1, 0.5],
         "sizeDelta": [6, BAR_HEIGHT + 8]},
        {"type": "Image", "color": [0.45, 0.95, 0.5, 1], "cornerRadius": 2, "raycastTarget": False}])
    marker_rect = f.new_id()
    marker = f.obj("Progress Marker", comps=[
        {"type": "RectTransform", "id": marker_rect, "anchorMin": [0, 0.5], "anchorMax": [0, 0.5],
         "sizeDelta": [BAR_HEIGHT + 8, BAR_HEIGHT + 8]},
        {"type": "Image", "color": [1, 1, 1, 1], "cornerRadius": (BAR_HEIGHT + 8) / 2, "raycastTarget": False}])
    inner = 2 * HUD_PAD
    bar = f.obj("Progress Bar", children=[fill["id"], flag["id"], marker["id"]], comps=[
        {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
         "anchoredPosition": [inner, -TOP - 36], "sizeDelta": [LANDSCAPE_HUD_WIDTH - inner, BAR_HEIGHT]},
        {"type": "Image", "color": [1, 1, 1, 0.22], "cornerRadius": BAR_HEIGHT / 2, "raycastTarget": False},
        {"type": "ProgressBar", "fill": fill_rect, "marker": marker_rect},
        aspect(placement(pos=(inner, -TOP - 96), size=(PORTRAIT_HUD_WIDTH - inner, BAR_HEIGHT)),
               placement(pos=(inner, -TOP - 36), size=(LANDSCAPE_HUD_WIDTH - inner, BAR_HEIGHT)))])
    return backing, bar


def canvases(f, help_line):
    """The HUD, the game's screens, the touch controls and the fader, each on its own canvas, and the help
    line's label. Each element says where it goes on a phone upright (portrait) and on its side or a desktop
    (landscape)."""
    labels = []
    for i, (name, colour, x, width) in enumerate(HUD_ROWS):
        t = text(f, name, "", (16, -TOP - 30 * i), (width, 30), HUD_FONT, colour, align="upperLeft",
                 anchor=(0, 1), extra=[aspect(placement(pos=(16, -TOP - 30 * i)), placement(pos=(x, -TOP)))])
        t["components"][0]["pivot"] = [0, 1]
        labels.append(t)
    lives, coins, health = labels
    backing, bar = hud_panel(f)
    hud = f.obj("HUD", children=[backing["id"], lives["id"], coins["id"], health["id"], bar["id"]],
                comps=[rect(stretch=True), overlay(1),
                       {"type": "HUD", "lives": lives["components"][1]["id"], "coins": coins["components"][1]["id"],
                        "health": health["components"][1]["id"], "livesFormat": "LIVES  00",
                        "coinsFormat": "COINS  000", "healthFormat": "HEALTH  0"}])

    ui_id = f.new_id()
    screens_id = f.new_id()
    touch_id = f.new_id()
    level_text = text(f, "Level Text", "", (20, 6), None, 30, fit=16)
    bx, by, bw, bh = LANDSCAPE_BANNER
    level_panel = panel(f, "Level No Panel", (0.05, 0.07, 0.12, 0.7), (bw, bh), [level_text], active=True,
                        layout=aspect(placement((0.5, 0), (0.5, 0), (0, PORTRAIT_BANNER_BOTTOM), PORTRAIT_BANNER),
                                      placement((0, 1), (0, 1), (bx, by), (bw, bh))))
    help_text = text(f, "Help Text", help_line, (24, 16), None, 17, bold=False, fit=11)
    help_panel = panel(f, "Help", (0.05, 0.07, 0.12, 0.5), (-32, 112), [help_text], active=True,
                       layout=aspect(placement((0, 1), (0.5, 1), (0, -PORTRAIT_HELP_TOP), (-32, 112), (1, 1)),
                                     placement((0, 0), (0.5, 0), (0, 16), (-2 * LANDSCAPE_SIDE, 112), (1, 0))))
    # The help goes once the player has run a few metres: by then it has been read, or is not needed.
    help_panel["components"].append({"type": "HelpHider", "distance": 4, "id": f.new_id()})
    # The win: the confetti behind the words, the title, the run summed up (UIGame writes it: coins, time, the
    # level reached) and Next.
    burst = confetti(f)
    win_title = text(f, "Win Title", "Level complete!", (0, 74), (290, 46), 36, (1.0, 0.86, 0.36, 1), fit=20)
    win_summary = text(f, "Win Summary", "", (0, 21), (300, 50), 20, bold=False, fit=12)
    next_button = button(f, "Next Button", "Next", (0, -52), (0.2, 0.62, 0.3, 1), ui_id, "Retry", "Start")
    win_panel = panel(f, "Win Panel", (0.05, 0.07, 0.12, 0.88), (320, 230),
                      [burst, win_title, win_summary, next_button],
                      layout=aspect(placement(size=(320, 230)), placement(size=(420, 230))))
    # The game over: Retry (also on "Start") and Title, side by side.
    over_title = text(f, "Game Over Title", "Caught!", (0, 48), (290, 56), 40, (1.0, 0.5, 0.45, 1), fit=20)
    retry_button = button(f, "Retry Button", "Retry", (-76, -52), (0.75, 0.3, 0.25, 1), ui_id, "Retry", "Start",
                          size=(136, 64))
    title_button = button(f, "Title Button", "Title", (76, -52), (0.22, 0.3, 0.45, 1), ui_id, "Title", None,
                          size=(136, 64))
    over_panel = panel(f, "Game Over Panel", (0.05, 0.07, 0.12, 0.88), (320, 230),
                       [over_title, retry_button, title_button],
                       layout=aspect(placement(size=(320, 230)), placement(size=(420, 230))))
    screens = f.obj("Screens", oid=screens_id,
                    children=[level_panel["id"], help_panel["id"], win_panel["id"], over_panel["id"]],
                    comps=[rect(stretch=True), overlay(5),
                           {"type": "UIGame", "id": ui_id, "GameOverPanel": over_panel["id"],
                            "GameWin": win_panel["id"], "LevelNoPanel": level_panel["id"], "Help": help_panel["id"],
                            "WinSummary": win_summary["components"][1]["id"], "TouchControls": touch_id,
                            "WinSound": "sounds/win.wav", "GameOverSound": "sounds/game_over.wav"}])

    # The stick at the bottom left for the left thumb; Jump, Run and Crouch at the bottom right for the right
    # one, Jump the largest and nearest the corner. Crouch holds the trigger axis that C and the controller's
    # left trigger drive, so a finger crawls under the roadworks board as a held key does.
    knob_rect = f.new_id()
    knob = f.obj("Knob", comps=[{"type": "RectTransform", "id": knob_rect, "sizeDelta": [60, 60]},
                                {"type": "Image", "color": [1, 1, 1, 0.6], "cornerRadius": 30}])
    stick = f.obj("Thumb Stick", children=[knob["id"]],
                  comps=[rect((0, 0), (0.5, 0.5), (96, 110), (140, 140)),
                         {"type": "Image", "color": [1, 1, 1, 0.25], "cornerRadius": 70},
                         {"type": "VirtualThumbStick", "stick": knob_rect},
                         aspect(placement(pos=(81, 130), size=(130, 130)), placement(pos=(96, 110), size=(140, 140)))])
    jump = touch_button(f, "Button A", "Jump", 20, (84, 84), (-58, 84), (-68, 84),
                        {"type": "VirtualButton", "buttonName": "A"}, 42)
    run = touch_button(f, "Button X", "Run", 18, (72, 72), (-64, 176), (-84, 196),
                       {"type": "VirtualButton", "buttonName": "X"}, 36)
    crouch = touch_button(f, "Button Crouch", "Crouch", 16, (76, 64), (-166, 60), (-176, 60),
                          {"type": "VirtualAxisButton", "axisName": "LeftTrigger"}, 24)
    touch = f.obj("Touch Controls", children=[stick["id"], jump["id"], run["id"], crouch["id"]],
                  comps=[rect(stretch=True), overlay(0)], oid=touch_id)
    fader = f.obj("Fader", comps=[rect(stretch=True), {"type": "Canvas", "sortingOrder": 10},
                                  {"type": "Image", "color": [0, 0, 0, 0], "raycastTarget": False},
                                  {"type": "Fader", "speed": 1}])
    # A quiet loop under the level, the title's own: it plays on from the title without a seam.
    music = f.obj("Music", comps=[MUSIC])
    return [hud, screens, touch, fader, music], help_text, bar


PREFAB = "prefabs/ui/level_ui.json"
# The game's music, on the title and in every level.
MUSIC = {"type": "MusicPlayer", "clip": "sounds/music.wav", "loudness": 0.35}


def level_ui():
    """The prefab's file, and the ids in it that levels override."""
    f = File()
    root = f.obj("Level UI")
    tops, help_text, bar = canvases(f, STREET_HELP)
    root["children"] = [o["id"] for o in tops]
    return f, {"help": help_text["id"], "progress": bar["id"]}


def instance(f, help_line=STREET_HELP, goal=None):
    """The level UI in a level, with its own help line, its bar toward the object 'goal' (an id of f)."""
    _, ids = level_ui()
    overrides = [] if help_line == STREET_HELP else [override(help_line, "text", "Text", ids["help"])]
    if goal is not None:
        overrides.append(override(goal, "goal", "ProgressBar", ids["progress"]))
    return f.obj("Level UI", prefab=PREFAB, overrides=overrides)


def write(assets):
    level_ui()[0].write(os.path.join(assets, PREFAB))
