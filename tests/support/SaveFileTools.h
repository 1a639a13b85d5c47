// What the save-file tests share: a scratch folder, a fixed system language,
// whole-file access, and the OpenSSL command-line tool as the independent
// judge of the cipher.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace pasture::testsupport {

/// A fresh folder under the system's temporary folder, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pasture-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

/// Sets the locale variables that decide the system language for its
/// lifetime (an empty value unsets one), then puts the old values back.
class ScopedLocale {
 public:
  explicit ScopedLocale(const std::string& language, const std::string& lcAll = "",
                        const std::string& lcMessages = "", const std::string& lang = "C") {
    const std::string values[] = {language, lcAll, lcMessages, lang};
    for (int i = 0; i < 4; ++i) {
      if (const char* old = std::getenv(kNames[i])) saved_[i] = old;
      if (values[i].empty()) {
        unsetenv(kNames[i]);
      } else {
        setenv(kNames[i], values[i].c_str(), 1);
      }
    }
  }
  ~ScopedLocale() {
    for (int i = 0; i < 4; ++i) {
      if (saved_[i]) {
        setenv(kNames[i], saved_[i]->c_str(), 1);
      } else {
        unsetenv(kNames[i]);
      }
    }
  }
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;

 private:
  static constexpr const char* kNames[4] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  std::optional<std::string> saved_[4];
};

inline std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void WriteWhole(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::string Hex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (const char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    out += kDigits[u >> 4];
    out += kDigits[u & 15];
  }
  return out;
}

/// Runs a shell command; its standard output, or nullopt when it failed.
inline std::optional<std::string> RunCommand(const std::string& command) {
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string out;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  if (pclose(pipe) != 0) return std::nullopt;
  return out;
}

/// `openssl enc -aes-256-cbc` on a file, with the key and vector given as
/// their text (32 and 16 ASCII characters), enciphering or deciphering.
inline std::optional<std::string> OpenSsl(bool decipher, const std::string& inFile, const std::string& key,
                                          const std::string& iv) {
  return RunCommand(std::string("openssl enc -aes-256-cbc") + (decipher ? " -d" : "") + " -K " + Hex(key) +
                    " -iv " + Hex(iv) + " -in '" + inFile + "'");
}

}  // namespace pasture::testsupport
