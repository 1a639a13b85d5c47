// 16-bit PCM WAV files: what the synthesiser writes, and a reader for
// checking what it wrote.
#pragma once

#include <string>
#include <vector>

namespace soundsynth {

struct WavData {
  int rate = 0;
  int channels = 0;
  std::vector<float> samples;  ///< interleaved, -1..1
};

/// Rounds to 16 bits (clamped) and writes; false with a reason on failure.
bool WriteWav(const std::string& path, int rate, int channels, const std::vector<float>& samples,
              std::string& error);
bool ReadWav(const std::string& path, WavData& out, std::string& error);

}  // namespace soundsynth
