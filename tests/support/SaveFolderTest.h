// A test with an engine of its own whose persistent data goes to a scratch
// folder, the system language fixed to English, and the log captured instead
// of echoed. Whatever a case changes of that is put back afterwards.
#pragma once

#include "platform/scene/Engine.h"
#include "platform/files/Files.h"
#include "platform/files/Log.h"
#include "platform/files/Storage.h"

#include "SaveFileTools.h"

#include <gtest/gtest.h>

namespace pasture::testsupport {

class SaveFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::SetEchoEnabled(false);
    storage::SetPersistentDataPath(folder.Path());
  }
  void TearDown() override {
    files::SetBeforeRenameFault({});
    storage::SetPersistentDataPath("");
    log::SetEchoEnabled(true);
  }

  TempFolder folder;
  ScopedLocale english{"en_GB"};
  // Before the engine, so that what it logs while it goes down is still caught.
  log::Capture capture;
  Engine engine;
};

}  // namespace pasture::testsupport
