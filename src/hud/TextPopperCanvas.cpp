#include "hud/TextPopperCanvas.h"

#include "core/Random.h"
#include "engine/animation/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "hud/PraiseWords.h"

namespace arena {
namespace {
const char* RandomPraise() {
    return kPraiseWords[static_cast<std::size_t>(core::Random::Shared().Range(0, static_cast<int>(kPraiseWords.size())))];
}
}  // namespace

void TextPopperCanvas::Start() { gameObject().SetActive(false); }

void TextPopperCanvas::OnEnable() {
    if (_Text != nullptr) _Text->SetText(RandomPraise());
}

void TextPoppertCanvasDeactivator::OnAnimationComplete() {
    if (_TextParentGO != nullptr) _TextParentGO->SetActive(false);
}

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

void InfoScript::OnAnimationComplete() { OnCompleted.Raise(); }

}  // namespace arena
