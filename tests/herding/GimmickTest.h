// The fixture the bridge and door tests share: the gimmick field loaded and
// one frame on, the gimmick under test found by name, frames of a binary
// fraction of a second (so that times add up exactly), and the gimmick's
// sounds counted since the last look.
#pragma once

#include "CueTally.h"
#include "GimmickField.h"
#include "core/SEName.h"
#include "platform/files/Log.h"
#include "platform/scene/SceneManager.h"
#include "support/StandardEngine.h"

#include <gtest/gtest.h>

#include <string>

namespace pasture::test {

template <class Gimmick>
class GimmickTest : public ::testing::Test {
 protected:
  static constexpr float kTick = 1.0f / 64.0f;

  /// Loads the field with extra members for the bridge's and the door's
  /// controllers and finds the gimmick called `_name`.
  void LoadField(const std::string& _bridgeFields, const std::string& _doorFields, const char* _name) {
    ASSERT_NE(engine.Scenes().LoadFromText("Field", GimmickFieldText(_bridgeFields, _doorFields)), nullptr)
        << testing::PrintToString(capture.Errors());
    engine.Step(kTick);
    gimmick = Find<Gimmick>(_name);
    ASSERT_NE(gimmick, nullptr);
    cues.Take();
    cues.Clear();
  }
  void Step(int _frames) {
    for (int i = 0; i < _frames; ++i) engine.Step(kTick);
  }
  /// Gimmick sounds since the last look.
  int Sounds() {
    cues.Take();
    const int n = cues.Count(SEName::MoveGimmick);
    cues.Clear();
    return n;
  }

  log::Capture capture;
  testsupport::StandardEngine engine;
  Gimmick* gimmick = nullptr;
  CueTally cues;
};

}  // namespace pasture::test
