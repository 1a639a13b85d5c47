/*
 * Turns the command line into a GameOptions or a one-line error, and builds the texts for --help
 * and --version. ParseGameArguments only fills in fields and prints nothing, so acting on them is
 * left to the caller. It goes through the arguments once from left to right and stops at the first
 * it does not take.
 */
#include "app/desktop/GameArguments.h"

#include "app/desktop/Version.h"
#include "platform/files/Assets.h"

namespace pasture::desktop {

bool ParseGameArguments(const std::vector<std::string>& args, GameOptions& out, std::string& error) {
  // Starts from the defaults; after a failure this holds what was read before the bad argument.
  out = GameOptions{};
  bool sceneGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      out.help = true;
    } else if (a == "--version") {
      out.version = true;
    } else if (a == "--record") {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        error = "--record needs a file to write the session's input to";
        return false;
      }
      // Steps over the file name too, so that the loop does not take it for a scene.
      out.record = args[++i];
    } else if (!a.empty() && a[0] == '-') {
      error = "unknown option " + a;
      return false;
    } else if (sceneGiven || a.empty()) {
      // A flag tells a scene was given, because comparing with the default would let "Boot
      // Stage01" through.
      error = "one scene at most, not " + a;
      return false;
    } else {
      out.scene = a;
      sceneGiven = true;
    }
  }
  return true;
}

std::string GameUsage() {
  return "usage: pasture [SCENE] [--record FILE]\n"
         "       pasture --help | --version\n"
         "\n"
         "Plays Pasture in a window, from the title (or from SCENE, e.g. Stage01).\n"
         "The mouse's left button is the finger; the arrow keys, Enter and Escape\n"
         "drive the menus; Tab picks the next dog; F11 switches fullscreen.\n"
         "A gamepad: the d-pad, A and B in the menus; in a stage the left stick\n"
         "moves a pointer, A taps there (hold it for a bark), a shoulder button\n"
         "picks the next dog and Start pauses.\n"
         "\n"
         "--record FILE  writes the session's input to FILE when the game ends;\n"
         "               pasture-lab run SCENE --replay FILE plays it again\n"
         "               (SCENE is Boot for a session started at the title).\n";
}

std::string VersionText() {
  return "pasture " + Version() + "\nassets: " + assets::Root() + "\n";
}

}  // namespace pasture::desktop
