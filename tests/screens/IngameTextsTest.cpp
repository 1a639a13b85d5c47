// Every text of the stage interface in each of the five languages: the labels
// take their entries through the text service, every character has a glyph,
// and each text fits its box (shrinking no further than its least size).
#include "core/LocalizeController.h"
#include "core/LocalizeManager.h"
#include "core/SaveDataManager.h"
#include "platform/scene/Engine.h"
#include "platform/files/Log.h"
#include "platform/scene/Object.h"
#include "platform/render/Render.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/UI.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace pasture {
namespace {

constexpr const char* kScene = R"({"objects": [
  {"name": "Services", "components": [
    {"type": "SaveDataManager"},
    {"type": "LocalizeManager",
     "rawData": ["text/English.txt", "text/Japanese.txt", "text/Vietnamese.txt",
                 "text/ChineseSimplified.txt", "text/ChineseTraditional.txt"],
     "font": ["fonts/NotoSans.ttf", "fonts/NotoSansCJK-JP.otf", "fonts/NotoSansCJK-SC.otf",
              "fonts/NotoSansCJK-TC.otf"]}]},
  {"prefab": "IngameUI", "id": "ingameUI"}
]})";

void EachBelow(Object& _root, const std::function<void(Object&)>& _visit) {
  _visit(_root);
  for (Object* child : _root.Children()) EachBelow(*child, _visit);
}

TEST(IngameTexts, EveryLabelShowsItsEntryInEachLanguageWholeAndInItsBox) {
  log::Capture capture;
  log::SetEchoEnabled(false);
  {
    Engine engine;
    auto* renderer = static_cast<RenderSystem*>(engine.AddSystem(RenderSystem::CreateNull(1920, 1080)));
    ui::StartUp(engine);
    engine.Scenes().SetWaitForLoads(true);
    ASSERT_NE(engine.Scenes().LoadFromText("Texts", kScene), nullptr) << testing::PrintToString(capture.Errors());
    engine.Step(1.0f / 60.0f);
    Object* root = engine.FindObject("IngameUI");
    ASSERT_NE(root, nullptr);
    ASSERT_NE(SaveDataManager::Instance, nullptr);
    // Every part on, the screens that wait for their moment included.
    EachBelow(*root, [](Object& _o) { _o.SetActive(true); });
    std::vector<TextLabel*> labels;
    EachBelow(*root, [&](Object& _o) {
      if (_o.GetComponent<LocalizeController>() != nullptr) labels.push_back(_o.GetComponent<TextLabel>());
    });
    ASSERT_GE(labels.size(), 13u) << "pause: title, sheep, three buttons; results: six; counter: sheep; stage";
    for (int language = 0; language < 5; ++language) {
      SCOPED_TRACE(language);
      SaveDataManager::Instance->savedata.languageIndex = language;
      for (int frame = 0; frame < 3; ++frame) {
        engine.Step(1.0f / 60.0f);
        EachBelow(*root, [](Object& _o) { _o.SetActive(true); });
      }
      // Drawn as when shown: the screens waiting for their moment are faded out.
      EachBelow(*root, [](Object& _o) {
        if (CanvasGroup* group = _o.GetComponent<CanvasGroup>()) group->alpha = 1.0f;
      });
      renderer->RenderFrame();
      for (TextLabel* label : labels) {
        ASSERT_NE(label, nullptr);
        SCOPED_TRACE(label->GetObject().Name() + " " + label->text);
        EXPECT_FALSE(label->text.empty());
        const TextLabel::Drawn drawn = label->LastDrawn();
        EXPECT_GT(drawn.glyphs, 0);
        EXPECT_EQ(drawn.missingGlyphs, 0);
        const RectTransform* rect = label->GetObject().GetComponent<RectTransform>();
        ASSERT_NE(rect, nullptr);
        EXPECT_LE(drawn.size.x, rect->Rect().Size().x + 1.0f) << "fits its box";
        EXPECT_GE(drawn.fontSize, label->minFontSize);
      }
    }
  }
  log::SetEchoEnabled(true);
  EXPECT_TRUE(capture.Errors().empty()) << testing::PrintToString(capture.Errors());
}

}  // namespace
}  // namespace pasture
