// The shepherd's procedural clips on the part names of rendering/models/ModelParts.h:
// standing, walking with his crook, and the goal sequence, whose two one-shot
// gestures end in events that step "CurrentMotion" on (see Shepherd.json).
#include "rendering/clips/ClipKit.h"

namespace pasture::clips {
namespace {

using namespace kit;

struct Shepherd {
  explicit Shepherd(ClipContext& ctx)
      : body(ctx.Part(parts::kBody)),
        head(ctx.Part(parts::kHead)),
        armL(ctx.Part(parts::kArmL)),
        armR(ctx.Part(parts::kArmR)),
        crook(ctx.Part(parts::kCrook)),
        legL(ctx.Part(parts::kLegL)),
        legR(ctx.Part(parts::kLegR)) {}
  PartId body, head, armL, armR, crook, legL, legR;
};

// The crook arm held a little forward, the crook kept upright in the hand.
void HoldCrook(ClipContext& ctx, const Shepherd& s, float armPitch) {
  ctx.Turn(s.armR, {armPitch, 0.0f, 0.0f});
  ctx.Turn(s.crook, {-armPitch, 0.0f, 0.0f});
}

// Standing, leaning on the crook, breathing and gazing about the pasture.
void ShepherdIdle(ClipContext& ctx) {
  const Shepherd s(ctx);
  const float p = ctx.Phase();
  const float v = ctx.Variation();
  const float breath = Wave(p, 2.0f, v);
  ctx.Stretch(s.body, {1.0f, 1.0f + 0.012f * breath, 1.0f + 0.01f * breath});
  ctx.Move(s.body, {0.02f * Wave(p, 1.0f, v), 0.005f * breath, 0.0f});
  ctx.Turn(s.body, {0.0f, 0.0f, -1.5f * Wave(p, 1.0f, v)});
  ctx.Turn(s.head,
           {3.0f * Wave(p, 2.0f, 0.3f), 25.0f * Wave(p, 1.0f, 0.1f) * Window(p, 0.05f, 0.2f, 0.8f, 0.95f), 0.0f});
  HoldCrook(ctx, s, -25.0f + 2.0f * breath);
  ctx.Turn(s.armL, {3.0f * Wave(p, 1.0f, 0.3f), 0.0f, -4.0f});
  ctx.Turn(s.legL, {0.0f, 0.0f, -1.5f * Wave(p, 1.0f, v)});
  ctx.Turn(s.legR, {0.0f, 0.0f, -1.5f * Wave(p, 1.0f, v)});
}

// An easy stride: legs and the free arm swinging, hips bobbing, crook planted
// and lifted in time.
void ShepherdWalk(ClipContext& ctx) {
  const Shepherd s(ctx);
  const float p = ctx.Phase();
  const float a = kTau * p;
  const float swing = std::sin(a);
  ctx.Turn(s.legL, {-26.0f * swing, 0.0f, 0.0f});
  ctx.Turn(s.legR, {26.0f * swing, 0.0f, 0.0f});
  ctx.Move(s.legL, {0.0f, 0.04f * std::max(0.0f, std::cos(a)), 0.0f});
  ctx.Move(s.legR, {0.0f, 0.04f * std::max(0.0f, -std::cos(a)), 0.0f});
  ctx.Move(s.body, {0.0f, 0.035f * std::cos(2.0f * a), 0.0f});
  ctx.Turn(s.body, {2.0f, 4.0f * swing, -2.0f * swing});
  ctx.Turn(s.head, {-2.0f + 2.0f * Wave(p, 2.0f, 0.1f), -4.0f * swing, 2.0f * swing});
  ctx.Turn(s.armL, {24.0f * swing, 0.0f, -5.0f});
  HoldCrook(ctx, s, -22.0f - 8.0f * swing);
}

// The goal, first gesture: the crook raised high, two happy jumps.
void ShepherdCheer(ClipContext& ctx) {
  const Shepherd s(ctx);
  const float p = ctx.Phase();
  const float raise = Window(p, 0.0f, 0.2f, 0.8f, 1.0f);
  const float hop = Bump(p, 0.25f, 0.22f) + Bump(p, 0.58f, 0.22f);
  const float squash = Bump(p, 0.18f, 0.1f) + Bump(p, 0.47f, 0.12f) + Bump(p, 0.8f, 0.12f);
  const Vec3 up{0.0f, 0.18f * hop, 0.0f};
  ctx.Move(s.body, up + Vec3(0.0f, -0.04f * squash, 0.0f));
  ctx.Stretch(s.body, {1.0f + 0.04f * squash, 1.0f - 0.06f * squash + 0.03f * hop, 1.0f});
  ctx.Move(s.legL, up);
  ctx.Move(s.legR, up);
  ctx.Turn(s.legL, {-12.0f * hop, 0.0f, -4.0f * hop});
  ctx.Turn(s.legR, {10.0f * hop, 0.0f, 4.0f * hop});
  HoldCrook(ctx, s, -150.0f * raise);
  ctx.Turn(s.armL, {-60.0f * raise, 0.0f, -40.0f * raise});
  ctx.Turn(s.head, {-15.0f * raise, 0.0f, 5.0f * Wave(p, 2.0f) * raise});
}

// The goal, second gesture: a big wave over his head.
void ShepherdWave(ClipContext& ctx) {
  const Shepherd s(ctx);
  const float p = ctx.Phase();
  const float raise = Window(p, 0.0f, 0.15f, 0.85f, 1.0f);
  const float wave = Wave(p, 4.0f) * Window(p, 0.1f, 0.2f, 0.8f, 0.9f);
  ctx.Turn(s.armL, {-160.0f * raise, 0.0f, -28.0f * wave});
  HoldCrook(ctx, s, -20.0f * raise);
  ctx.Turn(s.body, {0.0f, -6.0f * raise, 4.0f * wave});
  ctx.Move(s.body, {0.0f, 0.02f * std::abs(wave), 0.0f});
  ctx.Turn(s.head, {-6.0f * raise, -8.0f * raise, -5.0f * wave});
}

// After the goal: a contented sway, bouncing on his toes, the crook bobbing.
void ShepherdHappy(ClipContext& ctx) {
  const Shepherd s(ctx);
  const float p = ctx.Phase();
  const float bounce = 0.5f + 0.5f * Wave(p, 4.0f, -0.25f);
  ctx.Move(s.body, {0.0f, 0.03f * bounce, 0.0f});
  ctx.Turn(s.body, {0.0f, 0.0f, 4.0f * Wave(p)});
  ctx.Turn(s.head, {-4.0f, 0.0f, 7.0f * Wave(p, 1.0f, 0.25f)});
  HoldCrook(ctx, s, -25.0f - 45.0f * Bump(p, 0.35f, 0.35f));
  ctx.Turn(s.armL, {10.0f * Wave(p), 0.0f, -6.0f});
  ctx.Turn(s.legL, {0.0f, 0.0f, 3.0f * Wave(p)});
  ctx.Turn(s.legR, {0.0f, 0.0f, 3.0f * Wave(p)});
}

PASTURE_REGISTER_CLIP("Shepherd/Idle", ShepherdIdle, .length = 4.0f);
PASTURE_REGISTER_CLIP("Shepherd/Walk", ShepherdWalk, .length = 1.0f);
PASTURE_REGISTER_CLIP("Shepherd/Cheer", ShepherdCheer, .length = 1.6f, .loop = false);
PASTURE_REGISTER_CLIP("Shepherd/Wave", ShepherdWave, .length = 2.0f, .loop = false);
PASTURE_REGISTER_CLIP("Shepherd/Happy", ShepherdHappy, .length = 2.0f);

}  // namespace
}  // namespace pasture::clips
