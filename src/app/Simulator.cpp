#include "app/Simulator.h"

#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <system_error>

#include "app/Game.h"
#include "app/Recorder.h"
#include "app/TraceWriter.h"
#include "characters/CharacterController.h"
#include "characters/EnemyManager.h"
#include "core/Clock.h"
#include "core/Random.h"
#include "core/Services.h"
#include "engine/GameObject.h"
#include "engine/RuntimeSystem.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Presentation.h"
#include "engine/render/Screen.h"
#include "engine/scene/AssetsFolder.h"
#include "engine/scene/BuildList.h"
#include "engine/ui/RectTransform.h"
#include "round/GameManager.h"
#include "round/Preferences.h"
#include "round/RoundEnd.h"

namespace arena {
namespace {

// The autopilot's own sequence: derived from the seed, different from the game's.
constexpr std::uint64_t kAutopilotSeedMix = 0x9e3779b97f4a7c15ull;

std::string Quoted(const std::filesystem::path& p) {
    std::string s = "'";
    s += p.string();
    s += "'";
    return s;
}

// A folder the store and the outbox can live in: made when missing, and writable.
void CheckDataDirectory(const std::filesystem::path& dir) {
    std::error_code ec;
    if (std::filesystem::exists(dir, ec) && !std::filesystem::is_directory(dir, ec)) {
        throw SimOptionError("the data directory " + Quoted(dir) + " is not a directory");
    }
    std::filesystem::create_directories(dir, ec);
    if (ec) throw SimOptionError("the data directory " + Quoted(dir) + " cannot be created: " + ec.message());
    const std::filesystem::path probe = dir / (".arena-sim-probe-" + std::to_string(::getpid()));
    std::FILE* f = std::fopen(probe.c_str(), "wb");
    if (f == nullptr) {
        throw SimOptionError("the data directory " + Quoted(dir) +
                             " is not writable: " + std::error_code(errno, std::generic_category()).message());
    }
    std::fclose(f);
    std::filesystem::remove(probe, ec);
}

std::filesystem::path MakeTempStore() {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "arena-sim-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw SimOptionError("cannot make a temporary data directory in " + Quoted(base) + ": " +
                             std::error_code(errno, std::generic_category()).message());
    }
    return pattern;
}

// The centre of a UI element on the screen, in pixels.
core::Vec2 ScreenCentre(const engine::GameObject& object) {
    if (const auto* rect = object.GetComponent<engine::RectTransform>()) {
        const auto corners = rect->GetWorldCorners();
        return {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
    }
    return {engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f};
}

bool Shown(const engine::GameObject* object) { return object != nullptr && object->activeInHierarchy(); }

}  // namespace

std::optional<std::pair<int, int>> ParseScreenSize(std::string_view text) {
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    auto number = [](std::string_view s) -> std::optional<int> {
        int v = 0;
        const auto [end, err] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (s.empty() || err != std::errc{} || end != s.data() + s.size() || v <= 0) return std::nullopt;
        return v;
    };
    const std::optional<int> w = number(text.substr(0, x));
    const std::optional<int> h = number(text.substr(x + 1));
    if (!w || !h) return std::nullopt;
    return std::pair{*w, *h};
}

/// What the simulator knows of the round in play. Frame numbers count the frames of this
/// scene, 1 for the first.
struct Simulator::Round {
    int number = 0;
    int buildIndex = -1;
    int level = 0;
    int frames = 0;
    int introShownAt = -1;
    bool tapQueued = false;
    bool tapped = false;
    double tapTime = 0.0;
    int endCode = -1;
    double endTime = 0.0;
    int endShownAt = -1;
    bool nextQueued = false;
    int nextDownAt = -1;
    int pressesBefore = 0;
    bool pressed = false;
    int framesSincePress = 0;
    bool fingerDown = false;
    core::Vec2 finger{};
    // Taken when the end screen shows (the ranking is sorted then).
    bool resultsTaken = false;
    int playerRank = -1, playerTotal = 0, playerLevel = 0, playerKills = 0, botsAlive = 0, bots = 0;
};

