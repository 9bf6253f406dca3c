#pragma once

// Internal to the renderer: GPU copies of textures, uploaded again when their version moves.

#include <epoxy/gl.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/Texture.h"

namespace platform::gl {

/// Keyed like GlMeshCache (address + control block). A texture whose pixels are written
/// often (a surface cleaned under the finger) is re-uploaded in place each time its version
/// changes; after a few re-uploads it drops its mipmaps, which would cost a rebuild each time.
class GlTextureCache {
public:
    GlTextureCache();
    ~GlTextureCache();
    GlTextureCache(const GlTextureCache&) = delete;
    GlTextureCache& operator=(const GlTextureCache&) = delete;

    /// The GL texture, or the 1x1 white one for null or empty textures. Textures clamp at
    /// their edges (no bleeding around sprites) until a draw asks for `repeat` (tiling).
    GLuint Get(const std::shared_ptr<engine::Texture>& texture, bool repeat = false);
    GLuint white() const { return white_; }
    void Sweep();
    std::size_t size() const { return entries_.size(); }
    std::size_t uploads() const { return uploads_; }

private:
    struct Entry {
        std::weak_ptr<engine::Texture> owner;
        GLuint id = 0;
        int width = 0;
        int height = 0;
        std::uint64_t version = 0;
        int reuploads = 0;
        bool repeat = false;
    };
    void Upload(const engine::Texture& t, Entry& e);

    std::unordered_map<const engine::Texture*, Entry> entries_;
    GLuint white_ = 0;
    std::size_t uploads_ = 0;
};

}  // namespace platform::gl
