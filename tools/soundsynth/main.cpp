// pasture-soundsynth: renders one clip recipe into a WAV file. The build runs
// it for every recipe in assets/sounds/.
//
//   pasture-soundsynth RECIPE.json --presets PRESETS.json --out CLIP.wav [--quiet]
//
// It prints the clip's length and levels, so a recipe change can be checked
// by numbers: the peak, the loudness (RMS) and, for loops, the step across
// the seam against the largest step inside the clip.
#include "Recipe.h"
#include "Wav.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

bool ReadJson(const std::string& path, nlohmann::json& out, std::string& error) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return error = "cannot open " + path, false;
  std::string text(static_cast<std::size_t>(std::max<std::streamoff>(0, in.tellg())), '\0');
  in.seekg(0);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // The last two arguments turn exceptions off and allow comments in the JSON. A syntax error, or
  // an empty file, therefore comes back as a discarded value, which the next line turns into an
  // error message.
  out = nlohmann::json::parse(text, nullptr, false, true);
  if (out.is_discarded()) return error = path + " is not valid JSON", false;
  return true;
}

// Amplitude to decibels relative to full scale: 1.0 gives 0 and 0.5 about -6. Silence has no
// logarithm, so it is reported as -120.
double Db(double v) { return v > 0.0 ? 20.0 * std::log10(v) : -120.0; }

void Report(const std::string& name, const soundsynth::Clip& clip) {
  double peak = 0.0, sum = 0.0, step = 0.0;
  const auto frames = clip.Frames();
  const int ch = clip.channels;
  for (std::int64_t i = 0; i < frames; ++i) {
    for (int c = 0; c < ch; ++c) {
      const double v = static_cast<double>(clip.samples[static_cast<std::size_t>(i * ch + c)]);
      peak = std::max(peak, std::abs(v));
      sum += v * v;
      // Samples are interleaved, so the previous value of the same channel lies ch places back,
      // not one. The first frame has no predecessor and adds no step.
      if (i > 0) {
        const double before = static_cast<double>(clip.samples[static_cast<std::size_t>((i - 1) * ch + c)]);
        step = std::max(step, std::abs(v - before));
      }
    }
  }
  // The mean runs over the samples of all channels together. The lower limit of 1 keeps an empty
  // clip from dividing by zero.
  const double rms = std::sqrt(sum / static_cast<double>(std::max<std::int64_t>(1, frames * ch)));
  std::printf("%-16s %8.3f s %9lld frames %d ch  peak %6.1f dB  rms %6.1f dB", name.c_str(),
              static_cast<double>(frames) / clip.rate, static_cast<long long>(frames), ch, Db(peak), Db(rms));
  // On repeat the last frame is followed by the first, so their difference is the jump heard at
  // the seam. The largest channel difference counts. A seam of 0.3 against 0.02 inside would
  // click, while one no larger than the inside step blends in.
  if (clip.loop) {
    double seam = 0.0;
    for (int c = 0; c < ch; ++c) {
      const double first = static_cast<double>(clip.samples[static_cast<std::size_t>(c)]);
      const double last = static_cast<double>(clip.samples[static_cast<std::size_t>((frames - 1) * ch + c)]);
      seam = std::max(seam, std::abs(first - last));
    }
    std::printf("  seam step %.4f (largest inside %.4f)", seam, step);
  }
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  std::string recipePath, presetsPath, outPath;
  bool quiet = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // An option takes the next argument as its value, whatever it looks like. With nothing after
    // it, it falls through to the usage message, as do unknown options and a second recipe path.
    if (a == "--presets" && i + 1 < argc) presetsPath = argv[++i];
    else if (a == "--out" && i + 1 < argc) outPath = argv[++i];
    else if (a == "--quiet") quiet = true;
    else if (!a.empty() && a[0] != '-' && recipePath.empty()) recipePath = a;
    else {
      std::fprintf(stderr, "usage: pasture-soundsynth RECIPE.json --presets PRESETS.json --out CLIP.wav [--quiet]\n");
      return 2;
    }
  }
  if (recipePath.empty() || outPath.empty()) {
    std::fprintf(stderr, "usage: pasture-soundsynth RECIPE.json --presets PRESETS.json --out CLIP.wav [--quiet]\n");
    return 2;
  }
  std::string error;
  // Presets start as an empty object, so leaving out --presets still gives RenderRecipe a valid,
  // empty set.
  nlohmann::json recipe, presets = nlohmann::json::object();
  if (!ReadJson(recipePath, recipe, error) || (!presetsPath.empty() && !ReadJson(presetsPath, presets, error))) {
    std::fprintf(stderr, "pasture-soundsynth: %s\n", error.c_str());
    return 1;
  }
  // The file name without folder or extension names the clip, both for RenderRecipe and in the
  // report.
  const std::string name = std::filesystem::path(recipePath).stem().string();
  soundsynth::Clip clip;
  if (!soundsynth::RenderRecipe(name, recipe, presets.value("presets", nlohmann::json::object()), clip, error)) {
    std::fprintf(stderr, "pasture-soundsynth: %s: %s\n", recipePath.c_str(), error.c_str());
    return 1;
  }
  std::error_code ec;
  // With an error code this call does not throw. The code is not examined: a bare file name has no
  // parent folder to create, and a folder that could not be made shows up when WriteWav fails to
  // open the file.
  std::filesystem::create_directories(std::filesystem::path(outPath).parent_path(), ec);
  if (!soundsynth::WriteWav(outPath, clip.rate, clip.channels, clip.samples, error)) {
    std::fprintf(stderr, "pasture-soundsynth: %s\n", error.c_str());
    return 1;
  }
  if (!quiet) Report(name, clip);
  return 0;
}
