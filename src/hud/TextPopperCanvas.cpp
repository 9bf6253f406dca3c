/*
 * Hides the praise text at the start, draws a new word whenever it is enabled, and hides its
 * parent object when the animation ends.
 */
#include "hud/TextPopperCanvas.h"

#include "engine/ui/Text.h"
#include "hud/PraiseWords.h"

namespace arena {

void TextPopperCanvas::Start() { gameObject().SetActive(false); }

void TextPopperCanvas::OnEnable() {
    if (_Text != nullptr) _Text->SetText(RandomPraise());
}

void TextPoppertCanvasDeactivator::OnAnimationComplete() {
    if (_TextParentGO != nullptr) _TextParentGO->SetActive(false);
}

}  // namespace arena
