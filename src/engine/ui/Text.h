#pragma once

#include <string>
#include <string_view>

#include "engine/render/TextAnchor.h"
#include "engine/ui/Graphic.h"

namespace engine {

/// A UI text label: the string, its colour (the Graphic tint), size and alignment in its
/// rectangle. Does not catch presses unless asked to (raycastTarget off by default), so a
/// label on a button never hides the button from the hit test.
class Text : public Graphic {
public:
    enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

    Text() { raycastTarget = false; }

    const std::string& text() const { return text_; }
    /// Reuses the string's storage, so steady updates do not allocate.
    void SetText(std::string_view text) { text_.assign(text.data(), text.size()); }
    /// Keeps room for `characters` so later texts up to that length allocate nothing.
    void Reserve(std::size_t characters) { text_.reserve(characters); }

    int fontSize = 14;  ///< reference units (points on the 1080 x 1920 reference)
    TextAnchor alignment = TextAnchor::UpperLeft;
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1.0f;
    std::string font;  ///< font name; empty for the default font

    template <class V> static void Fields(V& v) {
        BaseFields(v);
        v("text", &Text::text_);
        v("fontSize", &Text::fontSize);
        v("alignment", &Text::alignment);
        v("fontStyle", &Text::fontStyle);
        v("lineSpacing", &Text::lineSpacing);
        v("font", &Text::font);
    }

private:
    std::string text_;
};

}  // namespace engine
