// Build step before hb-subset: works out which characters each cut font must
// keep (the texts that point at it or at a font falling back to it, the
// always-kept lines and the font's own ranges), writes them as hb-subset
// --unicodes-file lists, and checks that each source face is the family the
// font table names, so that a reordered font collection fails the build
// instead of giving Japanese text Chinese glyph forms.
//
//   pasture-fontchars --table Fonts.json --out-dir DIR [--source NAME=PATH]...
//                     [--plain FILE]... [TEXT-FILE]...
//
// TEXT-FILE lines are text entries (font index, tab, size, tab, text); every
// character of a --plain FILE goes to every font.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Turns the font table and the texts into one set of code points per font and writes each set as a
// .unicodes list. Run works in a fixed order: names load, fallbacks become indices and kept ranges
// go in, faces are checked, and only then are texts read and lists written, so a wrong face stops
// it before the first list. The steps share one vector of fonts, whose positions are the indices
// that fallbacks and text lines use. Bad options, tables or files end with exit code 1; broken
// UTF-8 and odd text lines only draw a warning.
struct Font {
  std::string name;
  std::vector<int> fallbacks;
  std::set<std::uint32_t> chars;
  std::string family;
  int face = 0;
};

// An empty file gives true and an empty string; when the open fails, out is left unchanged.
bool ReadAll(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = std::move(ss).str();
  return true;
}

// Code points of a UTF-8 string; a broken sequence is reported and skipped.
std::vector<std::uint32_t> Decode(const std::string& s, const std::string& where) {
  std::vector<std::uint32_t> out;
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits give the length: 110 means 2 bytes, 1110 means 3, 11110 means 4. A
    // stray continuation byte such as 0x80 gives 0, which counts as broken.
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    std::uint32_t cp = len == 1 ? b : len == 2 ? (b & 0x1Fu) : len == 3 ? (b & 0x0Fu) : (b & 0x07u);
    bool ok = len > 0 && i + static_cast<std::size_t>(len) <= s.size();
    for (int k = 1; ok && k < len; ++k) {
      const auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      ok = (c & 0xC0) == 0x80;
      // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29 =
      // 0xE9.
      cp = (cp << 6) | (c & 0x3Fu);
    }
    if (!ok) {
      std::fprintf(stderr, "pasture-fontchars: %s: broken UTF-8 at byte %zu, skipped\n", where.c_str(), i);
      // Step over one byte only, so a good character right after the bad byte survives: in C3 41
      // the C3 is reported and the 41 is kept.
      ++i;
      continue;
    }
    i += static_cast<std::size_t>(len);
    if (cp >= 0x20 && cp != 0x7F) out.push_back(cp);
  }
  return out;
}

// Keeps empty parts and returns at least one: "a,,b" gives a, an empty part and b, and a text
// ending in the separator ends with an empty part.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = s.find(sep, start);
    parts.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

// Adds to the font and to every font it falls back to (a character the font
// lacks is drawn by one of those).
void AddToChain(std::vector<Font>& fonts, int index, const std::vector<std::uint32_t>& chars,
                std::vector<bool>& seen) {
  // The seen flags end the recursion when fonts fall back to each other in a circle, and spare a
  // font reached by two routes a second insert. The caller passes one flag per font, all false,
  // for each text.
  if (index < 0 || index >= static_cast<int>(fonts.size()) || seen[static_cast<std::size_t>(index)]) return;
  seen[static_cast<std::size_t>(index)] = true;
  Font& f = fonts[static_cast<std::size_t>(index)];
  f.chars.insert(chars.begin(), chars.end());
  for (int next : f.fallbacks) AddToChain(fonts, next, chars, seen);
}

// Reads one hex code point or an inclusive range: "20-7E" gives 0x20 and 0x7E, "3000" gives 0x3000
// twice. On false, first and last may already have been overwritten.
bool ParseRange(const std::string& text, std::uint32_t& first, std::uint32_t& last) {
  char* end = nullptr;
  first = static_cast<std::uint32_t>(std::strtoul(text.c_str(), &end, 16));
  if (end == text.c_str()) return false;
  last = first;
  if (*end == '-') {
    const char* from = end + 1;
    last = static_cast<std::uint32_t>(std::strtoul(from, &end, 16));
    if (end == from) return false;
  }
  // Refuses trailing text and reversed ranges. The upper limit also lets Run's inclusive loop end:
  // with last at 0xFFFFFFFF, c <= last would hold for every c.
  return *end == '\0' && first <= last && last <= 0x10FFFF;
}

// The set is sorted and free of duplicates, so one pass finds the runs: {41, 42, 43, 61} in hex
// becomes "41-43,61". An empty set gives a bare newline.
std::string RangeList(const std::set<std::uint32_t>& chars) {
  std::string out;
  char buf[32];
  for (auto it = chars.begin(); it != chars.end();) {
    const std::uint32_t first = *it;
    std::uint32_t last = first;
    // Leaves the iterator on the first code point after the run, which is why the outer loop has
    // no increment.
    for (++it; it != chars.end() && *it == last + 1; ++it) last = *it;
    if (first == last) {
      std::snprintf(buf, sizeof buf, "%s%X", out.empty() ? "" : ",", first);
    } else {
      std::snprintf(buf, sizeof buf, "%s%X-%X", out.empty() ? "" : ",", first, last);
    }
    out += buf;
  }
  return out + "\n";
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "pasture-fontchars: %s\n", message.c_str());
  return 1;
}

}  // namespace

