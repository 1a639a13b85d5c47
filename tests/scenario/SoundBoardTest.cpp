// The SoundBoard scene played headless, with no sound card: every cue, cry,
// jingle and piece of music the scenes use plays, and nothing is reported.
#include "LabRun.h"

#include <gtest/gtest.h>

namespace pasture::scenario {
namespace {

TEST(SoundBoard, EverySoundPlaysWithoutASoundCardAndNothingIsReported) {
  const LabOutput out = RunLab("run SoundBoard --seconds 12");
  ASSERT_TRUE(out.parsed);
  EXPECT_EQ(out.exitCode, 0);
  EXPECT_TRUE(out.summary["errors"].empty()) << out.summary["errors"].dump();
}

}  // namespace
}  // namespace pasture::scenario
