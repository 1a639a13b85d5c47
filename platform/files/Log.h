// The debug log. Every line goes to stderr (unless muted) and to any capture
// that is open, so that tests and pasture-lab can read what was logged.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pasture::log {

enum class Level { Info, Warning, Error };

struct Line {
  Level level = Level::Info;
  std::string text;
};

void Write(Level level, std::string_view text);

inline void Info(std::string_view text) { Write(Level::Info, text); }
inline void Warning(std::string_view text) { Write(Level::Warning, text); }
inline void Error(std::string_view text) { Write(Level::Error, text); }

/// printf-style forms, checked by the compiler.
void Infof(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void Warningf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void Errorf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

/// Lines below this level are not echoed to stderr (they are still captured).
void SetEchoLevel(Level level);
/// Echo nothing to stderr; captures still see every line.
void SetEchoEnabled(bool enabled);

/// Collects every line written while it lives. Captures nest.
class Capture {
 public:
  Capture();
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  const std::vector<Line>& Lines() const { return lines_; }
  std::vector<std::string> Errors() const;
  /// True if some line of at least `level` contains `needle`.
  bool Contains(std::string_view needle, Level level = Level::Info) const;
  void Clear() { lines_.clear(); }

 private:
  friend void Write(Level, std::string_view);
  std::vector<Line> lines_;
  Capture* outer_ = nullptr;
};

}  // namespace pasture::log
