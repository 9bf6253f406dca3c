/*
 * Bakes two faces into one distance-field bitmap, packing glyphs left to right in rows, and fills
 * the tables that later answer glyph, kerning and line-break queries. Both faces share one pen, so
 * bold glyphs continue where the regular ones stop. Metrics are kept per em, and callers scale
 * them by the font size. Layout asks NextLine for each line and Decode for each character, so
 * measuring and drawing follow the same rules.
 */
#include "platform/FontAtlas.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/PlatformUnavailable.h"

namespace platform {
namespace {

// The em square is baked at 48 px with a 6 px fringe of distance on each side: enough for
// sharp edges from 10 px text to full-screen banners (the shader reads the edge at 128).
constexpr float kBakeEm = 48.0f;
constexpr int kPadding = 6;
constexpr unsigned char kOnEdge = 128;
// One pixel of distance is worth 128 / 6, about 21.3 levels, so the value falls from 128 on the
// outline to 0 six pixels outside it, where the padding ends.
constexpr float kDistanceScale = 128.0f / kPadding;
constexpr int kAtlasWidth = 1024;

// Printable ASCII, Latin-1, and the typographic marks, currency and symbols a HUD uses.
constexpr char32_t kExtra[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026,
                               0x20AC, 0x2190, 0x2191, 0x2192, 0x2193, 0x2605, 0x2713, 0x2764};

std::vector<unsigned char> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw PlatformUnavailable("no font: " + path.string() + " is missing (install fonts-dejavu-core); " +
                                  kHeadlessHint);
    }
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

FontAtlas::FontAtlas(const std::filesystem::path& regular, const std::filesystem::path& bold) {
    const auto started = std::chrono::steady_clock::now();
    width_ = kAtlasWidth;
    height_ = 256;
    pixels_.assign(static_cast<std::size_t>(width_) * height_, 0);
    // Starting at 1 and leaving one empty texel after each glyph means that sampling just past a
    // glyph's edge meets zeros, not its neighbour.
    int penX = 1, penY = 1, rowHeight = 0;
    BakeFace(kRegular, regular, penX, penY, rowHeight);
    BakeFace(kBold, bold, penX, penY, rowHeight);
    // Trim to the rows used, then normalise the texture coordinates by the final height.
    height_ = std::max(1, penY + rowHeight + 1);
    pixels_.resize(static_cast<std::size_t>(width_) * height_);
    const float inv = 1.0f / static_cast<float>(height_);
    for (FaceData& f : faces_) {
        // The bitmap can still grow while either face is baked, so v is divided only now: row 64
        // of 512 becomes 0.125. The width is fixed, so u needs no such pass.
        auto fix = [inv](Glyph& g) {
            g.v0 *= inv;
            g.v1 *= inv;
        };
        for (Glyph& g : f.ascii) fix(g);
        for (Glyph& g : f.others) fix(g);
    }
    bakeSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

// The three references carry the packing position from one face to the next. `data` has to stay
// alive for the whole function, because stb_truetype reads from the caller's buffer and does not
// copy it.
void FontAtlas::BakeFace(Face face, const std::filesystem::path& path, int& penX, int& penY, int& rowHeight) {
    const std::vector<unsigned char> data = ReadFile(path);
    stbtt_fontinfo info;
    if (data.empty() || stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0)) == 0) {
        throw PlatformUnavailable("no font: " + path.string() +
                                  " is not a TrueType font (reinstall fonts-dejavu-core); " + kHeadlessHint);
    }
    FaceData& f = faces_[face];
    const float scale = stbtt_ScaleForMappingEmToPixels(&info, kBakeEm);
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    f.ascent = static_cast<float>(ascent) * scale / kBakeEm;
    f.descent = static_cast<float>(descent) * scale / kBakeEm;
    f.lineGap = static_cast<float>(lineGap) * scale / kBakeEm;

