/*
 * Maps engine textures to GL textures, keyed by address and checked by ownership. Get uploads on
 * first use or when the version differs, then adjusts wrapping; Sweep later deletes copies whose
 * texture has died. Get binds a texture only when it has something to change, so callers must bind
 * the returned name themselves.
 */
#include "platform/GlTextureCache.h"

namespace platform::gl {
namespace {
// Compared after the count goes up: the first upload and re-uploads 1 and 2 build mipmaps, the
// third and later ones don't.
constexpr int kReuploadsBeforeNoMipmaps = 3;
}  // namespace

GlTextureCache::GlTextureCache() {
    entries_.reserve(64);
    const std::uint32_t white = 0xffffffffu;
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
    // GL's default minifying filter expects mipmaps, and without them this texture would be
    // incomplete and not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GlTextureCache::~GlTextureCache() {
    for (auto& [texture, e] : entries_) glDeleteTextures(1, &e.id);
    glDeleteTextures(1, &white_);
}

GLuint GlTextureCache::Get(const std::shared_ptr<engine::Texture>& texture, bool repeat) {
    // Four bytes per pixel, so 2 x 2 needs 16. Widening before multiplying keeps large sizes from
    // overflowing int.
    if (!texture || texture->width <= 0 || texture->height <= 0 ||
        texture->pixels.size() <
            static_cast<std::size_t>(texture->width) * static_cast<std::size_t>(texture->height) * 4) {
        return white_;
    }
    auto [it, inserted] = entries_.try_emplace(texture.get());
    Entry& e = it->second;
    // An address can be reused after a texture dies, so a found entry may still describe the old
    // one.
    const bool sameOwner = !inserted && !e.owner.owner_before(texture) && !texture.owner_before(e.owner);
    if (!sameOwner) {
        if (e.id != 0) glDeleteTextures(1, &e.id);
        // Zero width and height send Upload down the path that allocates storage, and the cleared
        // repeat flag matches the clamping set there.
        e = Entry{};
        e.owner = texture;
        Upload(*texture, e);
    } else if (e.version != texture->version) {
        ++e.reuploads;
        Upload(*texture, e);
    }
    if (repeat != e.repeat) {
        e.repeat = repeat;
        glBindTexture(GL_TEXTURE_2D, e.id);
        const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    }
    return e.id;
}

void GlTextureCache::Upload(const engine::Texture& t, Entry& e) {
    ++uploads_;
    const bool mipmaps = e.reuploads < kReuploadsBeforeNoMipmaps;
    if (e.id == 0) glGenTextures(1, &e.id);
    glBindTexture(GL_TEXTURE_2D, e.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Row 0 of an engine texture is the bottom row, as GL expects: no flip.
    if (e.width == t.width && e.height == t.height) {
        // Same size: the pixels are replaced without allocating storage again.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, t.pixels.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.pixels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    if (mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        // Reads level 0 only, since any smaller levels from earlier uploads now hold old pixels.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    e.width = t.width;
    e.height = t.height;
    e.version = t.version;
}

void GlTextureCache::Sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace platform::gl
