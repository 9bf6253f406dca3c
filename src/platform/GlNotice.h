#pragma once

// Internal to the renderer: the current core::Notice drawn on top of the game.

#include <epoxy/gl.h>

#include <cstdint>
#include <string>

namespace platform {

class FontAtlas;

namespace gl {
class GlQuadBatch;
}

/// Draws the latest core::Notice as a dark band with white text across the top of the screen,
/// for kShowFrames frames after it was posted (a new notice starts the count again).
class GlNotice {
public:
    static constexpr int kShowFrames = 480;        ///< 8 seconds at 60 frames a second
    static constexpr std::size_t kMaxChars = 280;  ///< longer notices are cut (stderr has them whole)

    /// Screen pixels `width` x `height`, y up; the quads' matrix must map pixels already.
    void Draw(gl::GlQuadBatch& quads, const FontAtlas& font, GLuint fontTexture, GLuint white, float width,
              float height);

    /// Nothing to draw this frame: no new notice, and the last one has had its time.
    bool Idle() const;

    /// Whether the last Draw showed a notice (for tests).
    bool shown() const { return shown_; }

private:
    std::uint64_t serial_ = 0;
    std::string text_;
    int framesLeft_ = 0;
    bool shown_ = false;
};

}  // namespace platform