/// Begins the simulator's round at each scene load (just after the game reported it), before
/// the scene's first frame (which reports the round's start).
class Simulator::SceneWatch final : public engine::RuntimeSystem {
public:
    explicit SceneWatch(Simulator& simulator) : simulator_(simulator) {}
    void OnSceneLoaded(engine::Scene&) override { simulator_.BeginRound(); }

private:
    Simulator& simulator_;
};

/// The game of one Run and what drives it.
struct Simulator::Session {
    explicit Session(Simulator& simulator) : watch(simulator) {}
    SceneWatch watch;  // declared before the game: the game's runtime holds it to the end
    core::ManualClock clock;
    engine::ScriptedInput input;
    std::unique_ptr<Game> game;
};

Simulator::Simulator(SimOptions options, std::ostream& out) : options_(std::move(options)), out_(out) {
    if (options_.rounds < 1) throw SimOptionError("--rounds must be at least 1");
    if (!(options_.fps > 0.0) || !std::isfinite(options_.fps)) throw SimOptionError("--fps must be a positive number");
    if (options_.screenWidth < 1 || options_.screenHeight < 1)
        throw SimOptionError("--screen must be WIDTHxHEIGHT in pixels");
    if (options_.maxFrames < 1) throw SimOptionError("--max-frames must be at least 1");

    std::filesystem::path assets;
    try {
        assets = engine::LocateAssets(options_.assets);
        const int count = static_cast<int>(engine::BuildList::Load(assets).scenes.size());
        if (options_.level && *options_.level < 0) throw SimOptionError("--level must be at least 0");
        if (!options_.scene) options_.scene = options_.level && count > 0 ? *options_.level / 4 % count : 0;
        if (*options_.scene < 0 || *options_.scene >= count) {
            std::string message = "--scene " + std::to_string(*options_.scene) + " is outside the build list (";
            message += count == 0 ? std::string("which is empty") : "0 to " + std::to_string(count - 1);
            message += ")";
            throw SimOptionError(message);
        }
    } catch (const SimOptionError&) {
        throw;
    } catch (const std::exception& e) {
        throw SimOptionError(e.what());
    }
    options_.assets = assets;

    if (!options_.dataDir.empty()) CheckDataDirectory(options_.dataDir);
    if (!options_.record.empty()) {
        // The recorder writes it once the game exists; find out now that it can be written.
        std::FILE* f = std::fopen(options_.record.c_str(), "wb");
        if (f == nullptr) {
            throw SimOptionError("the recording " + Quoted(options_.record) +
                                 " cannot be written: " + std::error_code(errno, std::generic_category()).message());
        }
        std::fclose(f);
    }
    if (!options_.trace.empty()) {
        try {
            trace_ = std::make_unique<TraceWriter>(options_.trace);
            if (options_.player >= 0) trace_->SetPlayer(options_.player);
        } catch (const std::exception& e) {
            throw SimOptionError(e.what());
        }
    }
    // Last: nothing after it may throw, or the folder would outlive the failed construction.
    if (options_.dataDir.empty()) {
        tempDir_ = MakeTempStore();
        options_.dataDir = tempDir_;
    }
}

Simulator::~Simulator() {
    session_.reset();
    trace_.reset();
    if (!tempDir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(tempDir_, ec);
    }
}

// Written straight to the settings store before the first scene loads, as a player's earlier
// rounds would have left them.
void Simulator::StoreStartingProgress() const {
    core::KeyValueStore& store = core::Services::Store();
    if (options_.level) {
        store.SetInt("level", *options_.level);
        store.SetInt("scene", *options_.scene);  // the next button then loads the scene played
    }
    if (options_.levelLoop) {
        // A won round at a level that is a multiple of 4 moves the scene on even while the
        // level loop holds the level; the scene loop keeps it.
        store.SetInt("lvlLoop", 1);
        store.SetInt("sceneLoop", 1);
        if (!options_.level) store.SetInt("scene", *options_.scene);
    }
}

