// The four-legged actors' procedural clips: sheep, dogs and enemies, each on the
// part names of rendering/models/ModelParts.h. The controllers in assets/animation/
// choose among them by the "CurrentMotion" (and "WaitMotion", "FaceMotion")
// values that the actor code sets. Walks and runs are one stride cycle long at
// speed 1, because the actors scale the playback speed with their walking speed.
#include "rendering/clips/ClipKit.h"

namespace pasture::clips {
namespace {

using namespace kit;

// --- sheep -------------------------------------------------------------------------

// Standing, breathing, with a lazy flick of the tail and ears now and then.
void SheepIdle(ClipContext& ctx) {
  const Quadruped q(ctx);
  const float p = ctx.Phase();
  const float v = ctx.Variation();
  Breathe(ctx, q, p, 1.0f, 0.025f);
  ctx.Turn(q.head, {3.0f * Wave(p, 1.0f, v + 0.2f), 5.0f * Wave(p, 1.0f, v + 0.5f), 0.0f});
  ctx.Turn(q.tail, {5.0f, 25.0f * Wave(p, 4.0f) * Window(p, 0.6f, 0.65f, 0.8f, 0.85f), 0.0f});
  Ears(ctx, q, 18.0f * Bump(p, 0.3f, 0.1f), 0.0f);
}

// Nose down in the grass, nibbling, then up again.
void SheepGraze(ClipContext& ctx) {
  const Quadruped q(ctx);
  const float p = ctx.Phase();
  const float e = Window(p, 0.0f, 0.18f, 0.82f, 1.0f);
  ctx.Turn(q.head, {50.0f * e + 5.0f * Wave(p, 10.0f) * e, 8.0f * Wave(p) * e, 0.0f});
  ctx.Turn(q.body, {7.0f * e, 0.0f, 0.0f});
  ctx.Move(q.body, {0.0f, -0.02f * e, 0.01f * e});
  ctx.Turn(q.legs[0], {-6.0f * e, 0.0f, 0.0f});
  ctx.Turn(q.legs[1], {-6.0f * e, 0.0f, 0.0f});
  ctx.Turn(q.tail, {5.0f, 20.0f * Wave(p, 6.0f) * Window(p, 0.45f, 0.5f, 0.6f, 0.65f), 0.0f});
  Ears(ctx, q, 10.0f * e, 0.0f);
}

// Turns its head to one side (dir -1 left, +1 right) with a curious tilt.
void SheepLook(ClipContext& ctx, float dir) {
  const Quadruped q(ctx);
  const float p = ctx.Phase();
  const float e = Window(p, 0.05f, 0.25f, 0.65f, 0.9f);
  ctx.Turn(q.head, {-4.0f * e, dir * 55.0f * e, -dir * 10.0f * e});
  ctx.Turn(q.body, {0.0f, dir * 8.0f * e, 0.0f});
  Ears(ctx, q, -8.0f * e + 12.0f * Bump(p, 0.3f, 0.12f), 0.0f);
  Breathe(ctx, q, p, 1.0f, 0.02f);
}
void SheepLookLeft(ClipContext& ctx) { SheepLook(ctx, -1.0f); }
void SheepLookRight(ClipContext& ctx) { SheepLook(ctx, 1.0f); }

// Lifts its head and bleats, the whole fleece quivering.
void SheepBaa(ClipContext& ctx) {
  const Quadruped q(ctx);
  const float p = ctx.Phase();
  const float e = Window(p, 0.05f, 0.25f, 0.7f, 0.95f);
  const float bleat = Window(p, 0.25f, 0.3f, 0.65f, 0.7f);
  ctx.Turn(q.head, {-22.0f * e + 4.0f * Wave(p, 12.0f) * bleat, 0.0f, 3.0f * Wave(p, 6.0f) * bleat});
  ctx.Turn(q.jaw, {22.0f * bleat, 0.0f, 0.0f});
  ctx.Stretch(q.body, {1.0f + 0.04f * e, 1.0f + 0.05f * e + 0.01f * Wave(p, 12.0f) * bleat, 1.0f});
  ctx.Turn(q.tail, {10.0f * e, 20.0f * Wave(p, 6.0f) * bleat, 0.0f});
  Ears(ctx, q, 15.0f * bleat, 0.0f);
}

// A happy little jump on the spot, squashing at take-off and landing.
void SheepHop(ClipContext& ctx) {
  const Quadruped q(ctx);
  const float p = ctx.Phase();
  const float air = Bump(p, 0.22f, 0.36f);
  const float squash = Bump(p, 0.1f, 0.14f) + Bump(p, 0.56f, 0.16f);
  const Vec3 up{0.0f, 0.25f * air, 0.0f};
  ctx.Move(q.body, up);
  ctx.Stretch(q.body, {1.0f + 0.1f * squash - 0.04f * air, 1.0f - 0.14f * squash + 0.08f * air, 1.0f});
  for (int i = 0; i < 4; ++i) {
    ctx.Move(q.legs[i], up);
    ctx.Turn(q.legs[i], {(i < 2 ? -25.0f : 25.0f) * air, 0.0f, 0.0f});
  }
  ctx.Turn(q.head, {-12.0f * air + 8.0f * squash, 0.0f, 0.0f});
  ctx.Turn(q.tail, {20.0f * air, 30.0f * Wave(p, 6.0f) * air, 0.0f});
  Ears(ctx, q, 25.0f * air, 0.0f);
}

// Shakes itself like a wet dog, fast, from nose to tail.
void SheepShake(ClipContext& ctx) {
  const Quadruped q(ctx);
  const float p = ctx.Phase();
  const float e = Window(p, 0.1f, 0.2f, 0.7f, 0.8f);
  const float s = Wave(p, 9.0f) * e;
  ctx.Turn(q.body, {0.0f, 0.0f, 12.0f * s});
  ctx.Stretch(q.body, {1.0f + 0.03f * e, 1.0f - 0.02f * e, 1.0f});
  ctx.Turn(q.head, {5.0f * e, 0.0f, -18.0f * Wave(p, 9.0f, 0.15f) * e});
  ctx.Turn(q.tail, {0.0f, 30.0f * Wave(p, 9.0f, 0.3f) * e, 0.0f});
  Ears(ctx, q, 30.0f * Wave(p, 9.0f, 0.2f) * e, 0.0f);
  Eyes(ctx, q, e);
}

// Scratches behind its ear with a hind leg, leaning into it.
void SheepScratch(ClipContext& ctx) {
  const Quadruped q(ctx);
  const float p = ctx.Phase();
  const float e = Window(p, 0.05f, 0.2f, 0.75f, 0.92f);
  const float scratch = Wave(p, 10.0f) * Window(p, 0.2f, 0.25f, 0.7f, 0.75f);
  ctx.Turn(q.legs[3], {-45.0f * e + 18.0f * scratch, 0.0f, -10.0f * e});
  ctx.Move(q.legs[3], {0.0f, 0.1f * e, 0.0f});
  ctx.Turn(q.body, {0.0f, 0.0f, -6.0f * e});
  ctx.Turn(q.head, {8.0f * e, 30.0f * e, 16.0f * e + 3.0f * scratch});
  Eyes(ctx, q, 0.7f * e);
  ctx.Turn(q.tail, {8.0f * e, 10.0f * scratch, 0.0f});
}

// Nods off: the head sinks, the eyes close, and it wakes with a start.
void SheepDoze(ClipContext& ctx) {
  const Quadruped q(ctx);
  const float p = ctx.Phase();
  const float droop = Window(p, 0.0f, 0.65f, 0.76f, 0.84f);
  const float startle = Bump(p, 0.76f, 0.14f);
  Breathe(ctx, q, p, 2.0f, 0.03f);
  ctx.Turn(q.head, {24.0f * droop - 12.0f * startle, 0.0f, 6.0f * droop});
  ctx.Move(q.body, {0.0f, -0.015f * droop + 0.03f * startle, 0.0f});
  Eyes(ctx, q, droop, 0.15f * startle);
  Ears(ctx, q, 20.0f * droop - 10.0f * startle, 0.0f);
}

void SheepWalk(ClipContext& ctx) {
  Gait g;
  g.stride = 24.0f;
  g.lift = 0.06f;
  g.bob = 0.03f;
  g.headNod = 5.0f;
  g.tailLift = 5.0f;
  PoseGait(ctx, Quadruped(ctx), g, ctx.Phase());
}

// A bouncy bound: front legs together, hind legs together, the body rocking.
void SheepRun(ClipContext& ctx) {
  Gait g;
  g.stride = 34.0f;
  g.lift = 0.1f;
  Gallop(g, 0.06f);
  g.bob = 0.07f;
  g.pitch = 7.0f;
  g.roll = 1.5f;
  g.headNod = 6.0f;
  g.tailLift = 20.0f;
  g.tailWag = 10.0f;
  g.earBack = 20.0f;
  g.earBounce = 12.0f;
  PoseGait(ctx, Quadruped(ctx), g, ctx.Phase());
}

// Held in a predator's jaws: legs kicking, tail going, head straining up.
void SheepHeld(ClipContext& ctx) {
  const Quadruped q(ctx);
  const float p = ctx.Phase();
  static constexpr float kLegOffset[4] = {0.0f, 0.5f, 0.25f, 0.75f};
  for (int i = 0; i < 4; ++i) {
    ctx.Turn(q.legs[i], {38.0f * Wave(p, 2.0f, kLegOffset[i]), 0.0f, (i % 2 == 0 ? 8.0f : -8.0f)});
    ctx.Move(q.legs[i], {0.0f, 0.04f * std::max(0.0f, Wave(p, 2.0f, kLegOffset[i] + 0.25f)), 0.0f});
  }
  ctx.Turn(q.body, {-10.0f, 0.0f, 8.0f * Wave(p, 2.0f)});
  ctx.Turn(q.head, {-25.0f + 8.0f * Wave(p, 4.0f), 10.0f * Wave(p, 2.0f, 0.3f), 0.0f});
  ctx.Turn(q.tail, {15.0f, 35.0f * Wave(p, 4.0f), 0.0f});
  Ears(ctx, q, 25.0f * Wave(p, 4.0f, 0.1f), 15.0f);
}

// Flips onto its back, legs up, and floats gently while it rises (the sheep
// code lifts and fades the whole sheep).
void SheepDeath(ClipContext& ctx) {
  const Quadruped q(ctx);
  const float t = ctx.StateTime();
  const float settled = Smooth(t / 0.8f);
  const float flip = settled + 0.08f * Bump(t, 0.55f, 0.5f);  // rolls a touch too far, and back
  const float sway = settled * 8.0f * std::sin(kTau * 0.4f * t);
  const Vec3 lift{0.0f, 0.2f * Bump(t, 0.0f, 0.8f) + 0.12f * settled, 0.0f};
  const Vec3 turn{0.0f, 0.0f, 180.0f * flip + sway};
  ctx.Move(q.body, lift);
  ctx.Turn(q.body, turn);
  static constexpr float kPaddle[4] = {0.0f, 0.3f, 0.6f, 0.9f};
  for (int i = 0; i < 4; ++i) {
    Carry(ctx, q.body, lift, turn, q.legs[i], {12.0f * settled * std::sin(kTau * (0.7f * t + kPaddle[i])), 0.0f, 0.0f});
  }
  ctx.Turn(q.head, {-15.0f * settled, 0.0f, 0.0f});
  ctx.Turn(q.tail, {-20.0f * settled, 0.0f, 0.0f});
  Eyes(ctx, q, settled);
  Ears(ctx, q, 30.0f * settled, 0.0f);
}

// The face layer: blinks now and then, ears twitching.
void SheepFace(ClipContext& ctx) {
  const Quadruped q(ctx);
  const float p = ctx.Phase();
  const float v = ctx.Variation();
  const float at = 0.2f + 0.5f * v;
  Eyes(ctx, q, Bump(p, at, 0.035f) + Bump(p, at + 0.06f, 0.035f));
  ctx.Turn(q.earL, {0.0f, 0.0f, 14.0f * Bump(p, 0.85f - 0.3f * v, 0.05f)});
  ctx.Turn(q.earR, {0.0f, 0.0f, -14.0f * Bump(p, 0.1f + 0.3f * v, 0.05f)});
}

// Frightened: eyes squeezed shut, ears pinned back and trembling.
void SheepFaceScared(ClipContext& ctx) {
  const Quadruped q(ctx);
  const float p = ctx.Phase();
  Eyes(ctx, q, 0.85f + 0.1f * Wave(p, 2.0f), 0.15f);
  Ears(ctx, q, 30.0f + 5.0f * Wave(p, 4.0f), 25.0f);
}

PASTURE_REGISTER_CLIP("Sheep/Idle", SheepIdle, .length = 2.4f);
PASTURE_REGISTER_CLIP("Sheep/Graze", SheepGraze, .length = 3.2f);
PASTURE_REGISTER_CLIP("Sheep/LookLeft", SheepLookLeft, .length = 2.6f);
PASTURE_REGISTER_CLIP("Sheep/LookRight", SheepLookRight, .length = 2.6f);
PASTURE_REGISTER_CLIP("Sheep/Baa", SheepBaa, .length = 1.8f);
PASTURE_REGISTER_CLIP("Sheep/Hop", SheepHop, .length = 1.3f);
PASTURE_REGISTER_CLIP("Sheep/Shake", SheepShake, .length = 1.6f);
PASTURE_REGISTER_CLIP("Sheep/Scratch", SheepScratch, .length = 2.2f);
PASTURE_REGISTER_CLIP("Sheep/Doze", SheepDoze, .length = 3.6f);
PASTURE_REGISTER_CLIP("Sheep/Walk", SheepWalk, .length = 1.0f);
PASTURE_REGISTER_CLIP("Sheep/Run", SheepRun, .length = 1.0f);
PASTURE_REGISTER_CLIP("Sheep/Held", SheepHeld, .length = 1.2f);
PASTURE_REGISTER_CLIP("Sheep/Death", SheepDeath, .length = 1.0f, .loop = false);
PASTURE_REGISTER_CLIP("Sheep/Face", SheepFace, .length = 4.0f);
PASTURE_REGISTER_CLIP("Sheep/FaceScared", SheepFaceScared, .length = 0.5f);

// --- dogs ---------------------------------------------------------------------------

// Standing and panting, tail going.
void DogIdle(ClipContext& ctx) {
  const Quadruped q(ctx);
  const float p = ctx.Phase();
  Breathe(ctx, q, p, 6.0f, 0.02f);
  ctx.Turn(q.head, {2.5f * Wave(p, 6.0f), 6.0f * Wave(p, 1.0f, ctx.Variation()), 0.0f});
  ctx.Turn(q.jaw, {12.0f + 6.0f * Wave(p, 6.0f), 0.0f, 0.0f});
  ctx.Turn(q.tail, {25.0f, 25.0f * Wave(p, 3.0f), 0.0f});
  Ears(ctx, q, 4.0f * Wave(p, 6.0f, 0.2f), 0.0f);
}

// Sits down on its haunches for a while, tail sweeping the ground.
void DogSit(ClipContext& ctx) {
  const Quadruped q(ctx);
  const float p = ctx.Phase();
  const float e = Window(p, 0.0f, 0.15f, 0.85f, 1.0f);
  ctx.Turn(q.body, {-22.0f * e, 0.0f, 0.0f});
  ctx.Move(q.body, {0.0f, -0.1f * e, -0.05f * e});
  ctx.Turn(q.legs[2], {-60.0f * e, 0.0f, 0.0f});
  ctx.Turn(q.legs[3], {-60.0f * e, 0.0f, 0.0f});
  ctx.Move(q.legs[2], {0.0f, 0.06f * e, -0.05f * e});
  ctx.Move(q.legs[3], {0.0f, 0.06f * e, -0.05f * e});
  ctx.Turn(q.legs[0], {8.0f * e, 0.0f, 0.0f});
  ctx.Turn(q.legs[1], {8.0f * e, 0.0f, 0.0f});
  ctx.Turn(q.head, {18.0f * e + 2.5f * Wave(p, 8.0f), 10.0f * Wave(p, 1.0f) * e, 0.0f});
  ctx.Turn(q.jaw, {10.0f + 5.0f * Wave(p, 8.0f), 0.0f, 0.0f});
  ctx.Turn(q.tail, {-25.0f * e, 18.0f * Wave(p, 4.0f), 0.0f});
}

// Looks off to one side, head cocked.
void DogLook(ClipContext& ctx, float dir) {
  const Quadruped q(ctx);
  const float p = ctx.Phase();
  const float e = Window(p, 0.05f, 0.22f, 0.7f, 0.9f);
  ctx.Turn(q.head, {-5.0f * e, dir * 50.0f * e, -dir * 12.0f * e});
  ctx.Turn(q.body, {0.0f, dir * 6.0f * e, 0.0f});
  ctx.Turn(q.tail, {25.0f, 20.0f * Wave(p, 4.0f), 0.0f});
  Ears(ctx, q, -6.0f * e, -10.0f * e);
  Breathe(ctx, q, p, 4.0f, 0.015f);
}
void DogLookLeft(ClipContext& ctx) { DogLook(ctx, -1.0f); }
void DogLookRight(ClipContext& ctx) { DogLook(ctx, 1.0f); }

// Nose to the ground, sniffing in quick bursts, tail high.
void DogSniff(ClipContext& ctx) {
  const Quadruped q(ctx);
  const float p = ctx.Phase();
  const float e = Window(p, 0.0f, 0.15f, 0.85f, 1.0f);
  ctx.Turn(q.head, {40.0f * e + 5.0f * Wave(p, 14.0f) * e, 18.0f * Wave(p) * e, 0.0f});
  ctx.Turn(q.body, {8.0f * e, 0.0f, 0.0f});
  ctx.Move(q.body, {0.0f, -0.02f * e, 0.0f});
  ctx.Turn(q.tail, {30.0f * e, 30.0f * Wave(p, 5.0f), 0.0f});
  Ears(ctx, q, 10.0f * e, 0.0f);
}

// The classic puzzled head tilt, one way then the other.
void DogHeadTilt(ClipContext& ctx) {
  const Quadruped q(ctx);
  const float p = ctx.Phase();
  const float tilt = 26.0f * Window(p, 0.1f, 0.22f, 0.42f, 0.52f) - 26.0f * Window(p, 0.55f, 0.67f, 0.82f, 0.94f);
  ctx.Turn(q.head, {-6.0f * std::abs(tilt) / 26.0f, 0.0f, tilt});
  ctx.Turn(q.tail, {25.0f, 22.0f * Wave(p, 4.0f), 0.0f});
  Ears(ctx, q, 0.3f * tilt, -12.0f * std::abs(tilt) / 26.0f);
  Breathe(ctx, q, p, 4.0f, 0.015f);
}

// Scratches behind the ear with a hind leg, eyes half shut with bliss.
void DogScratch(ClipContext& ctx) {
  const Quadruped q(ctx);
  const float p = ctx.Phase();
  const float e = Window(p, 0.05f, 0.2f, 0.75f, 0.92f);
  const float scratch = Wave(p, 14.0f) * Window(p, 0.2f, 0.25f, 0.7f, 0.75f);
  ctx.Turn(q.body, {-10.0f * e, 0.0f, -8.0f * e});
  ctx.Move(q.body, {0.0f, -0.05f * e, 0.0f});
  ctx.Turn(q.legs[3], {-55.0f * e + 20.0f * scratch, 0.0f, -12.0f * e});
  ctx.Move(q.legs[3], {0.0f, 0.12f * e, 0.0f});
  ctx.Turn(q.head, {10.0f * e, 35.0f * e, 20.0f * e + 4.0f * scratch});
  Eyes(ctx, q, 0.6f * e);
  ctx.Turn(q.tail, {-10.0f * e, 10.0f * scratch, 0.0f});
}

// Play bow: front down, rear up, tail wagging hard.
void DogPlayBow(ClipContext& ctx) {
  const Quadruped q(ctx);
  const float p = ctx.Phase();
  const float e = Window(p, 0.05f, 0.2f, 0.75f, 0.92f);
  ctx.Turn(q.body, {24.0f * e, 0.0f, 0.0f});
  ctx.Move(q.body, {0.0f, -0.06f * e + 0.015f * Wave(p, 6.0f) * e, 0.0f});
  ctx.Turn(q.legs[0], {-50.0f * e, 0.0f, 0.0f});
  ctx.Turn(q.legs[1], {-50.0f * e, 0.0f, 0.0f});
  ctx.Move(q.legs[0], {0.0f, 0.04f * e, 0.0f});
  ctx.Move(q.legs[1], {0.0f, 0.04f * e, 0.0f});
  ctx.Turn(q.head, {-26.0f * e, 0.0f, 6.0f * Wave(p, 3.0f) * e});
  ctx.Turn(q.jaw, {18.0f * e, 0.0f, 0.0f});
  ctx.Turn(q.tail, {30.0f + 15.0f * e, 40.0f * Wave(p, 8.0f), 0.0f});
  Ears(ctx, q, 12.0f * e, 0.0f);
}

// Shakes itself dry, ears flapping.
void DogShake(ClipContext& ctx) {
  const Quadruped q(ctx);
  const float p = ctx.Phase();
  const float e = Window(p, 0.1f, 0.2f, 0.7f, 0.8f);
  ctx.Turn(q.body, {0.0f, 0.0f, 16.0f * Wave(p, 10.0f) * e});
  ctx.Turn(q.head, {4.0f * e, 0.0f, -24.0f * Wave(p, 10.0f, 0.15f) * e});
  ctx.Turn(q.tail, {10.0f, 35.0f * Wave(p, 10.0f, 0.3f) * e, 0.0f});
  Ears(ctx, q, 40.0f * Wave(p, 10.0f, 0.2f) * e, 0.0f);
  Eyes(ctx, q, e);
}

void DogWalk(ClipContext& ctx) {
  Gait g;
  g.stride = 24.0f;
  g.lift = 0.06f;
  g.bob = 0.025f;
  g.headNod = 4.0f;
  g.tailLift = 20.0f;
  g.tailWag = 22.0f;
  PoseGait(ctx, Quadruped(ctx), g, ctx.Phase());
}

// A stretched-out gallop, ears streaming back.
void DogRun(ClipContext& ctx) {
  Gait g;
  g.stride = 40.0f;
  g.lift = 0.12f;
  Gallop(g, 0.1f);
  g.bob = 0.06f;
  g.pitch = 7.0f;
  g.roll = 1.0f;
  g.headNod = 6.0f;
  g.tailLift = 5.0f;
  g.tailWag = 8.0f;
  g.earBack = 25.0f;
  g.earBounce = 10.0f;
  const Quadruped q(ctx);
  PoseGait(ctx, q, g, ctx.Phase());
  ctx.Turn(q.jaw, {15.0f, 0.0f, 0.0f});
}

// One "woof" per cycle: head thrust up and forward, body recoiling, jaw wide.
void DogBark(ClipContext& ctx) {
  const Quadruped q(ctx);
  const float p = ctx.Phase();
  const float w = Bump(p, 0.05f, 0.4f);
  ctx.Turn(q.head, {-18.0f * w, 0.0f, 0.0f});
  ctx.Move(q.head, {0.0f, 0.02f * w, 0.06f * w});
  ctx.Turn(q.jaw, {32.0f * w, 0.0f, 0.0f});
  ctx.Move(q.body, {0.0f, 0.01f * w, -0.04f * w});
  ctx.Turn(q.body, {-4.0f * w, 0.0f, 0.0f});
  ctx.Turn(q.legs[0], {-10.0f, 0.0f, 0.0f});
  ctx.Turn(q.legs[1], {-10.0f, 0.0f, 0.0f});
  ctx.Turn(q.legs[2], {6.0f, 0.0f, 0.0f});
  ctx.Turn(q.legs[3], {6.0f, 0.0f, 0.0f});
  ctx.Turn(q.tail, {35.0f, 12.0f * Wave(p, 2.0f), 0.0f});
  Ears(ctx, q, -5.0f * w, -18.0f * w);
}

// Picked by the player: a joyful hop towards the camera, tail a blur.
void DogCalled(ClipContext& ctx) {
  const Quadruped q(ctx);
  const float p = ctx.Phase();
  const float air = Bump(p, 0.1f, 0.6f);
  const float squash = Bump(p, 0.0f, 0.12f) + Bump(p, 0.68f, 0.3f);
  const Vec3 up{0.0f, 0.15f * air, 0.0f};
  ctx.Move(q.body, up);
  ctx.Stretch(q.body, {1.0f + 0.08f * squash, 1.0f - 0.1f * squash + 0.05f * air, 1.0f});
  for (int i = 0; i < 4; ++i) {
    ctx.Move(q.legs[i], up);
    ctx.Turn(q.legs[i], {(i < 2 ? -20.0f : 20.0f) * air, 0.0f, 0.0f});
  }
  ctx.Turn(q.head, {-15.0f, 0.0f, 8.0f * Wave(p)});
  ctx.Turn(q.jaw, {20.0f * air, 0.0f, 0.0f});
  ctx.Turn(q.tail, {35.0f, 40.0f * Wave(p, 2.0f), 0.0f});
  Ears(ctx, q, 20.0f * air, 0.0f);
}

PASTURE_REGISTER_CLIP("Dog/Idle", DogIdle, .length = 2.0f);
PASTURE_REGISTER_CLIP("Dog/Sit", DogSit, .length = 4.0f);
PASTURE_REGISTER_CLIP("Dog/LookLeft", DogLookLeft, .length = 2.4f);
PASTURE_REGISTER_CLIP("Dog/LookRight", DogLookRight, .length = 2.4f);
PASTURE_REGISTER_CLIP("Dog/Sniff", DogSniff, .length = 2.6f);
PASTURE_REGISTER_CLIP("Dog/HeadTilt", DogHeadTilt, .length = 2.2f);
PASTURE_REGISTER_CLIP("Dog/Scratch", DogScratch, .length = 2.2f);
PASTURE_REGISTER_CLIP("Dog/PlayBow", DogPlayBow, .length = 2.4f);
PASTURE_REGISTER_CLIP("Dog/Shake", DogShake, .length = 1.6f);
PASTURE_REGISTER_CLIP("Dog/Walk", DogWalk, .length = 1.2f);
PASTURE_REGISTER_CLIP("Dog/Run", DogRun, .length = 1.0f);
PASTURE_REGISTER_CLIP("Dog/Bark", DogBark, .length = 0.75f);
PASTURE_REGISTER_CLIP("Dog/Called", DogCalled, .length = 0.5f);

// --- enemies ------------------------------------------------------------------------

// Waiting: heavy breaths, head low and slowly scanning, tail swishing.
void EnemyWait(ClipContext& ctx) {
  const Quadruped q(ctx);
  const float p = ctx.Phase();
  Breathe(ctx, q, p, 1.0f, 0.03f);
  ctx.Turn(q.head, {8.0f, 12.0f * Wave(p, 1.0f, ctx.Variation()), 0.0f});
  ctx.Turn(q.tail, {-15.0f, 12.0f * Wave(p, 1.0f, 0.3f), 0.0f});
}

// Looks left and right, ears pricked.
void EnemyLook(ClipContext& ctx) {
  const Quadruped q(ctx);
  const float p = ctx.Phase();
  const float e = Window(p, 0.0f, 0.1f, 0.9f, 1.0f);
  ctx.Turn(q.head, {-5.0f * e, 45.0f * Wave(p) * e, 0.0f});
  ctx.Turn(q.body, {0.0f, 8.0f * Wave(p) * e, 0.0f});
  Ears(ctx, q, 0.0f, -10.0f * e);
  ctx.Turn(q.tail, {-10.0f, 8.0f * Wave(p, 2.0f), 0.0f});
  Breathe(ctx, q, p, 2.0f, 0.02f);
}

// Crouches low, ready to stalk.
void EnemyCrouch(ClipContext& ctx) {
  const Quadruped q(ctx);
  const float p = ctx.Phase();
  const float e = Window(p, 0.0f, 0.2f, 0.8f, 1.0f);
  ctx.Move(q.body, {0.0f, -0.05f * e, -0.02f * e});
  ctx.Turn(q.body, {6.0f * e, 0.0f, 0.0f});
  ctx.Turn(q.legs[0], {-12.0f * e, 0.0f, 0.0f});
  ctx.Turn(q.legs[1], {-12.0f * e, 0.0f, 0.0f});
  ctx.Turn(q.legs[2], {12.0f * e, 0.0f, 0.0f});
  ctx.Turn(q.legs[3], {12.0f * e, 0.0f, 0.0f});
  ctx.Turn(q.head, {18.0f * e, 4.0f * Wave(p, 2.0f) * e, 0.0f});
  ctx.Turn(q.tail, {-20.0f * e, 4.0f * Wave(p, 3.0f), 0.0f});
  Ears(ctx, q, 0.0f, 15.0f * e);
}

// Growls: head low, lips back, a tremble through the shoulders.
void EnemyGrowl(ClipContext& ctx) {
  const Quadruped q(ctx);
  const float p = ctx.Phase();
  const float e = Window(p, 0.05f, 0.2f, 0.75f, 0.95f);
  const float tremble = Wave(p, 20.0f) * e;
  ctx.Turn(q.head, {20.0f * e + 2.0f * tremble, 4.0f * Wave(p, 10.0f) * e, 0.0f});
  ctx.Turn(q.jaw, {15.0f * e + 3.0f * tremble, 0.0f, 0.0f});
  ctx.Turn(q.body, {5.0f * e, 0.0f, 1.0f * tremble});
  ctx.Move(q.body, {0.0f, -0.02f * e, -0.03f * e});
  ctx.Turn(q.tail, {-20.0f * e, 0.0f, 0.0f});
  Ears(ctx, q, 0.0f, 30.0f * e);
}

// Lifts its nose and sniffs the air.
void EnemySniff(ClipContext& ctx) {
  const Quadruped q(ctx);
  const float p = ctx.Phase();
  const float e = Window(p, 0.05f, 0.25f, 0.75f, 0.95f);
  ctx.Turn(q.head, {-20.0f * e + 4.0f * Wave(p, 12.0f) * e, 10.0f * Wave(p) * e, 0.0f});
  ctx.Turn(q.body, {-3.0f * e, 0.0f, 0.0f});
  Ears(ctx, q, 0.0f, -8.0f * e);
  ctx.Turn(q.tail, {-10.0f, 6.0f * Wave(p, 2.0f), 0.0f});
}

// Chasing: a low, slinking walk.
void EnemyWalk(ClipContext& ctx) {
  Gait g;
  g.stride = 22.0f;
  g.lift = 0.05f;
  g.bob = 0.02f;
  g.crouch = 0.03f;
  g.lean = 4.0f;
  g.headPitch = 12.0f;
  g.headNod = 3.0f;
  g.tailLift = -10.0f;
  g.tailWag = 8.0f;
  g.earBack = 5.0f;
  g.earBounce = 3.0f;
  PoseGait(ctx, Quadruped(ctx), g, ctx.Phase());
}

// Backing off from a dog, snarling (the enemy code mirrors the model so that
// it faces the dog; the stride runs backwards).
void EnemyStepback(ClipContext& ctx) {
  Gait g;
  g.stride = 16.0f;
  g.lift = 0.04f;
  g.bob = 0.015f;
  g.crouch = 0.04f;
  g.lean = 6.0f;
  g.headPitch = 18.0f;
  g.headNod = 2.0f;
  g.tailLift = -30.0f;
  g.tailWag = 4.0f;
  g.earBack = 30.0f;
  g.earBounce = 2.0f;
  g.reverse = true;
  const Quadruped q(ctx);
  PoseGait(ctx, q, g, ctx.Phase());
  ctx.Turn(q.jaw, {14.0f + 3.0f * Wave(ctx.Phase(), 4.0f), 0.0f, 0.0f});
}

void EnemyRun(ClipContext& ctx) {
  Gait g;
  g.stride = 42.0f;
  g.lift = 0.12f;
  Gallop(g, 0.1f);
  g.bob = 0.07f;
  g.pitch = 8.0f;
  g.roll = 1.0f;
  g.headPitch = 5.0f;
  g.headNod = 5.0f;
  g.tailLift = 10.0f;
  g.tailWag = 6.0f;
  g.earBack = 15.0f;
  g.earBounce = 8.0f;
  PoseGait(ctx, Quadruped(ctx), g, ctx.Phase());
}

// Running away: the same gallop with the tail tucked and ears flat.
void EnemyFlee(ClipContext& ctx) {
  Gait g;
  g.stride = 40.0f;
  g.lift = 0.12f;
  Gallop(g, 0.1f);
  g.bob = 0.06f;
  g.pitch = 7.0f;
  g.lean = 3.0f;
  g.headPitch = 14.0f;
  g.headNod = 4.0f;
  g.tailLift = -45.0f;
  g.tailWag = 4.0f;
  g.earBack = 40.0f;
  g.earBounce = 4.0f;
  PoseGait(ctx, Quadruped(ctx), g, ctx.Phase());
}

// The lunge: a crouch, a snap forward with jaws open, and back onto its feet
// (the enemy itself stays where it is; the catch happens at the end).
void EnemyLunge(ClipContext& ctx) {
  const Quadruped q(ctx);
  const float p = ctx.Phase();
  const float crouch = Window(p, 0.0f, 0.3f, 0.35f, 0.5f);
  const float spring = Window(p, 0.35f, 0.6f, 0.75f, 1.0f);
  const float air = Bump(p, 0.35f, 0.4f);
  const float reach = Window(p, 0.35f, 0.55f, 0.7f, 1.0f);
  ctx.Move(q.body, {0.0f, -0.08f * crouch + 0.12f * air, -0.08f * crouch + 0.3f * spring});
  ctx.Turn(q.body, {6.0f * crouch - 10.0f * air, 0.0f, 0.0f});
  for (int i = 0; i < 2; ++i) {
    ctx.Turn(q.legs[i], {-55.0f * reach + 10.0f * crouch, 0.0f, 0.0f});
    ctx.Move(q.legs[i], {0.0f, 0.1f * air, 0.3f * spring});
  }
  for (int i = 2; i < 4; ++i) {
    ctx.Turn(q.legs[i], {40.0f * air + 15.0f * crouch, 0.0f, 0.0f});
    ctx.Move(q.legs[i], {0.0f, 0.05f * air, 0.25f * spring});
  }
  ctx.Turn(q.head, {-8.0f * air + 10.0f * crouch, 0.0f, 0.0f});
  ctx.Turn(q.jaw, {35.0f * reach, 0.0f, 0.0f});
  ctx.Turn(q.tail, {15.0f * air - 10.0f * crouch, 0.0f, 0.0f});
  Ears(ctx, q, 0.0f, 25.0f * (crouch + air));
}

// Holding its prey: shaking it side to side, braced on its front legs.
void EnemyHold(ClipContext& ctx) {
  const Quadruped q(ctx);
  const float p = ctx.Phase();
  ctx.Turn(q.head, {-10.0f, 20.0f * Wave(p, 2.0f), 10.0f * Wave(p, 2.0f, 0.25f)});
  ctx.Turn(q.jaw, {8.0f, 0.0f, 0.0f});
  ctx.Move(q.body, {0.0f, 0.0f, -0.03f});
  ctx.Turn(q.body, {0.0f, -5.0f * Wave(p, 2.0f), 2.0f * Wave(p, 2.0f, 0.25f)});
  ctx.Turn(q.legs[0], {-12.0f, 0.0f, 0.0f});
  ctx.Turn(q.legs[1], {-12.0f, 0.0f, 0.0f});
  ctx.Turn(q.tail, {10.0f, 18.0f * Wave(p, 4.0f), 0.0f});
  Ears(ctx, q, 0.0f, 10.0f);
}

// Eating: one big chomp per cycle.
void EnemyEat(ClipContext& ctx) {
  const Quadruped q(ctx);
  const float p = ctx.Phase();
  ctx.Turn(q.head, {18.0f + 15.0f * Wave(p, 1.0f, -0.25f), 0.0f, 0.0f});
  ctx.Turn(q.jaw, {28.0f * std::max(0.0f, Wave(p)), 0.0f, 0.0f});
  ctx.Turn(q.body, {6.0f, 0.0f, 0.0f});
  ctx.Move(q.body, {0.0f, -0.02f, 0.0f});
  ctx.Turn(q.tail, {0.0f, 15.0f * Wave(p, 2.0f), 0.0f});
}

PASTURE_REGISTER_CLIP("Enemy/Wait", EnemyWait, .length = 2.6f);
PASTURE_REGISTER_CLIP("Enemy/Look", EnemyLook, .length = 3.0f);
PASTURE_REGISTER_CLIP("Enemy/Crouch", EnemyCrouch, .length = 3.0f);
PASTURE_REGISTER_CLIP("Enemy/Growl", EnemyGrowl, .length = 2.0f);
PASTURE_REGISTER_CLIP("Enemy/Sniff", EnemySniff, .length = 2.4f);
PASTURE_REGISTER_CLIP("Enemy/Walk", EnemyWalk, .length = 1.2f);
PASTURE_REGISTER_CLIP("Enemy/Stepback", EnemyStepback, .length = 1.0f);
PASTURE_REGISTER_CLIP("Enemy/Run", EnemyRun, .length = 1.0f);
PASTURE_REGISTER_CLIP("Enemy/Flee", EnemyFlee, .length = 1.0f);
PASTURE_REGISTER_CLIP("Enemy/Lunge", EnemyLunge, .length = 1.0f, .loop = false);
PASTURE_REGISTER_CLIP("Enemy/Hold", EnemyHold, .length = 0.8f);
PASTURE_REGISTER_CLIP("Enemy/Eat", EnemyEat, .length = 0.4f);

}  // namespace
}  // namespace pasture::clips
