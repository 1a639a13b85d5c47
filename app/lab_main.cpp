// pasture-lab: development aids for everyone who works on the game.
//
//   pasture-lab run SCENE [--seconds S] [--dt D] [--seed N] [--autoplay] [--autoplay-dogs N]
//                         [--data-dir DIR] [--watch NAME]... [--boot] [--tap S:X:Y]... [--escape S]
//                         [--profile] [--debug-views all|none|NAME,...] [--record FILE]
//   pasture-lab run SCENE --replay FILE [--record FILE]
//   pasture-lab shot SCENE --at SECONDS --out FILE.png [--level L] [--size WxH]
//       [--seed N] [--autoplay] [--autoplay-dogs N] [--data-dir DIR] [--boot] [--tap S:X:Y]... [--escape S]
//       [--debug-views all|none|NAME,...] [--inspect PITCH,DISTANCE]
//
// --debug-views draws the development views (navmesh, paths, chains,
// triggers, enemies, profile) over every frame; --inspect draws the shot
// through the inspection camera, turned from the stage camera's pose.
// --boot starts through the boot scene's services (save, texts, status) and
// moves to SCENE as the game does; --tap presses and releases the pointer at
// S seconds at picture pixel (X, Y) from the top-left; --escape presses the
// back key at S seconds. --autoplay-dogs holds the autoplay to its first N
// dogs (1: it never picks a second one). --record writes the run's input (with its seed and
// steps) to FILE; --replay plays such a file back, and reaches the same end.
//   pasture-lab save show FILE
//   pasture-lab save write FILE < RECORD.json
//   pasture-lab soak SCENE (--minutes M | --frames N) [--seed N] [--data-dir DIR]
//
// soak plays SCENE (from the boot when the game can reach it) with random
// taps, holds, swipes and button presses, checking every frame, and prints
// one JSON report; its exit status is 1 when it found anything.
//
// Exit status: 0 success, 1 the run hit an error, 2 bad arguments.
#include "app/lab/HeadlessRun.h"
#include "app/lab/SaveTool.h"
#include "app/lab/Screenshot.h"
#include "app/lab/Soak.h"
#include "platform/files/Json.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: pasture-lab run SCENE [--seconds S] [--dt D] [--seed N] [--autoplay] [--autoplay-dogs N] "
    "[--data-dir DIR] [--watch NAME]... [--boot] [--tap S:X:Y]... [--escape S] [--profile]\n"
    "                  [--debug-views all|none|NAME,...] [--record FILE]\n"
    "       pasture-lab run SCENE --replay FILE [--watch NAME]... [--profile] [--record FILE]\n"
    "       pasture-lab shot SCENE --at SECONDS --out FILE.png [--level L] [--size WxH]\n"
    "                  [--seed N] [--autoplay] [--autoplay-dogs N] [--data-dir DIR] [--boot] [--tap S:X:Y]... [--escape S]\n"
    "                  [--debug-views all|none|NAME,...] [--inspect PITCH,DISTANCE]\n"
    "       pasture-lab save show FILE | pasture-lab save write FILE < RECORD.json\n"
    "       pasture-lab soak SCENE (--minutes M | --frames N) [--seed N] [--data-dir DIR]";

int BadArguments(const std::string& why) {
  std::fprintf(stderr, "pasture-lab: %s\n%s\n", why.c_str(), kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return BadArguments("no command");
  const std::string command = args.front();
  args.erase(args.begin());
  if (command == "run") {
    pasture::lab::RunOptions options;
    std::string error;
    if (!pasture::lab::ParseRunArguments(args, options, error)) return BadArguments(error);
    const auto result = pasture::lab::RunHeadless(options);
    if (!result.error.empty()) {
      std::fprintf(stderr, "pasture-lab: %s\n", result.error.c_str());
      return 1;
    }
    std::printf("%s\n", pasture::DumpJson(result.summary, 2).c_str());
    return result.failed ? 1 : 0;
  }
  if (command == "shot") {
    pasture::lab::ShotOptions options;
    std::string error;
    if (!pasture::lab::ParseShotArguments(args, options, error)) return BadArguments(error);
    const auto result = pasture::lab::TakeShot(options);
    if (result.failed) {
      std::fprintf(stderr, "pasture-lab: %s\n", result.error.c_str());
      return 1;
    }
    return 0;
  }
  if (command == "soak") {
    pasture::lab::SoakOptions options;
    std::string error;
    if (!pasture::lab::ParseSoakArguments(args, options, error)) return BadArguments(error);
    const auto result = pasture::lab::RunSoak(options);
    std::printf("%s\n", pasture::DumpJson(result.report, 2).c_str());
    return result.failed ? 1 : 0;
  }
  if (command == "save") return pasture::lab::RunSaveCommand(args, std::cin, std::cout, std::cerr);
  if (command == "--help" || command == "help") {
    std::printf("%s\n", kUsage);
    return 0;
  }
  return BadArguments("unknown command " + command);
}
