/*
 * Shows a praise banner. Launch sets a random word and the background colour before it fires the
 * animation trigger, and OnAnimationComplete passes the end of the animation on to the listeners
 * of OnCompleted.
 */
#include "hud/InfoScript.h"

#include "engine/animation/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "hud/PraiseWords.h"

namespace arena {

InfoScript::InfoScript() : _hashAppearFromLeftWithBounce(engine::Animator::StringToHash("AppearFromLeftWithBounce")) {}

void InfoScript::Awake() {
    _infoLbl = GetComponentInChildren<engine::Text>(true);
    _infoImage = GetComponentInChildren<engine::Image>(true);
    _animator = GetComponent<engine::Animator>();
}

void InfoScript::Launch() {
    if (_infoLbl != nullptr) _infoLbl->SetText(RandomPraise());
    if (_infoImage != nullptr) _infoImage->SetColor(_bgColor);
    if (_animator != nullptr) _animator->SetTrigger(_hashAppearFromLeftWithBounce);
}

// The event is static and raised without arguments, so listeners are not told which banner
// finished.
void InfoScript::OnAnimationComplete() { OnCompleted.Raise(); }

}  // namespace arena