int Simulator::Run() {
    if (ran_) throw std::logic_error("Simulator::Run is called once");
    ran_ = true;
    engine::Screen::SetResolution(options_.screenWidth, options_.screenHeight);
    engine::Screen::SetDrawn(!options_.skipScreenWork);
    struct Redraw {
        ~Redraw() { engine::Screen::SetDrawn(true); }
    } redraw;
    core::Random::Shared().Seed(options_.seed);
    autopilot_ = std::make_unique<Autopilot>(options_.autopilot, options_.seed ^ kAutopilotSeedMix);
    engine::GameplayEvents::AddListener(*this);
    struct Unlisten {
        Simulator* self;
        ~Unlisten() { engine::GameplayEvents::RemoveListener(*self); }
    } unlisten{this};

    // The run's wall time starts with the game's: making the game (its store, physics world
    // and services) belongs to what a run waits for.
    const auto wallStart = std::chrono::steady_clock::now();
    session_ = std::make_unique<Session>(*this);
    Session& s = *session_;
    GameOptions gameOptions;
    gameOptions.assets = options_.assets;
    gameOptions.dataDir = options_.dataDir;
    gameOptions.reuseUnchangedScene = options_.reuseScenes;
    s.game = std::make_unique<Game>(s.clock, gameOptions);
    s.game->SetInputSource(&s.input);
    s.game->runtime().AddSystem(s.watch);
    engine::Runtime& runtime = s.game->runtime();
    StoreStartingProgress();  // before a recorder takes the stored settings
    std::unique_ptr<Recorder> recorder;
    if (!options_.record.empty()) {
        JsonLine asked;
        asked.Begin()
            .Int("rounds", options_.rounds)
            .Exact("fps", options_.fps)
            .Text("autopilot", ToString(options_.autopilot))
            .Int("maxFrames", options_.maxFrames);
        std::string optionsJson = asked.End();
        optionsJson.pop_back();
        recorder = std::make_unique<Recorder>(options_.record,
                                              Recorder::Start{"sim", options_.seed, *options_.scene, optionsJson});
        recorder->SetSource(&s.input);
        s.game->SetInputSource(&recorder->input());
    }

    const double gameStart = engine::Time::timeAsDouble();
    if (trace_) trace_->SetFrame(frame_);
    s.game->LoadScene(*options_.scene);
    if (!round_) throw std::runtime_error("the first scene did not load");
    if (trace_) {
        // The first lines are written by now: a trace that cannot be written (a full disk,
        // /dev/full) is refused before any round runs, like any other bad option.
        try {
            trace_->Flush();
        } catch (const std::exception& e) {
            throw SimOptionError(e.what());
        }
    }

    int status = 0;
    const double step = 1.0 / options_.fps;
    while (true) {
        PlanInput();
        s.clock.Advance(step);
        if (trace_) trace_->SetFrame(frame_);
        if (recorder) recorder->BeginFrame(s.clock.Now());
        s.game->Frame();
        if (recorder) recorder->EndFrame();
        ++frame_;
        Round& r = *round_;
        ++r.frames;
        if (r.pressed) {
            // Waiting for the next scene; a load that never completes must not hang the run.
            if (++r.framesSincePress > options_.maxFrames) {
                std::fprintf(stderr, "arena sim: the next scene did not load within %d frames\n", options_.maxFrames);
                status = 3;
                break;
            }
            continue;
        }
        if (Observe()) {
            PrintRound(false);
            if (trace_) trace_->Flush();  // a write error ends the run at the round it happened in
            if (summary_.rounds >= options_.rounds) break;
        } else if (r.frames >= options_.maxFrames) {
            PrintRound(true);
            status = 3;
            break;
        }
    }
    summary_.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    summary_.gameSeconds = engine::Time::timeAsDouble() - gameStart;
    summary_.frames = frame_;
    if (options_.player < 0) WriteSummaryLine(out_, summary_);
    if (recorder) recorder->Finish();
    recorder.reset();
    runtime.RemoveSystem(s.watch);  // the teardown's empty scene is no scene load of the run
    session_.reset();
    autopilot_.reset();
    if (trace_) trace_->Flush();
    return status;
}

