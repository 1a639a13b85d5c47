// The enemies' daze after a flight or a step back. The other enemy clips sit
// with the other four-legged actors'; this one chooses its state through the
// "Stunned" flag beside "CurrentMotion" 0, which the daze shares with waiting.
#include "rendering/clips/ClipKit.h"

namespace pasture::clips {
namespace {

using namespace kit;

// Dazed: the whole body sways round in a slow circle, the head lolls the
// other way round, the legs splay to keep it up, the tail hangs. From a high
// camera the sway and the lolling head read as "seeing stars".
void EnemyStun(ClipContext& ctx) {
  const Quadruped q(ctx);
  const float p = ctx.Phase();
  const float swayX = Wave(p, 1.0f);
  const float swayZ = Wave(p, 1.0f, 0.25f);
  ctx.Turn(q.body, {5.0f + 6.0f * swayX, 14.0f * swayZ, 10.0f * swayX});
  ctx.Move(q.body, {0.03f * swayZ, -0.03f + 0.015f * Wave(p, 2.0f), 0.0f});
  ctx.Turn(q.head, {18.0f - 12.0f * swayZ, -30.0f * swayX, 22.0f * swayZ});
  ctx.Turn(q.jaw, {10.0f + 4.0f * Wave(p, 3.0f), 0.0f, 0.0f});
  ctx.Turn(q.legs[0], {-6.0f, 0.0f, 12.0f + 4.0f * swayX});
  ctx.Turn(q.legs[1], {-6.0f, 0.0f, -12.0f + 4.0f * swayX});
  ctx.Turn(q.legs[2], {6.0f, 0.0f, 10.0f - 4.0f * swayX});
  ctx.Turn(q.legs[3], {6.0f, 0.0f, -10.0f - 4.0f * swayX});
  ctx.Turn(q.tail, {-35.0f, 6.0f * swayZ, 0.0f});
  Ears(ctx, q, 25.0f + 10.0f * swayX, 10.0f);
  Eyes(ctx, q, 0.6f + 0.3f * Wave(p, 2.0f));
}

PASTURE_REGISTER_CLIP("Enemy/Stun", EnemyStun, .length = 1.6f);

}  // namespace
}  // namespace pasture::clips
