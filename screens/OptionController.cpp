/*
 * Keeps the option controls, their labels and the save record in step. Start copies the stored
 * values into the controls, and from then on each change goes through an AddValue or SetValue
 * method that writes the record, updates the label and plays a sound. Passing 0 to an AddValue
 * method redraws without changing a valid value, which Start and the language check in Update rely
 * on. Closing takes two steps: CloseOption starts the "Out" animation, and CallFadeIn then hands
 * over to the main menu.
 */
#include "screens/OptionController.h"

#include "core/LocalizeManager.h"
#include "core/SaveData.h"
#include "core/SaveDataManager.h"
#include "core/SoundManager.h"
#include "core/TextIds.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/window/Input.h"
#include "platform/scene/Object.h"
#include "screens/MainMenuController.h"

#include <algorithm>
#include <string>

namespace pasture {

PASTURE_REGISTER_COMPONENT(OptionController);

namespace {

// Looks up a text entry and puts it on the label together with its font and size, since these can
// differ from entry to entry. Without a label or a text manager the label stays as it is.
void ApplyEntry(TextLabel* _label, int _number, int _language) {
  const LocalizeManager* text = LocalizeManager::Instance;
  if (_label == nullptr || text == nullptr) return;
  const TextData& entry = text->GetStringData(_number, _language);
  _label->SetText(entry.text, entry.fontIndex, entry.fontSize, text->GetFontAsset(entry.fontIndex));
  // Each language's name is shaped as its own language.
  _label->language = _language;
}

void PlayCount() {
  if (SoundManager::Instance != nullptr) SoundManager::Instance->PlaySE(SEName::Count, 1.0f, 1.0f);
}

// Never less than 1, because AddValueLanguage divides by it.
int LanguageCount() {
  const LocalizeManager* text = LocalizeManager::Instance;
  const int count = text != nullptr ? text->LanguageCount() : SaveData::kLanguageCount;
  return std::max(count, 1);
}

}  // namespace

void OptionController::Fields(FieldVisitor& v) {
  v("slider_SEVolume", slider_SEVolume);
  v("slider_BGMVolume", slider_BGMVolume);
  v("textGreaphic", textGreaphic);
  v("textLanguage", textLanguage);
  v("numberSEVolume", numberSEVolume);
  v("numberBGMVolume", numberBGMVolume);
  v("leftArrowGQ", leftArrowGQ);
  v("rightArrowGQ", rightArrowGQ);
  v("graphicLevel", graphicLevel);
  v("language", language);
  v("anim", anim);
  v("allowSoundPlay", allowSoundPlay);
  v("preLanguage", preLanguage);
}

void OptionController::Methods(MethodVisitor& m) {
  m("ShowOption", &OptionController::ShowOption);
  m("CloseOption", &OptionController::CloseOption);
  m("CallFadeIn", &OptionController::CallFadeIn);
  m("AddValueGraphicQuality", &OptionController::AddValueGraphicQuality);
  m("AddValueLanguage", &OptionController::AddValueLanguage);
  m("SetValueSEVolume", &OptionController::SetValueSEVolume);
  m("SetValueBGMVolume", &OptionController::SetValueBGMVolume);
}

void OptionController::Start() {
  if (const SaveDataManager* save = SaveDataManager::Instance; save != nullptr) {
    // allowSoundPlay is still false: setting the stored values makes no sound.
    if (Slider* s = slider_SEVolume.Get()) s->SetValue(static_cast<float>(save->savedata.volumeSE));
    if (Slider* s = slider_BGMVolume.Get()) s->SetValue(static_cast<float>(save->savedata.volumeBGM));
    graphicLevel = save->savedata.graphicLevel;
    language = save->savedata.languageIndex;
  }
  // The labels show the sliders' values even when the value did not change.
  if (Slider* s = slider_SEVolume.Get()) ShowNumber(numberSEVolume.Get(), static_cast<int>(s->Value()));
  if (Slider* s = slider_BGMVolume.Get()) ShowNumber(numberBGMVolume.Get(), static_cast<int>(s->Value()));
  // Adding 0 brings the loaded level and language into range, writes them back to the record and
  // fills in the labels and arrows, all without a sound.
  AddValueGraphicQuality(0);
  AddValueLanguage(0);
  preLanguage = language;
  if (anim.Get() == nullptr) anim = GetObject().GetComponent<Animator>();
  // Set last, after all the stored values have been applied, so that only later changes are heard.
  allowSoundPlay = true;
}

// Clears the closing state left by the last time the screen was used; otherwise CloseOption would
// return at once and the screen could not be closed again.
void OptionController::OnEnable() { closing_ = false; }

void OptionController::Update() {
  // AddValueLanguage itself redraws only the language's name, so the graphics level's name is
  // looked up again here, on the first Update after the change. Comparing with preLanguage also
  // catches a language set from elsewhere.
  if (language != preLanguage) {
    AddValueGraphicQuality(0);
    AddValueLanguage(0);
  }
  preLanguage = language;
  // The desktop's way back out, like the close button.
  if (!closing_ && input::KeyDown(input::Key::Escape)) CloseOption();
}

void OptionController::ShowOption() {
  closing_ = false;
  if (Animator* a = anim.Get()) {
    a->Play("In", 0, 0.0f);
    if (SoundManager::Instance != nullptr) SoundManager::Instance->PlaySE(SEName::Window, 0.7f, 0.75f);
  }
}

// The first call wins: further presses during the "Out" animation neither restart it nor repeat
// the sounds. Here closing_ is only set; ShowOption and OnEnable clear it.
void OptionController::CloseOption() {
  if (closing_) return;
  closing_ = true;
  if (SoundManager::Instance != nullptr) SoundManager::Instance->PlaySE(SEName::Cancel, 1.0f, 1.0f);
  if (Animator* a = anim.Get()) {
    a->Play("Out", 0, 0.0f);
    if (SoundManager::Instance != nullptr) SoundManager::Instance->PlaySE(SEName::Window, 0.7f, 0.5f);
  } else {
    // Without an animation nothing would ever call CallFadeIn.
    CallFadeIn();
  }
}

void OptionController::CallFadeIn() {
  if (MainMenuController::Instance != nullptr) MainMenuController::Instance->CloseOption();
}

void OptionController::AddValueGraphicQuality(int _addValue) {
  // The level stops at both ends, unlike the language, which wraps around. A step past an end
  // leaves the level unchanged but still plays the count sound.
  graphicLevel = std::clamp(graphicLevel + _addValue, 0, SaveData::kGraphicLevelMax);
  ApplyEntry(textGreaphic.Get(), text_id::GraphicLevelName(graphicLevel), -1);
  if (SaveDataManager* save = SaveDataManager::Instance) save->savedata.graphicLevel = graphicLevel;
  if (_addValue != 0 && allowSoundPlay) PlayCount();
  // Each arrow is hidden once the level has reached the end it leads to.
  if (Object* o = leftArrowGQ.Get()) o->SetActive(graphicLevel != SaveData::kGraphicLevelMax);
  if (Object* o = rightArrowGQ.Get()) o->SetActive(graphicLevel != 0);
}

void OptionController::AddValueLanguage(int _addValue) {
  const int count = LanguageCount();
  language += _addValue;
  // Wraps in both directions. With 5 languages, a step of -1 from 0 gives -1, then 4; a step of +1
  // from 4 gives 5, then 0.
  if (language < 0) language += count;
  language %= count;
  // The remainder keeps its sign in C++, so a step back by more than one full round can still be
  // negative here: with 5 languages, -7 becomes -2 and stays -2. It then falls back to language 0.
  if (language < 0) language = 0;
  ApplyEntry(textLanguage.Get(), text_id::kLanguageName, language);
  if (SaveDataManager* save = SaveDataManager::Instance) save->savedata.languageIndex = language;
  if (_addValue != 0 && allowSoundPlay) PlayCount();
}

// Takes no argument and reads the slider itself. The fraction is cut off, so the record and the
// label hold the same whole number.
void OptionController::SetValueSEVolume() {
  Slider* s = slider_SEVolume.Get();
  if (s == nullptr) return;
  const int value = static_cast<int>(s->Value());
  if (SaveDataManager* save = SaveDataManager::Instance) save->savedata.volumeSE = value;
  if (allowSoundPlay) PlayCount();
  ShowNumber(numberSEVolume.Get(), value);
}

void OptionController::SetValueBGMVolume() {
  Slider* s = slider_BGMVolume.Get();
  if (s == nullptr) return;
  const int value = static_cast<int>(s->Value());
  if (SaveDataManager* save = SaveDataManager::Instance) save->savedata.volumeBGM = value;
  if (allowSoundPlay) {
    // The argument is a factor on the stored option, so it stays at 1 whatever the slider says.
    // The new volume must already be in the record when this is called.
    if (SoundManager::Instance != nullptr) SoundManager::Instance->SetBGMVolume(1.0f);
    PlayCount();
  }
  ShowNumber(numberBGMVolume.Get(), value);
}

void OptionController::ShowNumber(TextLabel* _label, int _value) {
  if (_label != nullptr) _label->text = std::to_string(_value);
}

}  // namespace pasture