    // Returns false, leaving `g` untouched, when the font lacks the character. A space is let
    // through even then, since it needs an advance.
    auto bake = [&](char32_t c, Glyph& g) {
        const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(c));
        if (index == 0 && c != ' ') return false;
        int advance = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(&info, index, &advance, &lsb);
        g = Glyph{};
        g.advance = static_cast<float>(advance) * scale / kBakeEm;
        int w = 0, h = 0, xoff = 0, yoff = 0;
        unsigned char* sdf =
            stbtt_GetGlyphSDF(&info, scale, index, kPadding, kOnEdge, kDistanceScale, &w, &h, &xoff, &yoff);
        if (sdf == nullptr) return true;  // no outline (a space): advance only
        // Starts a new row when the glyph and its gap do not fit: at pen 1000 a glyph 30 wide
        // needs 1031 of 1024 texels.
        if (penX + w + 1 > width_) {
            penX = 1;
            penY += rowHeight + 1;
            rowHeight = 0;
        }
        // Growth only appends rows and the width stays the same, so texels already written keep
        // their place.
        while (penY + h + 1 > height_) {
            height_ *= 2;
            pixels_.resize(static_cast<std::size_t>(width_) * height_, 0);
        }
        for (int row = 0; row < h; ++row) {
            std::copy_n(sdf + static_cast<std::ptrdiff_t>(row) * w, w,
                        pixels_.begin() + static_cast<std::ptrdiff_t>(penY + row) * width_ + penX);
        }
        stbtt_FreeSDF(sdf, nullptr);
        g.visible = true;
        g.x0 = static_cast<float>(xoff) / kBakeEm;
        g.x1 = static_cast<float>(xoff + w) / kBakeEm;
        // stb_truetype measures y downwards from the baseline, so the signs flip: yoff -40 with h
        // 50 gives y1 = 40/48 and y0 = -10/48.
        g.y1 = static_cast<float>(-yoff) / kBakeEm;
        g.y0 = static_cast<float>(-(yoff + h)) / kBakeEm;
        g.u0 = static_cast<float>(penX) / static_cast<float>(width_);
        g.u1 = static_cast<float>(penX + w) / static_cast<float>(width_);
        g.v0 = static_cast<float>(penY);  // in rows until the atlas height is final
        g.v1 = static_cast<float>(penY + h);
        penX += w + 1;
        rowHeight = std::max(rowHeight, h);
        return true;
    };

    for (char32_t c = 32; c < 127; ++c) bake(c, f.ascii[c]);
    // Characters the font lacks are left out of both vectors, so Find falls through to the
    // fallback glyph for them.
    auto addOther = [&](char32_t c) {
        Glyph g;
        if (!bake(c, g)) return;
        f.codes.push_back(static_cast<std::uint32_t>(c));
        f.others.push_back(g);
    };
    for (char32_t c = 160; c < 256; ++c) addOther(c);
    for (char32_t c : kExtra) addOther(c);  // kExtra is sorted, so `codes` stays sorted

    // The font data is released when this function returns, so every pair is looked up now.
    f.asciiKern.assign(95 * 95, 0.0f);
    for (int a = 0; a < 95; ++a) {
        for (int b = 0; b < 95; ++b) {
            const int k = stbtt_GetCodepointKernAdvance(&info, a + 32, b + 32);
            f.asciiKern[static_cast<std::size_t>(a * 95 + b)] = static_cast<float>(k) * scale / kBakeEm;
        }
    }
}

const FontAtlas::Glyph& FontAtlas::Find(Face face, char32_t c) const {
    const FaceData& f = faces_[face];
    if (c < 128) return (c >= 32 && c < 127) ? f.ascii[c] : f.ascii[f.fallback];
    const auto it = std::lower_bound(f.codes.begin(), f.codes.end(), static_cast<std::uint32_t>(c));
    if (it != f.codes.end() && *it == c) return f.others[static_cast<std::size_t>(it - f.codes.begin())];
    return f.ascii[f.fallback];
}

float FontAtlas::Kern(Face face, char32_t a, char32_t b) const {
    if (a < 32 || a >= 127 || b < 32 || b >= 127) return 0.0f;
    // For 'A' then 'V' the index is 33 * 95 + 54 = 3189, matching the order in which BakeFace
    // fills the table.
    return faces_[face].asciiKern[static_cast<std::size_t>((a - 32) * 95 + (b - 32))];
}

// Needs `pos` inside `s`. Every path moves `pos` forward, which is what lets the loops in NextLine
// and Layout end even on malformed text.
char32_t FontAtlas::Decode(std::string_view s, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b0 = byte(pos);
    int extra = 0;
    char32_t c = 0;
    if (b0 < 0x80) {
        ++pos;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        c = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        c = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        c = b0 & 0x07;
    } else {
        ++pos;  // a stray continuation byte
        return U'?';
    }
    // In a text of 7 bytes, a three-byte lead at 5 would need byte 7, so the rest is consumed as
    // one '?'.
    if (pos + static_cast<std::size_t>(extra) >= s.size()) {  // cut off at the end
        pos = s.size();
        return U'?';
    }
    for (int i = 1; i <= extra; ++i) {
        const unsigned char b = byte(pos + static_cast<std::size_t>(i));
        if ((b & 0xC0) != 0x80) {
            // Resumes at the byte that broke the sequence, so it is decoded in its own right: C3
            // 41 gives '?' and then 'A'.
            pos += static_cast<std::size_t>(i);
            return U'?';
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        c = (c << 6) | (b & 0x3F);
    }
    pos += static_cast<std::size_t>(extra) + 1;
    return c;
}

FontAtlas::Line FontAtlas::NextLine(Face face, std::string_view s, std::size_t start, float em, float maxWidth) const {
    float x = 0.0f;
    char32_t prev = 0;
    std::size_t lastSpace = std::string_view::npos;
    float widthAtSpace = 0.0f;
    for (std::size_t pos = start; pos < s.size();) {
        const std::size_t at = pos;
        const char32_t c = Decode(s, pos);
        // After a final line feed `next` equals the text's size, and the following call returns an
        // empty last line.
        if (c == U'\n') return {start, at, x, pos};
        const float advance = Find(face, c).advance * em + (prev != 0 ? Kern(face, prev, c) * em : 0.0f);
        // A space never forces a break, so it may hang past the box. Requiring `at > start` puts
        // at least one character on each line, so a box narrower than a glyph still makes
        // progress. If "ab cd" overflows at 'd', the line ends at 2 and the next starts at 3,
        // dropping the space.
        if (maxWidth > 0.0f && c != U' ' && x + advance > maxWidth && at > start) {
            if (lastSpace != std::string_view::npos) return {start, lastSpace, widthAtSpace, lastSpace + 1};
            return {start, at, x, at};  // one word wider than the box: break inside it
        }
        if (c == U' ') {
            lastSpace = at;
            widthAtSpace = x;
        }
        x += advance;
        prev = c;
    }
    return {start, s.size(), x, std::string_view::npos};
}

}  // namespace platform
