// WAV writing and reading, canonical RIFF with a "fmt " and a "data" chunk.
#include "Wav.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace soundsynth {
namespace {

// Appends the low byte first, as RIFF requires, whatever the host's byte order: 0x1234 becomes 34
// 12.
void Put16(std::string& s, std::uint16_t v) {
  s.push_back(static_cast<char>(v & 0xff));
  s.push_back(static_cast<char>(v >> 8));
}

void Put32(std::string& s, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// Starts at the highest byte and shifts down to the lowest. The unsigned char cast stops bytes of
// 0x80 and above from sign-extending where char is signed. There is no bounds check, so the caller
// must know that four bytes exist at this offset.
std::uint32_t Get32(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + static_cast<std::size_t>(i)]);
  return v;
}

std::uint16_t Get16(const std::string& s, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) | (static_cast<unsigned char>(s[at + 1]) << 8));
}

}  // namespace

bool WriteWav(const std::string& path, int rate, int channels, const std::vector<float>& samples,
              std::string& error) {
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::string bytes;
  bytes.reserve(44 + dataBytes);
  bytes += "RIFF";
  // The RIFF size leaves out its own 8-byte header: 4 bytes of "WAVE", 24 of format chunk and 8 of
  // data header make the 36.
  Put32(bytes, 36 + dataBytes);
  bytes += "WAVEfmt ";
  Put32(bytes, 16);
  Put16(bytes, 1);  // PCM
  Put16(bytes, static_cast<std::uint16_t>(channels));
  Put32(bytes, static_cast<std::uint32_t>(rate));
  // Bytes per second, then bytes per frame: stereo at 44100 gives 176400 and 4.
  Put32(bytes, static_cast<std::uint32_t>(rate * channels * 2));
  Put16(bytes, static_cast<std::uint16_t>(channels * 2));
  Put16(bytes, 16);
  bytes += "data";
  Put32(bytes, dataBytes);
  for (float f : samples) {
    // Clamping comes before the narrowing cast, where a louder sample would wrap to the opposite
    // sign. 1.5 becomes 32767 and -1 becomes -32767, so -32768 is never written.
    const long v = std::lround(std::clamp(static_cast<double>(f), -1.0, 1.0) * 32767.0);
    Put16(bytes, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return error = "cannot write " + path + ": " + std::strerror(errno), false;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) return error = "write failed: " + path, false;
  return true;
}

bool ReadWav(const std::string& path, WavData& out, std::string& error) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return error = "cannot open " + path, false;
  // The stream was opened at its end, so tellg is the file size; its failure value of -1 becomes
  // an empty buffer.
  std::string s(static_cast<std::size_t>(std::max<std::streamoff>(0, in.tellg())), '\0');
  in.seekg(0);
  in.read(s.data(), static_cast<std::streamsize>(s.size()));
  if (!in) return error = "cannot read " + path, false;
  if (s.size() < 12 || s.compare(0, 4, "RIFF") != 0 || s.compare(8, 4, "WAVE") != 0) {
    return error = path + " is not a WAV file", false;
  }
  bool haveFormat = false;
  for (std::size_t at = 12; at + 8 <= s.size();) {
    const std::string id = s.substr(at, 4);
    const std::uint32_t size = Get32(s, at + 4);
    const std::size_t body = at + 8;
    if (body + size > s.size()) return error = path + ": chunk \"" + id + "\" runs past the end", false;
    if (id == "fmt ") {
      // Offsets into the format chunk: 0 format tag, 2 channels, 4 rate, 14 bits per sample.
      if (Get16(s, body) != 1 || Get16(s, body + 14) != 16) return error = path + ": not 16-bit PCM", false;
      out.channels = Get16(s, body + 2);
      out.rate = static_cast<int>(Get32(s, body + 4));
      haveFormat = true;
    } else if (id == "data") {
      if (!haveFormat) return error = path + ": data before format", false;
      // Counts values across all channels, not frames; an odd last byte is dropped.
      out.samples.resize(size / 2);
      for (std::size_t i = 0; i < out.samples.size(); ++i) {
        out.samples[i] = static_cast<float>(static_cast<std::int16_t>(Get16(s, body + 2 * i))) / 32767.0f;
      }
      return true;
    }
    // Chunks start on even offsets, so a 5-byte body is followed by one pad byte and the step is
    // 6.
    at = body + size + (size & 1);
  }
  return error = path + ": no data chunk", false;
}

}  // namespace soundsynth
