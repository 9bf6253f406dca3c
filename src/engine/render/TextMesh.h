#pragma once

#include <string>
#include <string_view>

#include "core/Rgba.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextAnchor.h"

namespace engine {

/// Text drawn in the 3D scene (a name over a character), in the object's x-y plane.
/// A line is `fontSize` x `characterSize` / 10 world units high (before the object's scale).
class TextMesh : public Renderer {
public:
    TextMesh() : Renderer(RendererKind::Text3D) {}

    const std::string& text() const { return text_; }
    /// Reuses the string's storage, so steady updates do not allocate.
    void SetText(std::string_view text) { text_.assign(text.data(), text.size()); }

    int fontSize = 0;  ///< 0: the font's own size
    float characterSize = 1.0f;
    float lineSpacing = 1.0f;
    TextAnchor anchor = TextAnchor::UpperLeft;
    TextAnchor alignment = TextAnchor::UpperLeft;  ///< only the left / centre / right part is used
    core::Rgba color = core::Rgba::White();

    template <class V> static void Fields(V& v) {
        BaseFields(v);
        v("text", &TextMesh::text_);
        v("fontSize", &TextMesh::fontSize);
        v("characterSize", &TextMesh::characterSize);
        v("lineSpacing", &TextMesh::lineSpacing);
        v("anchor", &TextMesh::anchor);
        v("alignment", &TextMesh::alignment);
        v("color", &TextMesh::color);
    }

private:
    std::string text_;
};

}  // namespace engine
