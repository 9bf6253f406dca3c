#pragma once

// Internal to the renderer: the UI and 3D text font, baked once into one signed-distance-field
// atlas (so one texture draws every size crisply), and the text layout over it.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace platform {

/// Where a block of text goes, in the element's own units (y up).
///
/// The block (its widest line by its lines' height) sits in `rect` at the fraction `anchorX`,
/// `anchorY` (0 left / bottom, 1 right / top), and each line sits in the block at `alignX`.
/// UI text uses its rectangle with anchor = alignment; 3D text uses an empty rectangle at its
/// origin, so the anchor places the block around that point.
struct TextBox {
    float em = 16.0f;           ///< font size: the em square's height in local units
    float lineAdvance = 19.0f;  ///< baseline to baseline
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    bool wrap = false;  ///< break lines wider than `width` at spaces (inside a word when it must)
    float anchorX = 0.0f;
    float anchorY = 1.0f;
    float alignX = 0.0f;
};

class FontAtlas {
public:
    enum Face { kRegular = 0, kBold = 1 };

    /// One glyph: its quad around the pen position in em units (y up), its atlas rectangle in
    /// texture coordinates (v = 0 at the atlas's first row), and the pen advance.
    struct Glyph {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // (u0, v0) the top-left corner
        float advance = 0;
        bool visible = false;  // false for spaces and the like
    };

    /// Bakes both faces. Throws PlatformUnavailable when a font file is missing or unreadable.
    FontAtlas(const std::filesystem::path& regular, const std::filesystem::path& bold);

    int width() const { return width_; }
    int height() const { return height_; }
    /// One byte per texel, the distance to the outline: 128 on it, more inside.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }

    const Glyph& Find(Face face, char32_t c) const;
    /// Extra advance between two characters, in em units (usually negative or 0).
    float Kern(Face face, char32_t a, char32_t b) const;
    float ascent(Face face) const { return faces_[face].ascent; }    ///< em units, above the baseline
    float descent(Face face) const { return faces_[face].descent; }  ///< em units, negative
    /// Baseline-to-baseline distance at line spacing 1, in em units.
    float lineHeight(Face face) const { return faces_[face].ascent - faces_[face].descent + faces_[face].lineGap; }

    /// Calls `emit(glyph, x, y)` for each visible glyph with the pen position in local units:
    /// the glyph's quad is (x + g.x0 * em, y + g.y0 * em) .. (x + g.x1 * em, y + g.y1 * em).
    /// Allocates nothing. UTF-8 input; '\n' breaks a line; unknown characters show as '?'.
    template <class Emit> void Layout(Face face, std::string_view text, const TextBox& box, Emit&& emit) const;

    /// Seconds the bake took (for start-up diagnostics).
    double bakeSeconds() const { return bakeSeconds_; }

private:
    struct FaceData {
        float ascent = 0.8f;
        float descent = -0.2f;
        float lineGap = 0.0f;
        Glyph ascii[128];                  // 0..127
        std::vector<std::uint32_t> codes;  // other baked characters, sorted
        std::vector<Glyph> others;         // same order as `codes`
        std::vector<float> asciiKern;      // 95 x 95 pairs of printable ASCII, em units
        int fallback = '?';
    };
    struct Line {
        std::size_t begin;
        std::size_t end;
        float width;
        std::size_t next;  // npos: the last line
    };
    static char32_t Decode(std::string_view s, std::size_t& pos);
    Line NextLine(Face face, std::string_view s, std::size_t start, float em, float maxWidth) const;
    void BakeFace(Face face, const std::filesystem::path& path, int& penX, int& penY, int& rowHeight);

    FaceData faces_[2];
    std::vector<std::uint8_t> pixels_;
    int width_ = 0;
    int height_ = 0;
    double bakeSeconds_ = 0.0;
};

template <class Emit> void FontAtlas::Layout(Face face, std::string_view text, const TextBox& box, Emit&& emit) const {
    if (text.empty() || box.em <= 0.0f) return;
    const float maxWidth = box.wrap ? box.width : 0.0f;
    // Pass 1: the block's size.
    int lines = 0;
    float blockWidth = 0.0f;
    for (std::size_t start = 0;;) {
        const Line line = NextLine(face, text, start, box.em, maxWidth);
        ++lines;
        if (line.width > blockWidth) blockWidth = line.width;
        if (line.next == std::string_view::npos) break;
        start = line.next;
    }
    const FaceData& f = faces_[face];
    const float blockHeight = (f.ascent - f.descent) * box.em + static_cast<float>(lines - 1) * box.lineAdvance;
    const float blockLeft = box.x + (box.width - blockWidth) * box.anchorX;
    const float blockTop = box.y + (box.height - blockHeight) * box.anchorY + blockHeight;
    // Pass 2: the glyphs.
    float baseline = blockTop - f.ascent * box.em;
    for (std::size_t start = 0;;) {
        const Line line = NextLine(face, text, start, box.em, maxWidth);
        float x = blockLeft + (blockWidth - line.width) * box.alignX;
        char32_t prev = 0;
        for (std::size_t pos = line.begin; pos < line.end;) {
            const char32_t c = Decode(text, pos);
            if (prev != 0) x += Kern(face, prev, c) * box.em;
            const Glyph& g = Find(face, c);
            if (g.visible) emit(g, x, baseline);
            x += g.advance * box.em;
            prev = c;
        }
        if (line.next == std::string_view::npos) break;
        start = line.next;
        baseline -= box.lineAdvance;
    }
}

}  // namespace platform
