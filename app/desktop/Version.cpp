/*
 * Holds the build's version text, "unknown" unless the build defines PASTURE_VERSION.
 */
#include "app/desktop/Version.h"

#ifndef PASTURE_VERSION
#define PASTURE_VERSION "unknown"
#endif

namespace pasture::desktop {

const std::string& Version() {
  static const std::string version = PASTURE_VERSION;
  return version;
}

}  // namespace pasture::desktop
