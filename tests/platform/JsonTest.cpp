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

TEST(Json, TextAfterTheValueIsRefusedEvenBehindANul) {
  using namespace std::string_literals;
  for (const std::string& text : {"{\"a\": 1}\0junk"s, "{\"a\": 1}\0"s, "{\"a\": 1} x"s}) {
    Json value;
    std::string why;
    EXPECT_FALSE(ParseJson(text, value, &why)) << testing::PrintToString(text);
  }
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

// Each limit of a JSON text, just inside and just past it; a refusal names the
// place of the value by its path, so that the file's author can find it.
TEST(Json, ValuesPastTheSizeLimitsAreRefusedByTheirPath) {
  const std::size_t n = limits::kMaxJsonElements;
  const std::size_t s = limits::kMaxJsonStringBytes;
  auto numbers = [](std::size_t count) {
    std::string t = "[";
    for (std::size_t i = 0; i < count; ++i) t += i == 0 ? "0" : ",0";
    return t + "]";
  };
  auto members = [](std::size_t count) {
    std::string t = "{";
    for (std::size_t i = 0; i < count; ++i) t += (i == 0 ? "\"" : ",\"") + std::to_string(i) + "\":0";
    return t + "}";
  };
  struct Case {
    const char* name;
    std::string text;
    const char* fault;  // null: parses
  };
  const Case cases[] = {
      {"longest array", "{\"a\":" + numbers(n) + "}", nullptr},
      {"array too long", "{\"objects\":[{},{\"heights\":" + numbers(n + 1) + "}]}",
       "at objects[1].heights: an array of more than"},
      {"most members", "[" + members(limits::kMaxJsonMembers) + "]", nullptr},
      {"object with too many members", "[" + members(limits::kMaxJsonMembers + 1) + "]",
       "at [0]: an object of more than 256 members"},
      {"longest string", "{\"name\":\"" + std::string(s, 'x') + "\"}", nullptr},
      {"string too long", "{\"objects\":[{\"name\":\"" + std::string(s + 1, 'x') + "\"}]}",
       "at objects[0].name: a string of more than"},
      {"string too long in an array", "[1,\"" + std::string(s + 1, 'x') + "\"]", "at [1]: a string of more than"},
      {"key too long", "{\"" + std::string(s + 1, 'k') + "\":1}", "at the top level: a key of more than"},
      {"text too long", std::string(limits::kMaxDataFileBytes + 1, ' '), "a data file may hold"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json value;
    std::string why;
    const bool parsed = ParseJson(c.text, value, &why);
    if (c.fault == nullptr) {
      EXPECT_TRUE(parsed) << why;
    } else {
      EXPECT_FALSE(parsed);
      EXPECT_NE(why.find(c.fault), std::string::npos) << why;
      EXPECT_TRUE(value.is_null()) << "nothing of a refused text is kept";
    }
  }
}

}  // namespace
}  // namespace pasture
