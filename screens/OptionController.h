// The options screen over the main menu: graphics level, language and the
// two volumes. Every change goes into the save record at once and shows at
// once; the menu stores the file when the screen closes.
#pragma once

#include "platform/animation/Animation.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/UI.h"

namespace pasture {

class OptionController : public Component {
  PASTURE_COMPONENT(OptionController)

 public:
  PASTURE_PROFILE_FAMILY("interface")
  Ref<Slider> slider_SEVolume;
  Ref<Slider> slider_BGMVolume;
  /// The graphics level's name and the language's name.
  Ref<TextLabel> textGreaphic;
  Ref<TextLabel> textLanguage;
  /// The two volumes as whole numbers.
  Ref<TextLabel> numberSEVolume;
  Ref<TextLabel> numberBGMVolume;
  /// The arrows beside the graphics level: left towards 4, right towards 0.
  ObjectRef leftArrowGQ;
  ObjectRef rightArrowGQ;
  int graphicLevel = 0;
  int language = 0;
  /// The screen's animation controller; the one on this object when unset.
  Ref<Animator> anim;
  /// Changes make a sound; false until the end of the first frame, so that
  /// setting the controls to the stored values is silent.
  bool allowSoundPlay = false;
  int preLanguage = 0;

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override;
  void Start() override;
  void Update() override;
  void OnEnable() override;

  void ShowOption();
  /// The close button (and Escape on the desktop).
  void CloseOption();
  /// Event at the end of "Out": the menu's closing routine.
  void CallFadeIn();
  void AddValueGraphicQuality(int _addValue);
  void AddValueLanguage(int _addValue);
  void SetValueSEVolume();
  void SetValueBGMVolume();

 private:
  void ShowNumber(TextLabel* _label, int _value);
  // Between the close request and the end of "Out": Escape must not close twice.
  bool closing_ = false;
};

}  // namespace pasture
