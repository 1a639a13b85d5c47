// The title picture's sequence: wait for the scene's fade-in, let the
// frame-rate measurement run its minimum time on the first run, invite a
// touch, play the title's entrance, wait for the touch that leaves, play the
// exit, fade to dark and move to the main menu. The animation's "In" and
// "Out" states end with events that call SetTitleUIStatus.
#pragma once

#include "platform/animation/Animation.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/RunReport.h"
#include "screens/TitleStatus.h"

namespace pasture {

class TitleUIController : public Component, public RunReporter {
  PASTURE_COMPONENT(TitleUIController)

 public:
  PASTURE_PROFILE_FAMILY("interface")
  /// The title's animation controller: states "ShowTouchScreen", "In", "Out".
  Ref<Animator> anim;
  /// The current state's entry action is due.
  bool updateOnce = true;
  TitleStatus titleStatus = TitleStatus::FadeIn;

  /// Sets the state and marks its entry as due (the ends of "In" and "Out").
  void SetTitleUIStatus(TitleStatus _status);

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override;
  void Start() override;
  void Update() override;
  void Report(Json& summary) const override;

 private:
  void SetStatusByNumber(int _status);
  void Play(const char* _state);
};

}  // namespace pasture
