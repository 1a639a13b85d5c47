// pasture-lab run's time options: what would run forever, report nothing or
// play past any stage is refused with one line naming the option.
#include "app/lab/HeadlessRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pasture::lab {
namespace {

TEST(RunArguments, TimeOptionsOutsideTheirRangeAreRefused) {
  struct Case {
    std::vector<std::string> args;
    bool accepted;
    const char* message;
  };
  const Case cases[] = {
      {{"Stage01", "--seconds", "0"}, false, "--seconds takes game seconds above 0"},
      {{"Stage01", "--seconds", "1e308"}, false, "--seconds takes game seconds above 0 and at most 3600"},
      {{"Stage01", "--seconds", "3600"}, true, ""},
      {{"Stage01", "--dt", "1e-50"}, false, "--dt takes a step in seconds from 0.001 to 1"},
      {{"Stage01", "--dt", "0.0005"}, false, "--dt takes a step"},
      {{"Stage01", "--dt", "0.001"}, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1] + " " + c.args[2]);
    RunOptions options;
    std::string error;
    EXPECT_EQ(ParseRunArguments(c.args, options, error), c.accepted) << error;
    if (!c.accepted) {
      EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
  }
}

}  // namespace
}  // namespace pasture::lab
