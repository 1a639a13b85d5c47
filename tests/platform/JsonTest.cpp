// Writing JSON never throws: a message that quotes a damaged file's raw
// bytes still reaches a run summary, with U+FFFD for each byte that is not
// UTF-8, and sound text is written exactly as before.
#include "platform/files/Json.h"

#include <gtest/gtest.h>

namespace pasture {
namespace {

TEST(Json, DumpReplacesBytesThatAreNotUtf8AndKeepsTheRest) {
  Json summary;
  summary["errors"].push_back(std::string("parse error: last read: '\"\xff'"));
  summary["scene"] = "Wiese \xc3\xa4";  // sound UTF-8 stays as it is
  summary["count"] = 3;
  std::string text;
  ASSERT_NO_THROW(text = DumpJson(summary));
  EXPECT_EQ(text, "{\"errors\":[\"parse error: last read: '\\\"\xef\xbf\xbd'\"],\"scene\":\"Wiese \xc3\xa4\",\"count\":3}");
  Json back;
  std::string why;
  ASSERT_TRUE(ParseJson(text, back, &why)) << why;
  EXPECT_EQ(back["count"], 3);
  EXPECT_EQ(DumpJson(back, 2), back.dump(2)) << "valid text is written as the library writes it";
}

TEST(Json, NestingPastTheLimitIsRefusedWithoutRecursing) {
  struct Case {
    int depth;
    bool parses;
  };
  for (const Case c : {Case{limits::kMaxJsonDepth, true}, Case{limits::kMaxJsonDepth + 1, false}, Case{200000, false}}) {
    SCOPED_TRACE(c.depth);
    const std::string text = std::string(static_cast<std::size_t>(c.depth), '[') +
                             std::string(static_cast<std::size_t>(c.depth), ']');
    Json value;
    std::string why;
    EXPECT_EQ(ParseJson(text, value, &why), c.parses) << why;
    if (!c.parses) {
      EXPECT_NE(why.find("nest deeper than"), std::string::npos) << why;
    }
  }
}

}  // namespace
}  // namespace pasture
