// The fade operations of FadeScreenController.
#include "core/FadeScreenController.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Object.h"

namespace pasture {

PASTURE_REGISTER_COMPONENT(FadeScreenController);

void FadeScreenController::Fields(FieldVisitor& v) {
  v("anim", anim);
  v("fadeCompleted", fadeCompleted);
  v("image", image);
}

// The fades too, so that buttons and clips can start one by name (a call
// without an argument passes speed 0, which plays at the normal speed).
void FadeScreenController::Methods(MethodVisitor& m) {
  m("CompleteFade", &FadeScreenController::CompleteFade);
  m("FadeIn", &FadeScreenController::FadeIn);
  m("FadeOut", &FadeScreenController::FadeOut);
  m("FadeHalfToZero", &FadeScreenController::FadeHalfToZero);
  m("FadeZeroToHalf", &FadeScreenController::FadeZeroToHalf);
  m("FadeOneToHalf", &FadeScreenController::FadeOneToHalf);
  m("FadeHalfToOne", &FadeScreenController::FadeHalfToOne);
}

void FadeScreenController::FindParts() {
  anim = GetObject().GetComponent<Animator>();
  image = GetObject().GetComponent<Image>();
}

// Also on wake, before any Start: the screens that fade in on their first
// frame find the fade whatever order the scene's components start in.
void FadeScreenController::Awake() {
  Instance = this;
  FindParts();
}

void FadeScreenController::Start() {
  Instance = this;
  FindParts();
}

void FadeScreenController::LateUpdate() {
  // Below this the cover cannot be seen, and the stage must take touches.
  constexpr float kClearAlpha = 0.01f;
  if (Image* i = image.Get()) i->raycastTarget = i->color.a > kClearAlpha;
}

void FadeScreenController::Fade(const char* _state, float _speed) {
  Animator* a = anim.Get();
  if (a == nullptr) return;
  // A fade at speed 0 would never end and leave the screen stuck, and one
  // played backwards would end where it should start: both play normally.
  a->speed = _speed > 0.0f ? _speed : 1.0f;
  fadeCompleted = false;
  // From the start even when the same fade played last: a finished state
  // that merely played on would never call CompleteFade again.
  a->Play(_state, 0, 0.0f);
}

void FadeScreenController::FadeIn(float _speed) { Fade("FadeIn", _speed); }
void FadeScreenController::FadeOut(float _speed) { Fade("FadeOut", _speed); }
void FadeScreenController::FadeHalfToZero(float _speed) { Fade("FadeHalfToZero", _speed); }
void FadeScreenController::FadeZeroToHalf(float _speed) { Fade("FadeZeroToHalf", _speed); }
void FadeScreenController::FadeOneToHalf(float _speed) { Fade("FadeOneToHalf", _speed); }
void FadeScreenController::FadeHalfToOne(float _speed) { Fade("FadeHalfToOne", _speed); }

void FadeScreenController::SetActiveFade(bool _active) {
  if (Image* i = image.Get()) i->SetEnabled(_active);
}

void FadeScreenController::CompleteFade() { fadeCompleted = true; }

FadeScreenController::~FadeScreenController() {
  if (Instance == this) Instance = nullptr;
}

void FadeScreenController::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

}  // namespace pasture
