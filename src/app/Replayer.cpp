/*
 * Plays a recording through a fresh game and compares what comes out with what was recorded. Start
 * rebuilds the starting state in a temporary data directory; each Step then sets screen, clock and
 * inputs from one recorded frame, runs the game for that frame and lets Compare check the outcome.
 * The replayer is both the game's input source and a listener to its events, which gather in
 * events_ until the frame has been compared. The first difference ends the replay.
 */
#include "app/Replayer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "app/Game.h"
#include "app/TraceWriter.h"
#include "core/Random.h"
#include "core/Services.h"
#include "engine/render/Screen.h"

namespace arena {
namespace {

std::filesystem::path MakeTempStore() {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "arena-replay-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so `pattern` holds the name of the new directory
    // afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw RecordingError("cannot make a temporary data directory in '" + base.string() +
                             "': " + std::strerror(errno));
    }
    return pattern;
}

// At most `limit` characters of a JSON value, for a one-line report.
std::string Shown(const nlohmann::json& value, std::size_t limit = 240) {
    std::string text = value.dump();
    if (text.size() > limit) text = text.substr(0, limit) + "...";
    return text;
}

}  // namespace

Replayer::Replayer(Recording recording, std::optional<std::filesystem::path> assets)
    : recording_(std::move(recording)), assets_(std::move(assets)), dataDir_(MakeTempStore()) {}

// The game goes before its data directory is deleted, since it was given that directory to work
// in. The error_code form of remove_all reports a failure there instead of throwing from a
// destructor.
Replayer::~Replayer() {
    if (listening_) engine::GameplayEvents::RemoveListener(*this);
    game_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
}

Game& Replayer::Start(const std::function<void(Game&)>& beforeLoad) {
    // The order of a recorded run: screen and seed first, then the game, the stored settings
    // as they were, and the first scene.
    screen_ = {recording_.screenWidth, recording_.screenHeight};
    engine::Screen::SetResolution(screen_.first, screen_.second);
    core::Random::Shared().Seed(recording_.seed);
    GameOptions options;
    options.assets = assets_;
    options.dataDir = dataDir_;
    game_ = std::make_unique<Game>(clock_, options);
    game_->SetInputSource(this);
    core::KeyValueStore& store = core::Services::Store();
    for (const auto& [key, value] : recording_.store) store.SetInt(key, value);
    // Runs before the listener is added, so events raised by the callback do not count as part of
    // the replay.
    if (beforeLoad) beforeLoad(*game_);
    // Must come before LoadScene: the events of the first load are recorded with frame 0, so they
    // have to be in events_ when the first Step compares.
    engine::GameplayEvents::AddListener(*this);
    listening_ = true;
    game_->LoadScene(recording_.scene);
    return *game_;
}

// Hands over a frame's inputs once; a second call within the same frame adds nothing.
void Replayer::CollectEvents(std::vector<engine::InputEvent>& out) {
    if (pendingInputs_ == nullptr) return;
    out.insert(out.end(), pendingInputs_->begin(), pendingInputs_->end());
    pendingInputs_ = nullptr;
}

void Replayer::OnGameplayEvent(std::string_view kind, std::span<const engine::GameplayField> fields) {
    event_.Begin().Text("e", kind);
    TraceWriter::AppendFields(event_, fields);
    const std::string& text = event_.End();
    if (!events_.empty()) events_ += ',';
    events_.append(text, 0, text.size() - 1);
}

bool Replayer::Step() {
    if (diverged() || finished() || !game_) return false;
    const RecordedFrame& frame = recording_.frames[static_cast<std::size_t>(next_)];
    // Every frame: a window showing the replay sets its own size when it changes.
    if (frame.screen) screen_ = *frame.screen;
    // Screen and clock are set before the game runs, so it sees the recorded values during this
    // frame and not those of the last.
    engine::Screen::SetResolution(screen_.first, screen_.second);
    clock_.Set(frame.time);
    pendingInputs_ = &frame.inputs;
    game_->Frame();
    pendingInputs_ = nullptr;
    Compare(frame);
    events_.clear();
    ++next_;
    return !diverged() && !finished();
}

// Events are compared first, as JSON values, because they tell more than a hash; the state check
// counts only when they match.
void Replayer::Compare(const RecordedFrame& frame) {
    const nlohmann::json replayed = nlohmann::json::parse("[" + events_ + "]");
    if (replayed != frame.events) {
        divergedAt_ = next_;
        // Finds the first difference within the common length. With 3 events recorded and 2
        // replayed that both match, i ends at 2 and the third recorded event is reported as
        // missing. Events are counted from 1 in the message.
        const std::size_t n = std::min(replayed.size(), frame.events.size());
        std::size_t i = 0;
        while (i < n && replayed[i] == frame.events[i]) ++i;
        if (i < n) {
            difference_ = "event " + std::to_string(i + 1) + ": recorded " + Shown(frame.events[i]) + ", replayed " +
                          Shown(replayed[i]);
        } else if (i < frame.events.size()) {
            difference_ = "recorded " + std::to_string(frame.events.size()) + " events, replayed " +
                          std::to_string(replayed.size()) + "; missing " + Shown(frame.events[i]);
        } else {
            difference_ = "recorded " + std::to_string(frame.events.size()) + " events, replayed " +
                          std::to_string(replayed.size()) + "; extra " + Shown(replayed[i]);
        }
        return;
    }
    char check[17];
    FormatCheck(StateCheck(), check);
    if (frame.check != check) {
        divergedAt_ = next_;
        difference_ = "the characters' positions, levels or points differ (check recorded " + frame.check +
                      ", replayed " + check + ")";
    }
}

}  // namespace arena
