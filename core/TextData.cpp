/*
 * Turns the raw text of a resource into numbered entries in two passes: the text is cut into views
 * at its line feeds, then each line is cut at its tabs and checked field by field. A line that
 * passes replaces the default entry at its own index; a line that fails leaves that default in
 * place and adds a message, so one bad line never shifts the numbers of the others. The helpers
 * check single fields or make them fit for a message.
 */
#include "core/TextData.h"

#include "platform/files/Limits.h"

#include <algorithm>
#include <charconv>

namespace pasture {
namespace {

// Succeeds only when the number runs to the end of the field: "12" passes, "12a" and " 12" do not.
// A minus sign is accepted, so the caller tests the range itself. A number too large for an int
// fails like any other non-number.
bool ParseWhole(std::string_view s, int& out) {
  if (s.empty()) return false;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool IsUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n;
    char32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      n = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    // The last continuation byte sits at i + n, so a sequence cut off by the end of the text is
    // refused before it is read.
    if (i + n >= s.size()) return false;
    for (std::size_t k = 1; k <= n; ++k) {
      const auto d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: C3 A9 starts with cp = 3 and ends as 3 * 64 + 0x29 =
      // 0xE9.
      cp = (cp << 6) | (d & 0x3F);
    }
    // Overlong forms, surrogates and values past the last code point.
    if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      return false;
    }
    i += n + 1;
  }
  return true;
}

// A field for a message: short, and with anything but printable ASCII shown
// as \xNN, so that the message itself is always sound UTF-8.
std::string Quoted(std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (std::size_t i = 0; i < s.size() && i < 24; ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  if (s.size() > 24) out += "...";
  return out + "\"";
}

}  // namespace

std::vector<TextData> ParseTextResource(std::string_view _text, std::string_view _resourceName,
                                        std::vector<std::string>& _errors) {
  if (_text.starts_with("\xEF\xBB\xBF")) _text.remove_prefix(3);
  // Counted before anything is kept: a resource of a million line feeds
  // would otherwise make a million entries and a million messages.
  const auto lineCount = static_cast<std::size_t>(std::count(_text.begin(), _text.end(), '\n')) + 1;
  if (lineCount > limits::kMaxTextEntries) {
    _errors.push_back("text resource " + std::string(_resourceName) + ": more than " +
                      std::to_string(limits::kMaxTextEntries) + " lines (" + std::to_string(lineCount) +
                      "); the language has no texts");
    return {};
  }
  std::vector<std::string_view> lines;
  lines.reserve(lineCount);
  std::size_t start = 0;
  // The piece after the last line feed is kept even when it is empty, so "a\nb\n" gives three
  // lines, in step with lineCount, and an empty text gives one.
  while (true) {
    const std::size_t end = _text.find('\n', start);
    lines.push_back(_text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }

  std::vector<TextData> entries(lines.size());
  for (std::size_t j = 0; j < lines.size(); ++j) {
    const std::string_view line = lines[j];
    std::string_view fields[3];
    std::size_t count = 0;
    std::size_t from = 0;
    // Stops after the third field, which ends at the next tab if there is one. A line that ends
    // right after its second tab still counts three fields, the last of them empty.
    while (count < 3) {
      const std::size_t tab = line.find('\t', from);
      fields[count++] = line.substr(from, tab == std::string_view::npos ? std::string_view::npos : tab - from);
      if (tab == std::string_view::npos) break;
      from = tab + 1;
    }
    std::string why;
    TextData entry;
    // The first check that fails supplies the message. The order matters: the length limit comes
    // before the UTF-8 scan, and each range test needs the number that ParseWhole has just stored
    // in entry.
    if (line.size() > limits::kMaxTextEntryBytes) {
      why = "the line is longer than " + std::to_string(limits::kMaxTextEntryBytes) + " bytes";
    } else if (line.empty()) {
      why = j + 1 == lines.size() ? "the line is empty (the resource ends with a line feed)" : "the line is empty";
    } else if (count < 3) {
      why = "needs three fields separated by tabs (font index, font size, text), found " + std::to_string(count);
    } else if (!ParseWhole(fields[0], entry.fontIndex)) {
      why = "the font index " + Quoted(fields[0]) + " is not a whole number";
    } else if (entry.fontIndex < 0) {
      why = "the font index " + Quoted(fields[0]) + " is below 0";
    } else if (!ParseWhole(fields[1], entry.fontSize)) {
      why = "the font size " + Quoted(fields[1]) + " is not a whole number";
    } else if (entry.fontSize < 1 || entry.fontSize > limits::kMaxFontSize) {
      why = "the font size " + Quoted(fields[1]) + " is outside 1 to " + std::to_string(limits::kMaxFontSize);
    } else if (!IsUtf8(fields[2])) {
      why = "the text is not valid UTF-8";
    }
    if (!why.empty()) {
      _errors.push_back("text resource " + std::string(_resourceName) + ", line " + std::to_string(j + 1) +
                        " (entry " + std::to_string(j) + "): " + why + "; the entry reads as an empty text");
      // entry may be half filled by now; dropping it keeps entries[j] at its defaults.
      continue;
    }
    entry.text = std::string(fields[2]);
    entries[j] = std::move(entry);
  }
  return entries;
}

}  // namespace pasture
