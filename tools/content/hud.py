"""The HUD canvas every scene carries: timer, counters, boards, texts, end screen, buttons."""
from . import celebration, menu
from .objects import UI_LAYER, call, comp, image, obj, rect, text, ui

CHIP = "#000000a6"  # behind figures on rows of any colour
END_ROWS_TOP = -320  # the end screen's rows panel starts here, clear of the title and the banners


def board_row(name, y, active=True):
    # Right-aligned at x = 0: the board shifts a row left by its total (x = -total / 50).
    return ui(name, (1, 1), (1, 1), pos=(-10, y), size=(380, 64), pivot=(1, 0.5),
              components=[image("#ffffff", color="#ffffff99")],
              children=[ui("Text", (0, 0), (1, 1), components=[text("0pts. - ", 30, "#ffffff", "MiddleLeft")])],
              active=active)


def end_row(i):
    row = f"Canvas/EndScreen/Rows/Row{i + 1}"
    return ui(f"Row{i + 1}", (0.5, 1), (0.5, 1), pos=(0, -66 - i * 105), size=(900, 92),
              components=[image("#455a64cc"),
                          comp("Label", _LabelImg=row, _PositionText=f"{row}/Place", _NickText=f"{row}/Nick",
                               _StarsText=f"{row}/Stars/Count", _KillsText=f"{row}/Kills/Count",
                               _LabelHighlight=f"{row}/Highlight")],
              children=[ui("Place", (0, 0.5), (0, 0.5), pos=(70, 0), size=(120, 80), components=[text("-", 40)]),
                        ui("Nick", (0, 0.5), (0, 0.5), pos=(370, 0), size=(440, 80),
                           components=[text("", 36, alignment="MiddleLeft")]),
                        # Figures on a dark chip read on every row colour, the yellow and orange too.
                        ui("Stars", (1, 0.5), (1, 0.5), pos=(-225, 0), size=(150, 68), components=[image(CHIP)], children=[
                            ui("Icon", (0, 0.5), (0, 0.5), pos=(36, 0), size=(48, 48),
                               components=[image("#ffd54f", sprite="sprites/star")]),
                            ui("Count", (0, 0), (1, 1), pos=(24, 0), components=[text("", 36, "#ffffff")])]),
                        ui("Kills", (1, 0.5), (1, 0.5), pos=(-75, 0), size=(120, 68), components=[image(CHIP)], children=[
                            ui("Count", (0, 0), (1, 1), components=[text("x0", 36, "#ffffff")])]),
                        ui("Highlight", (0, 0), (1, 1), size=(12, 12), components=[image("#ffffff55")], active=False)])


def counter(name, caption, x, component):
    """A top corner counter: a caption over the number, on a dark chip."""
    anchor = (0, 1) if x > 0 else (1, 1)
    return ui(name, anchor, anchor, pos=(x, -100), size=(220, 130), components=[image(CHIP)], children=[
        ui("Caption", (0, 1), (1, 1), pos=(0, -24), size=(0, 40), components=[text(caption, 28, "#ffffffb3")]),
        ui("Count" if name == "Kills" else "Number", (0, 0), (1, 1), pos=(0, -16), size=(0, -32),
           components=[text("0" if name == "Kills" else "1", 60), comp(component)])])


