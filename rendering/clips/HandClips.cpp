// The troll's hand: hovering raised ("Pose"), winding up, slamming down onto
// the target (the slam ends exactly at contact, where the troll code sets off
// the blast), and the squash and withdrawal back to the raised pose. The rest
// pose of "Hand" is the palm lying on the ground at the target.
#include "rendering/clips/ClipKit.h"

namespace pasture::clips {
namespace {

using namespace kit;

/// How high the raised hand hovers above its resting place, and how far back:
/// low enough that the stage camera, high behind the shepherd, keeps the
/// raised hand and its wind-up in the picture above the warned spot.
constexpr float kRaise = 6.0f;
constexpr float kRaiseBack = -1.0f;
constexpr float kRaiseTilt = -25.0f;  // palm tipped up at the front
constexpr float kRelaxedCurl = 12.0f;
/// Extra height and curl of the wind-up.
constexpr float kWindUp = 1.5f;
constexpr float kWindUpTilt = -42.0f;
constexpr float kWindUpCurl = 55.0f;

struct HandParts {
  explicit HandParts(ClipContext& ctx)
      : hand(ctx.Part(parts::kHand)),
        thumb(ctx.Part(parts::kThumb)),
        fingers{ctx.Part(parts::kFinger1), ctx.Part(parts::kFinger2), ctx.Part(parts::kFinger3)} {}
  PartId hand, thumb;
  PartId fingers[3];
};

// Fingers curled by `curl` degrees (negative bends them up) and spread
// `spread` degrees apart.
void Fingers(ClipContext& ctx, const HandParts& h, float curl, float spread) {
  for (int i = 0; i < 3; ++i) ctx.Turn(h.fingers[i], {curl, static_cast<float>(i - 1) * spread, 0.0f});
  ctx.Turn(h.thumb, {0.8f * curl, -1.5f * spread, 0.0f});
}

// Raised and hovering, fingers twitching: the rest pose between strikes.
void HandPose(ClipContext& ctx) {
  const HandParts h(ctx);
  const float t = ctx.StateTime();
  const float hover = 0.25f * std::sin(kTau * 0.5f * t);
  ctx.Move(h.hand, {0.2f * std::sin(kTau * 0.3f * t), kRaise + hover, kRaiseBack});
  ctx.Turn(h.hand, {kRaiseTilt + 2.0f * std::sin(kTau * 0.4f * t), 0.0f, 0.0f});
  Fingers(ctx, h, kRelaxedCurl + 4.0f * std::sin(kTau * 0.7f * t), 4.0f);
}

// "enemy_hand_attack_01": rises higher, tips back and clenches, trembling at
// the top before the blow.
void HandWindUp(ClipContext& ctx) {
  const HandParts h(ctx);
  const float p = ctx.Phase();
  const float up = EaseOutBack(p / 0.8f);
  const float tremble = 0.06f * Wave(p, 14.0f) * Window(p, 0.6f, 0.75f, 1.0f, 1.01f);
  ctx.Move(h.hand, {tremble, kRaise + kWindUp * up, kRaiseBack - 0.5f * up});
  ctx.Turn(h.hand, {Lerp(kRaiseTilt, kWindUpTilt, Smooth(p / 0.8f)), 0.0f, 3.0f * tremble / 0.06f});
  Fingers(ctx, h, Lerp(kRelaxedCurl, kWindUpCurl, Smooth(p / 0.7f)), 4.0f * (1.0f - p));
}

// "enemy_hand_attack_02": the slam, accelerating down and opening flat; at its
// end the palm lies on the ground (the rest pose).
void HandSlam(ClipContext& ctx) {
  const HandParts h(ctx);
  const float p = ctx.Phase();
  const float fall = p * p * p;
  ctx.Move(h.hand, {0.0f, (kRaise + kWindUp) * (1.0f - fall), (kRaiseBack - 0.5f) * (1.0f - fall)});
  ctx.Turn(h.hand, {kWindUpTilt * (1.0f - Smooth(p)), 0.0f, 0.0f});
  ctx.Stretch(h.hand, {1.0f, 1.0f + 0.1f * Bump(p, 0.3f, 0.7f), 1.0f + 0.08f * Bump(p, 0.3f, 0.7f)});
  Fingers(ctx, h, kWindUpCurl * (1.0f - Smooth(p / 0.8f)), 0.0f);
}

// "enemy_hand_retreat": the impact squash with fingers splayed, then the hand
// lifts back to the raised pose, ending exactly where "Pose" begins.
void HandWithdraw(ClipContext& ctx) {
  const HandParts h(ctx);
  const float p = ctx.Phase();
  const float squash = Bump(p, 0.0f, 0.3f);
  const float rise = Smooth((p - 0.25f) / 0.75f);
  ctx.Move(h.hand, {0.0f, kRaise * rise + 0.2f * Bump(p, 0.15f, 0.2f), kRaiseBack * rise});
  ctx.Stretch(h.hand, {1.0f + 0.14f * squash, 1.0f - 0.3f * squash, 1.0f + 0.1f * squash});
  ctx.Turn(h.hand, {kRaiseTilt * rise, 0.0f, 0.0f});
  Fingers(ctx, h, Lerp(-15.0f * squash, kRelaxedCurl, rise), 14.0f * squash + 4.0f * rise);
}

PASTURE_REGISTER_CLIP("TrollHand/Pose", HandPose, .length = 0.3f, .loop = false);
PASTURE_REGISTER_CLIP("TrollHand/WindUp", HandWindUp, .length = 0.8f, .loop = false);
PASTURE_REGISTER_CLIP("TrollHand/Slam", HandSlam, .length = 0.25f, .loop = false);
PASTURE_REGISTER_CLIP("TrollHand/Withdraw", HandWithdraw, .length = 1.0f, .loop = false);

}  // namespace
}  // namespace pasture::clips
