// The build's version, as `pasture --version` prints it and replays name it:
// the project's number and, when built from a git checkout, its commit.
#pragma once

#include <string>

namespace pasture::desktop {

const std::string& Version();

}  // namespace pasture::desktop
