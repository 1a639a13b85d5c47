// The stages and the title as the cheap levels draw their actors: at levels
// 1 and 2 every sheep, dog and the shepherd cast their one-blob shadow in
// place of their model's, and the camera draws nothing of the blob; at the
// other levels the model casts its own and the blob stays off.
#include "herding/ObjectController.h"
#include "platform/files/Log.h"
#include "platform/render/GraphicsLevel.h"
#include "platform/render/Render.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Object.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"

#include "../support/StandardEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pasture {
namespace {

TEST(ShadowBlobs, TheMiddleLevelsCastEveryActorsBlobInPlaceOfItsModel) {
  struct Case {
    const char* scene;
    int level;
  };
  const Case cases[] = {{"Stage01", 0}, {"Stage01", 2}, {"Title", 1}, {"Title", 3}};
  log::SetEchoEnabled(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + " at level " + std::to_string(c.level));
    const bool blobs = c.level == 1 || c.level == 2;
    graphics::SetLevelOverride(c.level);
    log::Capture capture;
    {
      testsupport::StandardEngine engine;
      engine.AddSystem(RenderSystem::CreateNull(1280, 720));
      ASSERT_NE(engine.Scenes().LoadNow(c.scene), nullptr);
      engine.Step(1.0f / 60.0f);
      std::vector<ObjectController*> actors;
      for (const auto& scene : engine.Scenes().AllScenes()) {
        for (Object* root : scene->Roots()) root->GetComponentsInChildren(actors);
      }
      ASSERT_GE(actors.size(), 3u) << "the shepherd, a dog and sheep";
      for (ObjectController* actor : actors) {
        SCOPED_TRACE(actor->GetObject().Name());
        const Object* blob = actor->shadowCaster.Get();
        const Object* model = actor->parentModel.Get();
        ASSERT_NE(blob, nullptr) << "the scene names the actor's shadow blob";
        ASSERT_NE(model, nullptr) << "and its model";
        EXPECT_EQ(blob->ActiveSelf(), blobs);
        std::vector<Renderer*> parts;
        model->GetComponentsInChildren(parts, true);
        ASSERT_FALSE(parts.empty());
        for (const Renderer* r : parts) EXPECT_EQ(r->castShadows, !blobs);
        auto* blobRenderer = blob->GetComponent<Renderer>();
        ASSERT_NE(blobRenderer, nullptr);
        EXPECT_TRUE(blobRenderer->DrawnMaterial(0)->shadowCasterOnly) << "the camera never draws the blob";
      }
      EXPECT_TRUE(capture.Errors().empty()) << ::testing::PrintToString(capture.Errors());
    }
    graphics::ClearLevelOverride();
  }
  log::SetEchoEnabled(true);
}

}  // namespace
}  // namespace pasture