void Simulator::BeginRound() {
    const int number = round_ ? round_->number + (round_->pressed ? 1 : 0) : 1;
    round_ = std::make_unique<Round>();
    round_->number = number;
    round_->buildIndex = engine::Runtime::Current().scene().buildIndex();
    autopilot_->BeginRound();
}

void Simulator::OnGameplayEvent(std::string_view kind, std::span<const engine::GameplayField> fields) {
    if (!round_) return;
    if (kind == "roundStart") {
        for (const engine::GameplayField& f : fields) {
            if (f.key == "level") round_->level = static_cast<int>(f.intValue);
        }
    } else if (kind == "tap") {
        round_->tapped = true;
        round_->tapTime = engine::Time::timeAsDouble();
    } else if (kind == "roundEnd") {
        for (const engine::GameplayField& f : fields) {
            if (f.key == "endCode") round_->endCode = static_cast<int>(f.intValue);
        }
        round_->endTime = engine::Time::timeAsDouble();
    }
}

void Simulator::PlanInput() {
    Round& r = *round_;
    if (r.pressed) return;
    GameManager* gm = GameManager::Instance();
    if (gm == nullptr) return;
    engine::ScriptedInput& input = session_->input;
    const int next = r.frames + 1;  // the frame about to run

    if (r.introShownAt >= 0 && !r.tapQueued && next >= r.introShownAt + kTapDelayFrames &&
        gm->_IntroScreen != nullptr) {
        session_->game->presentation().ui().FitCanvases();  // the layout is read here, not drawn
        input.Tap(kTapFinger, ScreenCentre(*gm->_IntroScreen));
        r.tapQueued = true;
    }

    // Steering: only while the round is played, and only once the tap's finger has gone
    // (a second finger would make the drag steering sit the frame out, and a finger already
    // on the screen would not begin a new drag).
    const bool playing = r.tapped && !gm->roundEnding() && r.endShownAt < 0 && engine::Time::timeScale() > 0.0f;
    if (playing && (r.fingerDown || (input.pendingCount() == 0 && engine::Input::touchCount() == 0))) {
        const std::optional<core::Vec2> finger = autopilot_->Finger();
        if (finger && !r.fingerDown) {
            input.TouchDown(kSteerFinger, *finger);
            r.fingerDown = true;
            r.finger = *finger;
        } else if (finger) {
            if (!(*finger == r.finger)) input.TouchMove(kSteerFinger, *finger);
            r.finger = *finger;
        } else {
            ReleaseFinger();
        }
    } else if (!playing) {
        ReleaseFinger();
    }

    if (r.endShownAt >= 0 && !r.nextQueued && next >= r.endShownAt + kNextDelayFrames && gm->_NextButton != nullptr) {
        session_->game->presentation().ui().FitCanvases();
        input.Tap(kTapFinger, ScreenCentre(*gm->_NextButton));
        r.nextQueued = true;
        r.nextDownAt = next;
        r.pressesBefore = session_->game->presentation().ui().handledPresses();
    }
}

void Simulator::ReleaseFinger() {
    Round& r = *round_;
    if (!r.fingerDown) return;
    session_->input.TouchUp(kSteerFinger, r.finger);
    r.fingerDown = false;
    autopilot_->Lift();
}

