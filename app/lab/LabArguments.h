// What pasture-lab's commands share: reading their arguments and numbers, and
// the library drivers that keep a run off the screen and the sound card.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pasture::lab {

/// The most game time a command may be asked to play (--seconds, --at,
/// --escape, taps). [Units: s]
inline constexpr double kLongestPlay = 3600.0;
/// The shortest frame step (--dt): a smaller one would round to nothing as a
/// float and the run would never end. [Units: s]
inline constexpr double kShortestStep = 0.001;

/// A finite number that is the whole of `s`.
bool ParseNumber(const std::string& s, double& out);
/// A whole number of 0 or more that is the whole of `s`.
bool ParseWhole(const std::string& s, std::uint64_t& out);

/// Walks a command's arguments: options, their values, and one scene name.
/// Every method that fails leaves a one-line reason in the error it was given.
class ArgumentReader {
 public:
  ArgumentReader(const std::vector<std::string>& args, std::string& error) : args_(args), error_(error) {}

  /// Moves to the next argument; false after the last.
  bool Next() { return ++at_ < args_.size(); }
  const std::string& Current() const { return args_[at_]; }
  /// Takes the argument after the current option as its value.
  bool Value(std::string& out);
  /// Takes it as a whole number of 0 or more (a seed).
  bool Seed(std::uint64_t& out);
  /// What is neither a known option nor its value: the scene name, once.
  bool SceneOrRefuse(std::string& scene);
  /// Sets the error and returns false, to end a parse in one line.
  bool Refuse(std::string why);

 private:
  const std::vector<std::string>& args_;
  std::string& error_;
  std::size_t at_ = static_cast<std::size_t>(-1);
};

/// SDL and OpenAL read these: no window, no sound card. Our own null
/// backends need none of them, but the libraries behind them look.
void UseHeadlessDrivers();

}  // namespace pasture::lab
