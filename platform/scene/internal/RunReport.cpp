/*
 * Holds one flag that stays raised from SignalResultsDue until Reset lowers it.
 */
#include "platform/scene/RunReport.h"

namespace pasture::run {
namespace {
bool g_resultsDue = false;
}  // namespace

void SignalResultsDue() { g_resultsDue = true; }
bool ResultsDue() { return g_resultsDue; }
void Reset() { g_resultsDue = false; }

}  // namespace pasture::run