bool Simulator::Observe() {
    Round& r = *round_;
    GameManager* gm = GameManager::Instance();
    if (gm == nullptr) return false;
    if (r.introShownAt < 0 && Shown(gm->_IntroScreen)) r.introShownAt = r.frames;
    if (r.endShownAt < 0 && Shown(gm->_FinalLeaderBoardGo)) {
        r.endShownAt = r.frames;
        TakeResults();
    }
    if (r.nextQueued && r.frames >= r.nextDownAt &&
        session_->game->presentation().ui().handledPresses() > r.pressesBefore) {
        r.pressed = true;
    }
    return r.pressed;
}

void Simulator::TakeResults() {
    Round& r = *round_;
    r.resultsTaken = true;
    GameManager* gm = GameManager::Instance();
    const CharacterController* player =
        gm != nullptr && gm->_Player != nullptr ? gm->_Player->GetComponent<CharacterController>() : nullptr;
    EnemyManager* roster = EnemyManager::Instance();
    if (player != nullptr) {
        r.playerTotal = player->RealPoints();
        r.playerLevel = player->_Level;
        r.playerKills = player->_Victims;
    }
    r.playerRank = -1;
    r.bots = r.botsAlive = 0;
    if (roster == nullptr) return;
    const std::vector<CharacterController*>& all = roster->enemies();
    const bool ranked = r.endShownAt >= 0;  // the end screen has sorted the list by total points
    int ahead = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const CharacterController* c = all[i];
        if (c == player) {
            if (ranked) r.playerRank = static_cast<int>(i);
            continue;
        }
        ++r.bots;
        if (!c->_Dead) ++r.botsAlive;
        if (player != nullptr && c->RealPoints() > player->RealPoints()) ++ahead;
    }
    if (!ranked && player != nullptr) r.playerRank = ahead;  // an aborted round: the place on points so far
}

void Simulator::PrintRound(bool aborted) {
    Round& r = *round_;
    if (aborted || !r.resultsTaken) TakeResults();
    const double until = r.endCode >= 0 ? r.endTime : engine::Time::timeAsDouble();
    line_.Begin().Text("type", "round");
    if (options_.player >= 0) line_.Int("player", options_.player);
    line_.Int("round", r.number).Int("buildIndex", r.buildIndex).Int("level", r.level);
    if (r.endCode >= 0) {
        line_.Int("endCode", r.endCode);
    } else {
        line_.Null("endCode");
    }
    line_.Number("gameTime", r.tapped ? until - r.tapTime : 0.0)
        .Int("frames", r.frames)
        .Int("playerRank", r.playerRank)
        .Int("playerTotal", r.playerTotal)
        .Int("playerLevel", r.playerLevel)
        .Int("playerKills", r.playerKills)
        .Int("botsAlive", r.botsAlive)
        .Int("bots", r.bots)
        .Int("score", StoredScore());
    if (aborted) line_.Bool("aborted", true);
    out_ << line_.End() << std::flush;
    if (aborted) return;
    ++summary_.rounds;
    if (r.endCode == ToCode(RoundEnd::Won)) ++summary_.wins;
    if (r.endCode == ToCode(RoundEnd::TimedOut)) ++summary_.timeouts;
    if (r.endCode == ToCode(RoundEnd::PlayerDestroyed)) ++summary_.destroyed;
}

int Simulator::StoredScore() {
    const Preferences* prefs = Preferences::Instance();
    return prefs != nullptr ? prefs->Score() : 0;
}

void WriteSummaryLine(std::ostream& out, const SimSummary& s) {
    const bool timed = s.wallSeconds > 0.0;
    JsonLine line;
    line.Begin()
        .Text("type", "summary")
        .Int("players", s.players)
        .Int("rounds", s.rounds)
        .Int("wins", s.wins)
        .Int("timeouts", s.timeouts)
        .Int("destroyed", s.destroyed)
        .Number("wallSeconds", s.wallSeconds)
        .Number("speedup", timed ? s.gameSeconds / s.wallSeconds : 0.0)
        .Number("roundsPerSecond", timed ? s.rounds / s.wallSeconds : 0.0);
    out << line.End() << std::flush;
}

}  // namespace arena