int Run(int argc, char** argv) {
  std::string tablePath;
  std::string outDir;
  std::map<std::string, std::string> sources;
  std::vector<std::string> plainFiles;
  std::vector<std::string> textFiles;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--table" && hasValue) {
      tablePath = argv[++i];
    } else if (arg == "--out-dir" && hasValue) {
      outDir = argv[++i];
    } else if (arg == "--plain" && hasValue) {
      plainFiles.emplace_back(argv[++i]);
    } else if (arg == "--source" && hasValue) {
      const std::string value = argv[++i];
      const std::size_t eq = value.find('=');
      if (eq == std::string::npos) return Fail("--source wants NAME=PATH, got " + value);
      sources[value.substr(0, eq)] = value.substr(eq + 1);
    } else if (!arg.empty() && arg[0] == '-') {
      return Fail("unknown option " + arg);
    } else {
      textFiles.push_back(arg);
    }
  }
  if (tablePath.empty() || outDir.empty()) return Fail("usage: --table FILE --out-dir DIR [...]");

  std::string tableText;
  if (!ReadAll(tablePath, tableText)) return Fail("cannot read " + tablePath);
  const nlohmann::json table = nlohmann::json::parse(tableText, nullptr, false);
  if (table.is_discarded() || !table.contains("fonts") || !table["fonts"].is_array()) {
    return Fail(tablePath + ": not a font table (an object with a 'fonts' array)");
  }

  std::vector<Font> fonts;
  for (const auto& entry : table["fonts"]) {
    Font f;
    f.name = entry.value("name", "");
    if (entry.contains("source")) {
      f.family = entry["source"].value("family", "");
      f.face = entry["source"].value("face", 0);
    }
    fonts.push_back(std::move(f));
  }
  auto indexOf = [&](const std::string& name) {
    for (std::size_t i = 0; i < fonts.size(); ++i) {
      if (fonts[i].name == name) return static_cast<int>(i);
    }
    return -1;
  };
  // A second pass, because a font may fall back to one that stands later in the table. Fonts and
  // table entries share the same index.
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    const auto& entry = table["fonts"][i];
    for (const auto& fb : entry.value("fallbacks", nlohmann::json::array())) {
      const int at = fb.is_string() ? indexOf(fb.get<std::string>()) : -1;
      if (at < 0) return Fail(tablePath + ": font " + fonts[i].name + " falls back to an unknown font");
      fonts[i].fallbacks.push_back(at);
    }
    for (const auto& range : entry.value("keep", nlohmann::json::array())) {
      std::uint32_t first = 0;
      std::uint32_t last = 0;
      if (!range.is_string() || !ParseRange(range.get<std::string>(), first, last)) {
        return Fail(tablePath + ": font " + fonts[i].name + ": 'keep' wants hex ranges like \"20-7E\"");
      }
      for (std::uint32_t c = first; c <= last; ++c) fonts[i].chars.insert(c);
    }
  }

  // The faces must be what the table says they are.
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return Fail("FreeType failed to start");
  // Counted rather than returned at once, so one run reports every bad face.
  int failures = 0;
  for (const Font& f : fonts) {
    const auto it = sources.find(f.name);
    if (it == sources.end() || f.family.empty()) continue;
    FT_Face face = nullptr;
    if (FT_New_Face(library, it->second.c_str(), f.face, &face) != 0) {
      std::fprintf(stderr, "pasture-fontchars: %s: cannot open face %d of %s\n", f.name.c_str(), f.face,
                   it->second.c_str());
      ++failures;
      continue;
    }
    const std::string family = face->family_name != nullptr ? face->family_name : "";
    if (family != f.family) {
      std::fprintf(stderr, "pasture-fontchars: %s: face %d of %s is '%s', the table wants '%s'\n", f.name.c_str(),
                   f.face, it->second.c_str(), family.c_str(), f.family.c_str());
      ++failures;
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  if (failures > 0) return 1;

  const std::vector<bool> none(fonts.size(), false);
  for (const std::string& path : plainFiles) {
    std::string text;
    if (!ReadAll(path, text)) return Fail("cannot read " + path);
    const auto chars = Decode(text, path);
    for (Font& f : fonts) f.chars.insert(chars.begin(), chars.end());
  }
  for (const std::string& path : textFiles) {
    std::string text;
    if (!ReadAll(path, text)) return Fail("cannot read " + path);
    const auto lines = Split(text, '\n');
    for (std::size_t n = 0; n < lines.size(); ++n) {
      const std::string where = path + ":" + std::to_string(n + 1);
      const auto fields = Split(lines[n], '\t');
      char* end = nullptr;
      const long index = fields.empty() ? -1 : std::strtol(fields[0].c_str(), &end, 10);
      // strtol must have used the whole first field: "3" passes, while "3x" and an empty field do
      // not.
      const bool entry = fields.size() >= 3 && end != fields[0].c_str() && *end == '\0' && index >= 0 &&
                         index < static_cast<long>(fonts.size());
      if (entry) {
        std::vector<bool> seen = none;
        AddToChain(fonts, static_cast<int>(index), Decode(fields[2], where), seen);
      } else if (!lines[n].empty()) {
        std::fprintf(stderr, "pasture-fontchars: %s: not a text entry with a known font index; its characters "
                     "go to every font\n", where.c_str());
        const auto chars = Decode(lines[n], where);
        for (Font& f : fonts) f.chars.insert(chars.begin(), chars.end());
      }
    }
  }

  for (const Font& f : fonts) {
    const std::string path = outDir + "/" + f.name + ".unicodes";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << RangeList(f.chars);
    if (!out) return Fail("cannot write " + path);
  }
  return 0;
}

int main(int argc, char** argv) {
  // The JSON library throws when a value has the wrong type, such as a number for a font's name;
  // this turns it into a message and exit code 1.
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    return Fail(std::string("font table: ") + e.what());
  }
}
