// Opening web pages: the address is checked against a short list of what
// the game may open (its own pages among the assets, or https), then handed
// to SDL as one argument. No shell ever sees it, so no text in an address
// can turn into a command.
#include "platform/files/Assets.h"
#include "platform/files/Log.h"
#include "platform/window/Window.h"

#include <SDL.h>

#include <filesystem>
#include <string_view>
#include <system_error>

namespace pasture {
namespace {

std::string g_lastOpened;

constexpr std::string_view kFileScheme = "file://";
constexpr std::string_view kHttpsScheme = "https://";

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~' || c == '/';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool Refuse(std::string* why, std::string reason) {
  if (why != nullptr) *why = std::move(reason);
  return false;
}

// Percent-decoding of a file address's path; false for a broken escape or
// an escaped NUL.
bool DecodePath(std::string_view encoded, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    const char c = encoded[i];
    if (c != '%') {
      out += c;
      continue;
    }
    if (i + 2 >= encoded.size()) return false;
    const int hi = HexValue(encoded[i + 1]);
    const int lo = HexValue(encoded[i + 2]);
    if (hi < 0 || lo < 0) return false;
    const char decoded = static_cast<char>(hi * 16 + lo);
    if (decoded == '\0') return false;
    out += decoded;
    i += 2;
  }
  return true;
}

// The path with every link and ".." resolved, or "" when it cannot be.
std::string Resolved(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::weakly_canonical(path, ec);
  return ec ? std::string() : p.string();
}

}  // namespace

std::string FileUrl(const std::string& absolutePath) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url(kFileScheme);
  for (const char ch : absolutePath) {
    const auto c = static_cast<unsigned char>(ch);
    if (IsUnreserved(c)) {
      url += ch;
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  return url;
}

bool IsOpenableUrl(const std::string& address, std::string* why) {
  for (const char ch : address) {
    const auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c == 0x7F) return Refuse(why, "the address holds a space or a control character");
  }
  const std::string_view a(address);
  if (a.starts_with(kHttpsScheme)) {
    const std::string_view rest = a.substr(kHttpsScheme.size());
    const std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
    if (host.empty() || host.find('@') != std::string_view::npos) {
      return Refuse(why, "an https address needs a plain host");
    }
    return true;
  }
  if (!a.starts_with(kFileScheme)) return Refuse(why, "only https:// and file:// addresses are opened");
  std::string path;
  if (!DecodePath(a.substr(kFileScheme.size()), path) || path.empty() || path.front() != '/') {
    return Refuse(why, "a file address needs an absolute, well-formed path");
  }
  if (path.find_first_of("?#") != std::string::npos) return Refuse(why, "a file address takes no query");
  const std::string root = Resolved(assets::Root());
  const std::string file = Resolved(path);
  if (root.empty() || file.empty() || !file.starts_with(root + "/")) {
    return Refuse(why, "a file address must name a file inside the assets folder");
  }
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return Refuse(why, "no such file: " + file);
  return true;
}

bool OpenUrl(const std::string& address) {
  std::string why;
  if (!IsOpenableUrl(address, &why)) {
    log::Warningf("not opening \"%s\": %s", address.c_str(), why.c_str());
    return false;
  }
  g_lastOpened = address;
  // Headless runs and tests have no window: the address is only recorded.
  if (Window::Current() == nullptr) return true;
  if (SDL_OpenURL(address.c_str()) != 0) {
    log::Warningf("the browser could not be opened for %s: %s", address.c_str(), SDL_GetError());
    return false;
  }
  return true;
}

const std::string& LastOpenedUrl() { return g_lastOpened; }

void ClearLastOpenedUrl() { g_lastOpened.clear(); }

}  // namespace pasture
