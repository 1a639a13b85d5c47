// Small shaping functions and the four-legged gait shared by the actors'
// procedural clips. Periodic terms use whole numbers of cycles per clip so that
// looping clips join without a seam; one-shot gestures are wrapped in windows
// that start and end at rest, so that idle variants can follow one another.
#pragma once

#include <algorithm>
#include <cmath>

#include "common/Quat.h"
#include "common/Vec.h"
#include "platform/animation/Animation.h"
#include "rendering/models/ModelParts.h"

namespace pasture::clips::kit {

inline constexpr float kTau = 6.2831853f;
inline constexpr float kPi = 3.1415927f;

inline float Clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
/// Eased 0..1 over x in 0..1.
inline float Smooth(float x) {
  x = Clamp01(x);
  return x * x * (3.0f - 2.0f * x);
}
/// sin of `cycles` turns over `phase` (0..1), shifted by `offset` turns.
inline float Wave(float phase, float cycles = 1.0f, float offset = 0.0f) {
  return std::sin(kTau * (phase * cycles + offset));
}
/// 0 before a, eases up to 1 by b, holds to c, eases down to 0 by d.
inline float Window(float t, float a, float b, float c, float d) {
  if (t <= a || t >= d) return 0.0f;
  if (t < b) return Smooth((t - a) / (b - a));
  if (t <= c) return 1.0f;
  return 1.0f - Smooth((t - c) / (d - c));
}
/// A single hump: 0 outside [start, start + width], 1 in its middle.
inline float Bump(float t, float start, float width) {
  const float x = (t - start) / width;
  if (x <= 0.0f || x >= 1.0f) return 0.0f;
  return std::sin(kPi * x);
}
/// Overshoots a little before settling at 1 (springy landings).
inline float EaseOutBack(float x) {
  x = Clamp01(x);
  constexpr float c = 1.7f;
  const float u = x - 1.0f;
  return 1.0f + (c + 1.0f) * u * u * u + c * u * u;
}

/// Poses `part` as if fixed to `body` while the body moves by `offset` and turns
/// by `degrees` (the legs of a quadruped are not under its body).
inline void Carry(ClipContext& ctx, PartId body, Vec3 offset, Vec3 degrees, PartId part, Vec3 partDegrees) {
  if (!part) return;
  const Quat rb = ctx.RestRotation(body);
  const Quat turn = rb * quat::Euler(degrees) * glm::inverse(rb);
  const Vec3 pivot = ctx.RestPosition(body);
  ctx.Place(part, pivot + offset + turn * (ctx.RestPosition(part) - pivot),
            turn * ctx.RestRotation(part) * quat::Euler(partDegrees));
}

/// The parts of a four-legged actor, looked up once per sample.
struct Quadruped {
  explicit Quadruped(ClipContext& ctx)
      : body(ctx.Part(parts::kBody)),
        head(ctx.Part(parts::kHead)),
        tail(ctx.Part(parts::kTail)),
        earL(ctx.Part(parts::kEarL)),
        earR(ctx.Part(parts::kEarR)),
        eyeL(ctx.Part(parts::kEyeL)),
        eyeR(ctx.Part(parts::kEyeR)),
        jaw(ctx.Part(parts::kJaw)),
        legs{ctx.Part(parts::kLegFL), ctx.Part(parts::kLegFR), ctx.Part(parts::kLegBL), ctx.Part(parts::kLegBR)} {}
  PartId body, head, tail, earL, earR, eyeL, eyeR, jaw;
  PartId legs[4];  // front-left, front-right, back-left, back-right
};

/// One cycle of a walk, trot or gallop. Angles in degrees, lengths in units.
/// Leg angles: negative swings a leg forward. Tail: positive lift raises it.
struct Gait {
  float stride = 22.0f;                          // each way
  float lift = 0.05f;                            // foot raised while it swings forward
  float legPhase[4] = {0.0f, 0.5f, 0.5f, 0.0f};  // trot: diagonal pairs
  float bob = 0.025f;                            // body rise and fall
  float bobCycles = 2.0f;
  float pitch = 1.5f;  // body rocking
  float pitchCycles = 2.0f;
  float roll = 2.0f;    // body sway, once a cycle
  float crouch = 0.0f;  // body lowered
  float lean = 0.0f;    // body pitched, nose down
  float headPitch = 0.0f;
  float headNod = 4.0f;
  float tailLift = 0.0f;
  float tailWag = 18.0f;
  float tailCycles = 2.0f;
  float earBack = 0.0f;  // ears laid back
  float earBounce = 6.0f;
  bool reverse = false;  // stepping backwards
};

/// A gallop instead of the trot: the front legs land together and the hind
/// legs together, the second of each pair `lag` of a cycle after the first,
/// and the body rises and rocks once a cycle instead of twice.
inline void Gallop(Gait& g, float lag) {
  g.legPhase[0] = 0.0f;
  g.legPhase[1] = lag;
  g.legPhase[2] = 0.5f;
  g.legPhase[3] = 0.5f + lag;
  g.bobCycles = 1.0f;
  g.pitchCycles = 1.0f;
}

inline void PoseGait(ClipContext& ctx, const Quadruped& q, const Gait& g, float phase) {
  const float p = g.reverse ? 1.0f - phase : phase;
  for (int i = 0; i < 4; ++i) {
    const float a = kTau * (p + g.legPhase[i]);
    ctx.Turn(q.legs[i], {-g.stride * std::sin(a), 0.0f, 0.0f});
    ctx.Move(q.legs[i], {0.0f, g.lift * std::max(0.0f, std::cos(a)), 0.0f});
  }
  const float bob = g.bob * std::cos(kTau * p * g.bobCycles);
  ctx.Move(q.body, {0.0f, bob - g.crouch, 0.0f});
  // Wool and fur settle a little after each bounce.
  ctx.Stretch(q.body, {1.0f + 0.25f * bob, 1.0f - 0.5f * bob, 1.0f});
  ctx.Turn(q.body, {g.lean + g.pitch * Wave(p, g.pitchCycles, 0.25f), 0.0f, g.roll * Wave(p)});
  // The head lags the body's bounce and nods against it.
  ctx.Turn(q.head, {g.headPitch + g.headNod * Wave(p, g.bobCycles, 0.1f), -1.5f * g.roll * Wave(p), 0.0f});
  ctx.Turn(q.tail, {g.tailLift + 4.0f * Wave(p, g.bobCycles), g.tailWag * Wave(p, g.tailCycles), 0.0f});
  const float ear = g.earBounce * Wave(p, g.bobCycles, 0.2f);
  ctx.Turn(q.earL, {-g.earBack, 0.0f, ear});
  ctx.Turn(q.earR, {-g.earBack, 0.0f, -ear});
}

/// Breathing: the body swells and settles `cycles` times per clip.
inline void Breathe(ClipContext& ctx, const Quadruped& q, float phase, float cycles, float amount) {
  const float b = Wave(phase, cycles, ctx.Variation());
  ctx.Stretch(q.body, {1.0f + 0.6f * amount * b, 1.0f + amount * b, 1.0f + 0.4f * amount * b});
  ctx.Move(q.body, {0.0f, 0.3f * amount * b, 0.0f});
}

/// Both eyes closed by `closed` (0 open .. 1 shut).
inline void Eyes(ClipContext& ctx, const Quadruped& q, float closed, float widen = 0.0f) {
  const Vec3 s{1.0f + widen, 1.0f - 0.9f * Clamp01(closed), 1.0f};
  ctx.Stretch(q.eyeL, s);
  ctx.Stretch(q.eyeR, s);
}

/// Ears: `flop` outwards (degrees), `back` laid back (degrees).
inline void Ears(ClipContext& ctx, const Quadruped& q, float flop, float back) {
  ctx.Turn(q.earL, {-back, 0.0f, flop});
  ctx.Turn(q.earR, {-back, 0.0f, -flop});
}

}  // namespace pasture::clips::kit