def canvas(layout):
    """The scene's HUD canvas; `layout` is the scene's layout (for per-scene looks)."""
    def banner(name, label, colour, extra=()):
        return ui(name, (0.5, 1), (0.5, 1), pos=(0, -215), size=(900, 140), components=[image(colour)] + list(extra),
                  children=[ui("Text", (0, 0), (1, 1), components=[text(label, 72)])] +
                  ([celebration.reward_effect("Canvas/EndScreen/Score/Coin")] if name == "Win" else []),
                  active=False)
    rows = min(7, layout["bots"] + 1)
    hideable = ["Canvas/KillCounterAndTimer/Kills", "Canvas/KillCounterAndTimer/Level",
                "Canvas/KillCounterAndTimer/Progress", "Canvas/Arrows", "Canvas/InfoBanner"]
    return obj("Canvas", [comp("Canvas", referenceResolution=[1080, 1920], matchWidthOrHeight=1),
                          rect((0, 0), (0, 0), size=(1080, 1920), pivot=(0, 0)),
                          # Hides the HUD's looks only: the countdown and the live board decide the round,
                          # and the "+N" texts' source starts routines, which a hidden object cannot.
                          comp("UIManager", _ToggleableUI=hideable),
                          comp("PraiseCues", _PraiseText="Canvas/Praise",
                               _InfoBanner={"path": "Canvas/InfoBanner", "component": "InfoScript"})], [
        ui("KillCounterAndTimer", (0, 0), (1, 1), children=[
            ui("Timer", (0.5, 1), (0.5, 1), pos=(0, -90), size=(220, 110),
               components=[text("30", 84), comp("Animator", controller="animations/Timer.json"),
                           comp("Timer", _CriticalTimer="Canvas/TimerCritical", _time=30, _attentionTime=10,
                                _criticalTime=5, _attentionColor="#ffb300", _criticalColor="#ff1744",
                                _criticalAnimationType="BlinkSoft")]),
            counter("Kills", "KILLS", 140, "KillsCounter"),
            counter("Level", "LEVEL", -140, "LevelCounter"),
            # The player's way to its next level-up.
            ui("Progress", (0.5, 1), (0.5, 1), pos=(0, -190), size=(400, 24),
               components=[image("#ffffff44"),
                           comp("ProgressBar", _barImg="Canvas/KillCounterAndTimer/Progress",
                                _playerImg="Canvas/KillCounterAndTimer/Progress/Marker", _updateInterval=0.1,
                                _stopWhenMax=False)], children=[
                   ui("Marker", (0.5, 0.5), (0.5, 0.5), size=(40, 40), components=[image("#ffffff", sprite="sprites/star")])]),
        ]),
        ui("TimerCritical", (0.5, 0.5), (0.5, 0.5), pos=(0, 470), size=(400, 260),
           components=[text("", 220, "#ff1744"),
                       comp("CriticalCountdown", _Source={"path": "Canvas/KillCounterAndTimer/Timer", "component": "Text"})]),
        ui("LeaderBoard", (0, 0), (1, 1), components=[comp("LeaderBoard", _WhiteText="#ffffff")],
           children=[board_row("Row1", -300), board_row("Row2", -370), board_row("Row3", -440),
                     board_row("Row4", -530, active=False)]),
        ui("Arrows", (0, 0), (0, 0), size=(1080, 1920), pivot=(0, 0)),
        ui("PointsTexts", (0, 0), (0, 0), size=(1080, 1920), pivot=(0, 0), components=[comp("TextPopperWorldCanvas")],
           children=[obj("Pool", [comp("Pool", _Template={"template": "templates/PointsText.json"}, _PoolSize=12,
                                       _UseQuaternionIdentity=True)], layer=UI_LAYER)]),
        ui("Praise", (0.5, 0.5), (0.5, 0.5), pos=(0, 260), size=(800, 140),
           components=[text("Wow!", 88, "#ffeb3b"), comp("TextPopperCanvas", _Text="Canvas/Praise"),
                       comp("Animator", controller="animations/Praise.json"),
                       comp("TextPoppertCanvasDeactivator", _TextParentGO="Canvas/Praise")]),
        # Parked far left of any screen shape (the slide brings it in and takes it out right).
        ui("InfoBanner", (0.5, 0.5), (0.5, 0.5), pos=(-6000, -520), size=(900, 140),
           components=[image("#7e57c2"), comp("Animator", controller="animations/InfoBanner.json"),
                       comp("InfoScript", _bgColor="#7e57c2")],
           children=[ui("Text", (0, 0), (1, 1), components=[text("", 64)])]),
        # Light over the top (the confetti of a win shows through), dark behind the rows.
        ui("EndScreen", (0, 0), (1, 1), components=[image("#00000040"), comp("FinalLeaderBoard")], children=[
            ui("Title", (0.5, 1), (0.5, 1), pos=(0, -72), size=(520, 90), components=[text("Results", 60)]),
            # One row per character of the scene, at most seven.
            ui("Rows", (0.5, 1), (0.5, 1), pos=(0, END_ROWS_TOP), size=(960, 30 + 105 * rows), pivot=(0.5, 1),
               components=[image("#263238e6")], children=[end_row(i) for i in range(rows)]),
            banner("Win", "You win!", "#43a047",
                   [comp("ShowTogether", _Objects=["Main Camera/Confetti"])]),
            banner("TimeOut", "Time is up", "#fb8c00"),
            banner("Killed", "You were crushed", "#e53935"),
            celebration.score_display("Score", (-190, -72), anchor=(1, 1), size=56)], active=False),
        ui("NextButton", (0.5, 0), (0.5, 0), pos=(0, 220), size=(520, 150),
           components=[image("#ffca28"), comp("Button", onClick=[call("Managers", "GameManager", "NextScene")])],
           children=[ui("Text", (0, 0), (1, 1), components=[text("Next", 72, "#3e2723")])], active=False),
        ui("IntroScreen", (0, 0), (1, 1), components=[image("#00000088"), comp("IntroScreen"),
                                                      comp("PointerDownTrigger", onPointerDown=[
                                                          call("Canvas/IntroScreen", "IntroScreen", "OnPointerDown")])],
           children=[celebration.score_display("Score", (0, 420), size=72),
                     ui("HowTo", (0, 0.5), (1, 0.5), pos=(0, -330), size=(0, 260),
                        components=[text("Drag anywhere to move\nEat what is smaller than you\nand grow to crush the rest",
                                         52, "#ffffff")]),
                     ui("Text", (0, 0.5), (1, 0.5), pos=(0, -600), size=(0, 200), components=[text("Tap to start", 96)])],
           active=False),
        menu.corner_button(),
        menu.panel(),
        ui("LoadingScreen", (0, 0), (1, 1), components=[image("#000000")],
           children=[ui("Text", (0, 0.5), (1, 0.5), size=(0, 200), components=[text("Loading...", 72)])],
           active=False),
    ], layer=UI_LAYER)
