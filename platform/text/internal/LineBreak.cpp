// UTF-8 decoding and the line-breaking classes: enough of the usual rules for
// our five languages (spaces, CJK anywhere, no closing mark at a line's start
// and no opening mark at its end), without a full Unicode line-break table.
#include "platform/text/internal/TextInternal.h"

#include <algorithm>
#include <iterator>

namespace pasture::text {

Decoded DecodeUtf8(std::string_view text, std::size_t at) {
  const auto b = static_cast<unsigned char>(text[at]);
  if (b < 0x80) return {b, 1};
  std::uint32_t length = 0;
  std::uint32_t cp = 0;
  std::uint32_t least = 0;
  if ((b >> 5) == 0x6) {
    length = 2, cp = b & 0x1Fu, least = 0x80;
  } else if ((b >> 4) == 0xE) {
    length = 3, cp = b & 0x0Fu, least = 0x800;
  } else if ((b >> 3) == 0x1E) {
    length = 4, cp = b & 0x07u, least = 0x10000;
  } else {
    return {0xFFFD, 1};
  }
  if (at + length > text.size()) return {0xFFFD, 1};
  for (std::uint32_t k = 1; k < length; ++k) {
    const auto c = static_cast<unsigned char>(text[at + k]);
    if ((c & 0xC0) != 0x80) return {0xFFFD, 1};
    cp = (cp << 6) | (c & 0x3Fu);
  }
  // Over-long forms, surrogates and values past Unicode are broken too.
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {0xFFFD, 1};
  return {cp, length};
}

bool IsBreakingSpace(std::uint32_t cp) {
  return cp == 0x20 || cp == 0x09 || cp == 0x3000 || (cp >= 0x2000 && cp <= 0x200A && cp != 0x2007) ||
         cp == 0x205F;
}

bool IsCjk(std::uint32_t cp) {
  return (cp >= 0x2E80 && cp <= 0x2FFF) ||   // radicals
         (cp >= 0x3000 && cp <= 0x31FF) ||   // punctuation, kana, bopomofo
         (cp >= 0x3400 && cp <= 0x4DBF) ||   // extension A
         (cp >= 0x4E00 && cp <= 0x9FFF) ||   // unified ideographs
         (cp >= 0xF900 && cp <= 0xFAFF) ||   // compatibility ideographs
         (cp >= 0xFF00 && cp <= 0xFFEF) ||   // full- and half-width forms
         (cp >= 0x20000 && cp <= 0x3FFFF);   // supplementary ideographs
}

namespace {

// Sorted, for binary search.
constexpr std::uint32_t kNoBreakBefore[] = {
    0x21, 0x25, 0x29, 0x2C, 0x2E, 0x3A, 0x3B, 0x3F, 0x5D, 0x7D, 0xBB,
    0x2019, 0x201D, 0x2026, 0x203A, 0x203C, 0x2047, 0x2048, 0x2049,
    0x3001, 0x3002, 0x3005, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011, 0x3015, 0x3017, 0x3019, 0x301B,
    0x301E, 0x301F, 0x303B,
    0x3041, 0x3043, 0x3045, 0x3047, 0x3049, 0x3063, 0x3083, 0x3085, 0x3087, 0x308E, 0x3095, 0x3096,
    0x309B, 0x309C, 0x309D, 0x309E,
    0x30A0, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30C3, 0x30E3, 0x30E5, 0x30E7, 0x30EE, 0x30F5, 0x30F6,
    0x30FB, 0x30FC, 0x30FD, 0x30FE,
    0x31F0, 0x31F1, 0x31F2, 0x31F3, 0x31F4, 0x31F5, 0x31F6, 0x31F7, 0x31F8, 0x31F9, 0x31FA, 0x31FB, 0x31FC,
    0x31FD, 0x31FE, 0x31FF,
    0xFF01, 0xFF05, 0xFF09, 0xFF0C, 0xFF0E, 0xFF1A, 0xFF1B, 0xFF1F, 0xFF3D, 0xFF5D, 0xFF60, 0xFF61, 0xFF63,
    0xFF64, 0xFF65, 0xFF70,
};
constexpr std::uint32_t kNoBreakAfter[] = {
    0x24, 0x28, 0x5B, 0x7B, 0xAB, 0x2018, 0x201C, 0x2039,
    0x3008, 0x300A, 0x300C, 0x300E, 0x3010, 0x3014, 0x3016, 0x3018, 0x301A, 0x301D,
    0xFF04, 0xFF08, 0xFF3B, 0xFF5B, 0xFF5F, 0xFF62,
};

static_assert(std::is_sorted(std::begin(kNoBreakBefore), std::end(kNoBreakBefore)));
static_assert(std::is_sorted(std::begin(kNoBreakAfter), std::end(kNoBreakAfter)));

bool In(const std::uint32_t* begin, const std::uint32_t* end, std::uint32_t cp) {
  return std::binary_search(begin, end, cp);
}

bool IsDash(std::uint32_t cp) { return cp == '-' || (cp >= 0x2010 && cp <= 0x2014); }

bool IsWordChar(std::uint32_t cp) {
  return (cp >= '0' && cp <= '9') || (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z') || cp >= 0xC0;
}

}  // namespace

bool CanBreakBetween(std::uint32_t before, std::uint32_t after) {
  if (IsBreakingSpace(after)) return false;  // spaces stay on the line they end
  if (IsBreakingSpace(before)) return true;
  if (In(std::begin(kNoBreakBefore), std::end(kNoBreakBefore), after)) return false;
  if (In(std::begin(kNoBreakAfter), std::end(kNoBreakAfter), before)) return false;
  if (IsCjk(before) || IsCjk(after)) return true;
  return IsDash(before) && IsWordChar(after);
}

bool IsInvisibleControl(std::uint32_t cp) {
  return (cp < 0x20 && cp != '\t' && cp != '\n') || cp == 0x7F || (cp >= 0x80 && cp < 0xA0);
}

}  // namespace pasture::text
