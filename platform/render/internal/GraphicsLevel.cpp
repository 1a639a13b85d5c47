/*
 * Keeps one optional level for the whole process; it is empty until set and after clearing.
 */
#include "platform/render/GraphicsLevel.h"

namespace pasture::graphics {
namespace {
std::optional<int> g_override;
}

void SetLevelOverride(int level) { g_override = level; }
void ClearLevelOverride() { g_override.reset(); }
std::optional<int> LevelOverride() { return g_override; }

}  // namespace pasture::graphics
