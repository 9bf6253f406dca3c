/*
 * Mirrors the _Source text onto the Text of this object, once per LateUpdate. If either text is
 * missing, nothing is copied.
 */
#include "hud/CriticalCountdown.h"

#include "engine/GameObject.h"
#include "engine/ui/Text.h"

namespace arena {

void CriticalCountdown::Awake() { _text = GetComponent<engine::Text>(); }

void CriticalCountdown::LateUpdate() {
    if (_text == nullptr || _Source == nullptr) return;
    // Comparing first avoids a SetText call while the string is unchanged.
    if (_text->text() != _Source->text()) _text->SetText(_Source->text());
}

void CriticalCountdown::Validate(engine::ValidationContext& check) const {
    if (GetComponent<engine::Text>() == nullptr) check.Problem("needs a Text on its object");
    if (_Source == nullptr) check.FieldProblem("_Source", "needs the countdown's text");
}

}  // namespace arena
