"""The HUD canvas every scene carries: timer, counters, boards, texts, end screen, buttons."""
from .objects import UI_LAYER, call, comp, image, obj, rect, text, ui


def board_row(name, y, active=True):
    # Right-aligned at x = 0: the board shifts a row left by its total (x = -total / 50).
    return ui(name, (1, 1), (1, 1), pos=(-10, y), size=(380, 64), pivot=(1, 0.5),
              components=[image("#ffffff", color="#ffffff99")],
              children=[ui("Text", (0, 0), (1, 1), components=[text("0pts. - ", 30, "#ffffff", "MiddleLeft")])],
              active=active)


def end_row(i):
    return ui(f"Row{i + 1}", (0.5, 1), (0.5, 1), pos=(0, -240 - i * 110), size=(880, 96),
              components=[image("#455a64cc"),
                          comp("Label", _LabelImg=f"Canvas/EndScreen/Rows/Row{i + 1}", _PositionText=f"Canvas/EndScreen/Rows/Row{i + 1}/Place",
                               _NickText=f"Canvas/EndScreen/Rows/Row{i + 1}/Nick", _StarsText=f"Canvas/EndScreen/Rows/Row{i + 1}/Stars",
                               _KillsText=f"Canvas/EndScreen/Rows/Row{i + 1}/Kills",
                               _LabelHighlight=f"Canvas/EndScreen/Rows/Row{i + 1}/Highlight")],
              children=[ui("Place", (0, 0.5), (0, 0.5), pos=(70, 0), size=(120, 80), components=[text("-", 40)]),
                        ui("Nick", (0, 0.5), (0, 0.5), pos=(380, 0), size=(460, 80),
                           components=[text("", 36, alignment="MiddleLeft")]),
                        ui("Stars", (1, 0.5), (1, 0.5), pos=(-200, 0), size=(100, 80), components=[text("", 36, "#ffd54f")]),
                        ui("Kills", (1, 0.5), (1, 0.5), pos=(-70, 0), size=(100, 80), components=[text("x0", 36)]),
                        ui("Highlight", (0, 0), (1, 1), size=(12, 12), components=[image("#ffffff55")], active=False)])


def canvas(layout):
    """The scene's HUD canvas; `layout` is the scene's layout (for per-scene looks)."""
    banner = lambda name, label, colour: ui(name, (0.5, 1), (0.5, 1), pos=(0, -120), size=(900, 140),
                                           components=[image(colour)], children=[
                                               ui("Text", (0, 0), (1, 1), components=[text(label, 72)])], active=False)
    return obj("Canvas", [comp("Canvas", referenceResolution=[1080, 1920], matchWidthOrHeight=1),
                          rect((0, 0), (0, 0), size=(1080, 1920), pivot=(0, 0))], [
        ui("KillCounterAndTimer", (0, 0), (1, 1), children=[
            ui("Timer", (0.5, 1), (0.5, 1), pos=(0, -90), size=(220, 110),
               components=[text("30", 84), comp("Animator", controller="animations/Timer.json"),
                           comp("Timer", _CriticalTimer="Canvas/TimerCritical", _time=30, _attentionTime=10,
                                _criticalTime=5, _attentionColor="#ffb300", _criticalColor="#ff1744",
                                _criticalAnimationType="BlinkSoft")]),
            ui("Kills", (0, 1), (0, 1), pos=(140, -90), size=(220, 90),
               components=[image("#00000066")], children=[
                   ui("Count", (0, 0), (1, 1), components=[text("0", 56), comp("KillsCounter")])]),
            ui("Level", (1, 1), (1, 1), pos=(-140, -90), size=(220, 90), children=[
                ui("Number", (0, 0), (1, 1), components=[text("1", 56), comp("LevelCounter")])]),
            ui("Progress", (0.5, 1), (0.5, 1), pos=(0, -190), size=(400, 24),
               components=[image("#ffffff44")], children=[
                   ui("Marker", (0.5, 0.5), (0.5, 0.5), size=(40, 40), components=[image("#ffffff")])]),
        ]),
        ui("TimerCritical", (0.5, 0.5), (0.5, 0.5), pos=(0, 300), size=(400, 300),
           components=[text("", 220, "#ff1744")]),
        ui("LeaderBoard", (0, 0), (1, 1), components=[comp("LeaderBoard", _WhiteText="#ffffff")],
           children=[board_row("Row1", -300), board_row("Row2", -370), board_row("Row3", -440),
                     board_row("Row4", -530, active=False)]),
        ui("Arrows", (0, 0), (0, 0), size=(1080, 1920), pivot=(0, 0)),
        ui("PointsTexts", (0, 0), (0, 0), size=(1080, 1920), pivot=(0, 0), components=[comp("TextPopperWorldCanvas")],
           children=[obj("Pool", [comp("Pool", _Template={"template": "templates/PointsText.json"}, _PoolSize=12,
                                       _UseQuaternionIdentity=True)], layer=UI_LAYER)]),
        ui("Praise", (0.5, 0.5), (0.5, 0.5), pos=(0, 420), size=(800, 160),
           components=[text("Wow!", 96, "#ffeb3b"), comp("TextPopperCanvas", _Text="Canvas/Praise"),
                       comp("Animator", controller="animations/Praise.json"),
                       comp("TextPoppertCanvasDeactivator", _TextParentGO="Canvas/Praise")]),
        ui("InfoBanner", (0.5, 0.5), (0.5, 0.5), pos=(-1200, 300), size=(900, 140),
           components=[image("#7e57c2"), comp("Animator", controller="animations/InfoBanner.json"),
                       comp("InfoScript", _bgColor="#7e57c2")],
           children=[ui("Text", (0, 0), (1, 1), components=[text("", 64)])]),
        ui("EndScreen", (0, 0), (1, 1), components=[image("#263238dd"), comp("FinalLeaderBoard")], children=[
            ui("Title", (0.5, 1), (0.5, 1), pos=(0, -60), size=(900, 80), components=[text("Results", 56)]),
            ui("Rows", (0, 0), (1, 1), children=[end_row(i) for i in range(7)]),
            banner("Win", "You win!", "#43a047"), banner("TimeOut", "Time is up", "#fb8c00"),
            banner("Killed", "You were crushed", "#e53935")], active=False),
        ui("NextButton", (0.5, 0), (0.5, 0), pos=(0, 220), size=(520, 150),
           components=[image("#ffca28"), comp("Button", onClick=[call("Managers", "GameManager", "NextScene")])],
           children=[ui("Text", (0, 0), (1, 1), components=[text("Next", 72, "#3e2723")])], active=False),
        ui("IntroScreen", (0, 0), (1, 1), components=[image("#00000088"), comp("IntroScreen"),
                                                      comp("PointerDownTrigger", onPointerDown=[
                                                          call("Canvas/IntroScreen", "IntroScreen", "OnPointerDown")])],
           children=[ui("Text", (0, 0.5), (1, 0.5), size=(0, 200), components=[text("Tap to start", 96)])],
           active=False),
        ui("LoadingScreen", (0, 0), (1, 1), components=[image("#000000")],
           children=[ui("Text", (0, 0.5), (1, 0.5), size=(0, 200), components=[text("Loading...", 72)])],
           active=False),
    ], layer=UI_LAYER)
