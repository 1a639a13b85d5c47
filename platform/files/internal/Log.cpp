/*
 * Hands each log line to every open capture, innermost first, and then to stderr if echoing is on
 * and the level is high enough. The printf-style forms format their text in WriteV and end in the
 * same Write. Open captures form a chain through `outer_`, headed by a global pointer, so they
 * must be destroyed in the reverse order of their creation.
 */
#include "platform/files/Log.h"

#include <cstdarg>
#include <cstdio>

namespace pasture::log {
namespace {

Capture* g_innermost = nullptr;
Level g_echoLevel = Level::Info;
bool g_echo = true;

const char* Prefix(Level level) {
  switch (level) {
    case Level::Info: return "";
    case Level::Warning: return "warning: ";
    case Level::Error: return "error: ";
  }
  return "";
}

}  // namespace

void Write(Level level, std::string_view text) {
  for (Capture* c = g_innermost; c != nullptr; c = c->outer_) {
    c->lines_.push_back({level, std::string(text)});
  }
  // Compares by the order in which Level declares its values, so Error has to stay the highest.
  if (g_echo && level >= g_echoLevel) {
    std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
  }
}

namespace {

// The first formatting pass uses up `args`; a text too long for the buffer is formatted again from
// `copy`.
void WriteV(Level level, const char* fmt, va_list args) {
  char buffer[1024];
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(buffer, sizeof buffer, fmt, args);
  if (n < 0) {
    va_end(copy);
    return;
  }
  // `n` leaves out the closing NUL: 1023 characters still fit, 1024 take the longer way.
  if (static_cast<size_t>(n) < sizeof buffer) {
    Write(level, std::string_view(buffer, static_cast<size_t>(n)));
  } else {
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), fmt, copy);
    big.resize(static_cast<size_t>(n));
    Write(level, big);
  }
  va_end(copy);
}

}  // namespace

#define PASTURE_LOG_FORM(name, level)   \
  void name(const char* fmt, ...) {     \
    va_list args;                       \
    va_start(args, fmt);                \
    WriteV(level, fmt, args);           \
    va_end(args);                       \
  }
PASTURE_LOG_FORM(Infof, Level::Info)
PASTURE_LOG_FORM(Warningf, Level::Warning)
PASTURE_LOG_FORM(Errorf, Level::Error)
#undef PASTURE_LOG_FORM

void SetEchoLevel(Level level) { g_echoLevel = level; }
void SetEchoEnabled(bool enabled) { g_echo = enabled; }

Capture::Capture() : outer_(g_innermost) { g_innermost = this; }

Capture::~Capture() {
  // Captures are scoped, so the innermost one is always the one going away.
  g_innermost = outer_;
}

std::vector<std::string> Capture::Errors() const {
  std::vector<std::string> out;
  for (const Line& l : lines_) {
    if (l.level == Level::Error) out.push_back(l.text);
  }
  return out;
}

// An empty needle matches any line of sufficient level.
bool Capture::Contains(std::string_view needle, Level level) const {
  for (const Line& l : lines_) {
    if (l.level >= level && l.text.find(needle) != std::string::npos) return true;
  }
  return false;
}

}  // namespace pasture::log
