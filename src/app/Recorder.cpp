/*
 * Turns what goes into and comes out of a running game into one JSON line per frame, after a
 * header with the starting state. During a frame the game pulls pointer events through
 * CollectEvents and raises gameplay events that reach OnGameplayEvent; they pile up in inputs_ and
 * events_ until EndFrame writes and empties both. A failed write only sets failed_, and Finish
 * turns that into an exception.
 */
#include "app/Recorder.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "app/Recording.h"
#include "app/TraceWriter.h"
#include "app/Version.h"
#include "core/Services.h"
#include "engine/render/Screen.h"
#include "round/Preferences.h"

namespace arena {
namespace {

std::runtime_error WriteError(const std::filesystem::path& path, int error) {
    return std::runtime_error("cannot write the recording '" + path.string() + "': " + std::strerror(error));
}

}  // namespace

Recorder::Recorder(const std::filesystem::path& file, const Start& start) : path_(file) {
    file_ = std::fopen(file.c_str(), "wb");
    if (file_ == nullptr) throw WriteError(path_, errno);
    screenWidth_ = engine::Screen::width();
    screenHeight_ = engine::Screen::height();
    // The seed goes in as decimal text through Raw because Int takes a long long, which cannot
    // hold seeds from 2^63 up.
    line_.Begin()
        .Text("recording", "arena")
        .Int("format", Recording::kFormat)
        .Text("version", kVersion)
        .Text("mode", start.mode)
        .Raw("seed", std::to_string(start.seed))
        .BeginArray("screen")
        .Int({}, screenWidth_)
        .Int({}, screenHeight_)
        .EndArray()
        .Int("scene", start.scene)
        .BeginObject("store");
    const core::KeyValueStore& store = core::Services::Store();
    for (const std::string& key : Preferences::StoredKeys()) {
        // Only keys that are present are written, so a replay leaves the others unset too.
        if (store.HasKey(key)) line_.Int(key, store.GetInt(key, 0));
    }
    line_.EndObject().Raw("options", start.optionsJson);
    Write(line_.End());
    engine::GameplayEvents::AddListener(*this);
}

// Without a call to Finish the file closes with no end line, and Recording::Load then reports it
// as truncated.
Recorder::~Recorder() {
    engine::GameplayEvents::RemoveListener(*this);
    if (file_ != nullptr) std::fclose(file_);
}

void Recorder::Write(const std::string& text) {
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0) failed_ = true;
}

// Leaves events_ alone: events raised before the first frame, such as those of the first scene
// load, go out with frame 0.
void Recorder::BeginFrame(double now) {
    now_ = now;
    const int w = engine::Screen::width(), h = engine::Screen::height();
    screenChanged_ = w != screenWidth_ || h != screenHeight_;
    screenWidth_ = w;
    screenHeight_ = h;
}

void Recorder::CollectEvents(std::vector<engine::InputEvent>& out) {
    // `out` may already hold events from elsewhere, so only the part the source appends after this
    // index is noted.
    const std::size_t first = out.size();
    if (source_ != nullptr) source_->CollectEvents(out);
    inputs_.insert(inputs_.end(), out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
}

void Recorder::OnGameplayEvent(std::string_view kind, std::span<const engine::GameplayField> fields) {
    event_.Begin().Text("e", kind);
    TraceWriter::AppendFields(event_, fields);
    const std::string& text = event_.End();
    if (!events_.empty()) events_ += ',';
    events_.append(text, 0, text.size() - 1);  // without its line end
}

// "screen", "in" and "ev" are left out when there is nothing to tell, and Recording::Load reads
// their absence that way. The state check is taken here, after the game has run the frame.
void Recorder::EndFrame() {
    line_.Begin().Int("f", frame_).Exact("t", now_);
    if (screenChanged_) line_.BeginArray("screen").Int({}, screenWidth_).Int({}, screenHeight_).EndArray();
    if (!inputs_.empty()) {
        line_.BeginArray("in");
        for (const engine::InputEvent& e : inputs_) {
            line_.BeginArray({})
                .Text({}, InputEventName(e.type))
                .Int({}, e.id)
                .Exact({}, e.position.x)
                .Exact({}, e.position.y)
                .EndArray();
        }
        line_.EndArray();
    }
    if (!events_.empty()) {
        events_.insert(events_.begin(), '[');
        events_ += ']';
        line_.Raw("ev", events_);
    }
    char check[17];
    FormatCheck(StateCheck(), check);
    line_.Text("check", check);
    Write(line_.End());
    inputs_.clear();
    events_.clear();
    ++frame_;
}

void Recorder::Finish() {
    if (file_ == nullptr) return;
    line_.Begin().Bool("end", true).Int("frames", frame_);
    Write(line_.End());
    const bool bad = failed_ || std::ferror(file_) != 0;
    const int closed = std::fclose(file_);
    file_ = nullptr;
    if (bad || closed != 0) throw WriteError(path_, errno != 0 ? errno : EIO);
}

}  // namespace arena
