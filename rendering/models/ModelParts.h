// The part names and pivots that actor models are built with, so that the
// procedural clips of rendering/clips/, which the default controllers
// (assets/animation/) play, find and move them. A model builder names its objects after these and places each
// pivot (the object's origin) where the part turns.
//
// Frames: every part's axes follow the actor's at rest: +z forward (the nose),
// +y up, +x to the actor's right. A clip turns a part about its pivot relative to
// its rest rotation: +x pitches the front of the part down (a leg hanging from
// its pivot swings backwards, a head nods down), +y turns it to the right, +z
// rolls its top to the left. Sizes are the builder's; the clips' amplitudes
// suit a sheep about 1 unit long, a dog and an enemy about 1.2, a shepherd about
// 1.8 tall, and the troll's hand about 6 across.
//
// Parts the clips look for and do not find are left out of the motion, so the
// optional ones (marked below) may be missing. An Animator looks for its parts,
// and takes their poses as rest poses, when it first poses them (at its first
// LateUpdate): build the model in Awake or Start, and call Animator::Rebind
// after building it again.
//
// Quadrupeds: sheep, dogs, enemies.
//   <actor object, carrying the Animator>
//     <model root>                 any name; holds the parts below
//       Body                       pivot at the body's centre
//         Head                     pivot at the neck joint
//           EarL, EarR             (optional) pivot at the ear's base
//           EyeL, EyeR             (optional) pivot at the eye's centre; blinks scale y
//           Jaw                    (optional) pivot at the hinge; +x opens it
//           Mouth                  (enemies) the holding point a seized sheep hangs
//                                  from; not animated itself
//         Tail                     pivot at the tail's base
//       LegFL, LegFR, LegBL, LegBR pivot at the shoulder / hip, the leg hanging
//                                  down from it; front-left, front-right,
//                                  back-left, back-right
//   The legs are not under Body, so that the body bobs while the feet stay down.
//
// The shepherd:
//   <actor object, carrying the Animator>
//     <model root>
//       Body                       torso, pivot at the hips
//         Head                     pivot at the neck
//         ArmL, ArmR               pivot at the shoulder, the arm hanging down
//           Crook                  (under ArmR) pivot in the hand
//       LegL, LegR                 pivot at the hip, the leg hanging down
//
// The troll's hand (palm down, fingers pointing +z, resting on the ground):
//   <hand object, carrying the Animator; its parent is moved onto each target>
//     Hand                         palm, pivot at the wrist end of the palm
//       Thumb                      pivot at its base; +x curls it under the palm
//       Finger1, Finger2, Finger3  pivot at the knuckle; +x curls the finger down
#pragma once

namespace pasture::parts {

inline constexpr const char* kBody = "Body";
inline constexpr const char* kHead = "Head";
inline constexpr const char* kTail = "Tail";
inline constexpr const char* kEarL = "EarL";
inline constexpr const char* kEarR = "EarR";
inline constexpr const char* kEyeL = "EyeL";
inline constexpr const char* kEyeR = "EyeR";
inline constexpr const char* kJaw = "Jaw";
inline constexpr const char* kMouth = "Mouth";
inline constexpr const char* kLegFL = "LegFL";
inline constexpr const char* kLegFR = "LegFR";
inline constexpr const char* kLegBL = "LegBL";
inline constexpr const char* kLegBR = "LegBR";

inline constexpr const char* kArmL = "ArmL";
inline constexpr const char* kArmR = "ArmR";
inline constexpr const char* kCrook = "Crook";
inline constexpr const char* kLegL = "LegL";
inline constexpr const char* kLegR = "LegR";

inline constexpr const char* kHand = "Hand";
inline constexpr const char* kThumb = "Thumb";
inline constexpr const char* kFinger1 = "Finger1";
inline constexpr const char* kFinger2 = "Finger2";
inline constexpr const char* kFinger3 = "Finger3";

}  // namespace pasture::parts
