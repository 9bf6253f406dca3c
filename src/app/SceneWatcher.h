#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace arena {

class Game;

/// `arena --watch`: reloads the current scene when its file, or a file it may take templates,
/// materials, meshes or animations from, changes on disk, so a level designer sees an edit a
/// moment after saving it.
///
/// Between frames the app calls Poll; every kPollFrames calls it compares what the files look
/// like (time and size). A change is acted on once the files have stayed the same for one more
/// look, so an editor still writing is waited for. Then the scene file goes through
/// `arena check`'s rules; only a clean one is loaded (the round starts again), and a broken
/// one, also one caught half-written, keeps the old scene running while `show` tells what is
/// wrong. A new scene loaded by the game itself (the next button) is watched from then on.
class SceneWatcher {
public:
    /// `show(text, problem)`: a line for the player's screen; `problem` when the edit was refused.
    using Show = std::function<void(const std::string& text, bool problem)>;

    SceneWatcher(Game& game, Show show);

    /// Looks at the files every kPollFrames calls; not inside a frame (it may load a scene).
    void Poll();

    static constexpr int kPollFrames = 15;  ///< a quarter of a second at 60 frames per second

private:
    struct Seen {
        std::filesystem::path path;
        std::filesystem::file_time_type time;
        std::uintmax_t size = 0;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> Look() const;
    std::filesystem::path SceneFile() const;
    void Apply();

    Game& game_;
    Show show_;
    int calls_ = 0;
    int buildIndex_ = -1;        // the scene the last look was of
    std::vector<Seen> loaded_;   // the files as the current scene was loaded (or last refused)
    std::vector<Seen> changed_;  // a change seen at the last look, waiting to settle
    bool waiting_ = false;
};

}  // namespace arena
