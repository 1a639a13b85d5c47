// Particle effects: effect definitions, the play state that game code drives,
// the simulation and the drawing.
//
// A ParticleSystem component plays the effect named by its `effect` field,
// defined in assets/effects/NAME.json:
//
//   {
//     "about": "Dust kicked up behind a running dog",
//     "duration": 6, "loop": false, "startDelay": 0,
//     "emitters": [{
//       "maxParticles": 12,                        // the pool, made once
//       "rate": 0,                                 // particles per second
//       "bursts": [{"time": 0, "count": [2, 3], "cycles": 1, "interval": 0}],
//       "lifetime": [3.5, 5],                      // a number, or [min, max]
//       "startSpeed": [0.1, 0.4], "startSize": [1.2, 1.8], "aspect": 1,
//       "startRotation": [0, 360], "rotationSpeed": [-20, 20],
//       "startColor": ["#f1e6cf", "#d9c7a3"],     // a colour, or two to pick between
//       "shape": {"type": "hemisphere", "radius": 0.3, "thickness": 1},
//       "gravity": -0.05, "drag": 0.4,
//       "sizeOverLifetime": [[0, 0.4], [0.3, 1], [1, 1.3]],
//       "colorOverLifetime": [[0, "#ffffff"], [1, "#e8dcc4"]],
//       "alphaOverLifetime": [[0, 0.9], [0.6, 0.7], [1, 0]],
//       "space": "world", "render": "billboard", "blend": "alpha",
//       "sprite": "puff", "sort": "distance", "depthPull": 0
//     }]
//   }
//
// Time is effect time: the frame's duration times simulationSpeed. Units are
// the effect's own at object scale 1; the object's scale (its parents'
// included) scales the shape, speeds, gravity and sizes, so one definition
// serves at scale 0.5 and at 6.5, and a flat ring under a (k, 1, k) scale is
// k times as wide. Simulation spaces:
//   local  - particles move with the object (rings under a dog or a marker);
//   world  - emitted where the object is, then left behind (dust, splashes);
//   screen - the object's local units mapped to screen pixels (a tap ripple
//            under the user interface), drawn over every camera's picture.
// Render modes: "billboard" faces the camera; "stretched" lies along the
// velocity (length = size x aspect x lengthScale + speed x speedScale);
// "horizontal" lies flat in the simulation space's x-z plane. Sprites are
// drawn at start-up: "dot" (soft), "disc" (flat, soft rim), "ring", "puff",
// "spark", "star". Sort: "oldestFirst" (newest on top), "youngestFirst",
// "distance" (farthest first for each camera).
//
// Play state: an effect is playing, paused or stopped. Stopping ends
// emission and lets live particles run out unless it clears them; a one-shot
// effect stops by itself after its duration. Pausing freezes particles in
// place. The calls reach child effects too unless told otherwise. Headless
// runs (no GPU) simulate exactly the same way; only the drawing is skipped by
// the null renderer.
#pragma once

#include "common/Mat4.h"
#include "common/Rgba.h"
#include "common/Vec.h"
#include "platform/scene/Component.h"
#include "platform/scene/Random.h"
#include "platform/render/Render.h"

#include <array>
#include "platform/files/Limits.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pasture {

namespace particles {

/// Keys a curve or a gradient may hold.
inline constexpr int kMaxKeys = 8;
/// Particles one emitter may hold.
inline constexpr int kMaxParticlesPerEmitter = limits::kMaxParticlesPerEmitter;
/// Emitters one effect may hold.
inline constexpr int kMaxEmitters = limits::kMaxEmitters;

struct FloatRange {
  float min = 0.0f;
  float max = 0.0f;
};

/// Piecewise linear over a particle's life (0 at birth, 1 at death); no keys
/// means a constant 1.
struct Curve {
  std::array<Vec2, kMaxKeys> keys{};  ///< (time, value), times ascending
  int count = 0;
  float Evaluate(float t) const;
};

/// Colour keys times alpha keys over a particle's life; each part without
/// keys is white or opaque.
struct Gradient {
  std::array<float, kMaxKeys> colorTimes{};
  std::array<Vec3, kMaxKeys> colors{};
  int colorCount = 0;
  Curve alpha;
  Rgba Evaluate(float t) const;
};

struct Burst {
  float time = 0.0f;  ///< seconds into the cycle
  int minCount = 1;
  int maxCount = 1;   ///< inclusive
  int cycles = 1;     ///< times it fires per cycle
  float interval = 0.0f;  ///< seconds between those times
};

enum class ShapeType : std::int32_t { Point, Sphere, Hemisphere, Circle, Ring, Edge, Cone, Box };
enum class Space : std::int32_t { Local, World, Screen };
enum class RenderMode : std::int32_t { Billboard, Stretched, Horizontal };
enum class Blend : std::int32_t { Alpha, Additive };
enum class Sprite : std::int32_t { Dot, Disc, Ring, Puff, Spark, Star };
enum class Sort : std::int32_t { OldestFirst, YoungestFirst, Distance };

/// Where particles are born and which way they first fly. Directions point
/// away from the centre (sphere, hemisphere: upper half, circle and ring in
/// the x-z plane), up the cone (+y, spread by `angle`), or +y (edge along x,
/// box).
struct Shape {
  ShapeType type = ShapeType::Point;
  float radius = 1.0f;       ///< sphere, hemisphere, circle, cone base; half the edge's length
  float thickness = 1.0f;    ///< 0: only the rim or surface, 1: the whole inside
  float angle = 25.0f;       ///< cone's opening, degrees from its axis
  float arc = 360.0f;        ///< circle, ring and cone: degrees of the turn used
  Vec3 size{1.0f};           ///< box
  Vec3 position{0.0f};       ///< offset of the whole shape
  Vec3 rotation{0.0f};       ///< Euler degrees of the whole shape
  float randomDirection = 0.0f;  ///< 0: the shape's direction, 1: any direction
};

struct Emitter {
  std::string name;
  int maxParticles = 32;
  float rate = 0.0f;  ///< per second while emitting
  std::vector<Burst> bursts;
  FloatRange lifetime{1.0f, 1.0f};
  FloatRange startSpeed{1.0f, 1.0f};
  FloatRange startSize{1.0f, 1.0f};
  float aspect = 1.0f;  ///< height / width of the quad
  FloatRange startRotation{0.0f, 0.0f};  ///< degrees
  FloatRange rotationSpeed{0.0f, 0.0f};  ///< degrees per second
  Rgba startColorA{1, 1, 1, 1};
  Rgba startColorB{1, 1, 1, 1};
  Shape shape;
  float gravity = 0.0f;  ///< acceleration along -y, units / s^2 (negative lifts)
  float drag = 0.0f;     ///< velocity lost per second, as a rate (v' = -drag v)
  Curve sizeOverLifetime;
  Gradient colorOverLifetime;
  Space space = Space::Local;
  RenderMode render = RenderMode::Billboard;
  float lengthScale = 1.0f;  ///< stretched only
  float speedScale = 0.0f;   ///< stretched only, seconds
  Blend blend = Blend::Alpha;
  Sprite sprite = Sprite::Dot;
  Sort sort = Sort::OldestFirst;
  int queue = 3000;          ///< render queue (transparent: above 2500)
  /// World units the quads are drawn nearer the camera for the depth test
  /// only (they keep their place on the screen), so flat rings on uneven
  /// ground are not cut by its bumps. 0 .. 10.
  float depthPull = 0.0f;
  int overlayOrder = 1000;   ///< screen space only: above the interface's canvases
};

struct Effect {
  std::string name;
  float duration = 1.0f;  ///< seconds of one cycle, 0.01 .. 3600
  bool loop = false;
  float startDelay = 0.0f;  ///< seconds after Play before the first cycle
  std::vector<Emitter> emitters;
  int TotalParticles() const;
};

/// Reads effect JSON (the format in the header comment); false with the
/// reason (field and what was expected) when it is broken.
bool ParseEffect(std::string_view text, Effect& out, std::string* error);
/// The definition in assets/effects/NAME.json, read on first use and shared;
/// null (the reason logged once per name) when missing or broken.
std::shared_ptr<const Effect> LoadEffect(std::string_view name);
/// Forgets every loaded definition (tests; systems keep theirs).
void ClearEffectCache();

/// The picture of a sprite, drawn once on first use (white, shape in alpha).
std::shared_ptr<Texture2D> SpriteTexture(Sprite sprite);

/// Maps a screen-space effect's local units to screen pixels (origin at the
/// bottom-left); false draws nothing this frame. The user interface installs
/// one that knows its canvases; without one an object's world x and y are
/// pixels.
using ScreenPlacement = bool (*)(const Object& object, Mat4& localToPixels);
void SetScreenPlacement(ScreenPlacement placement);
ScreenPlacement GetScreenPlacement();

/// One live particle, in its emitter's simulation space.
struct Particle {
  Vec3 position{0.0f};
  Vec3 velocity{0.0f};
  float age = 0.0f;
  float lifetime = 1.0f;
  float size = 1.0f;
  float rotation = 0.0f;       ///< degrees
  float rotationSpeed = 0.0f;  ///< degrees per second
  float scale = 1.0f;          ///< world space: the object's scale at birth
  Rgba color{1, 1, 1, 1};
};

}  // namespace particles

class ParticleSystem : public Component, public DrawSubmitter {
  PASTURE_COMPONENT(ParticleSystem)
 public:
  PASTURE_PROFILE_FAMILY("particles")
  /// Named effect definition (assets/effects/NAME.json). Empty or unknown:
  /// the play state runs on `duration` and `loop` with no particles.
  std::string effect;
  /// Seconds one cycle lasts; a looping effect starts over after it. Taken
  /// from the definition when one is loaded.
  float duration = 1.0f;
  bool loop = false;
  /// Start playing whenever the object is switched on.
  bool playOnAwake = true;
  /// Multiplies the frame's duration. [Limits: 0 or more]
  float simulationSpeed = 1.0f;
  /// 0: every Play draws a new look from this system's own sequence (forked
  /// from platform/Random, so seeded runs repeat); otherwise every Play looks
  /// the same.
  std::uint32_t randomSeed = 0;
  /// Multiplies every particle's opacity when drawn, so one look can be
  /// shown fainter without a second definition. [Limits: 0 to 1]
  float alphaScale = 1.0f;

  ParticleSystem();
  ~ParticleSystem() override;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnReused() override;
  void Update() override;
  void SubmitDraws(RenderSystem& renderer) override;

  /// Starts a stopped effect from the beginning (live particles stay), or
  /// resumes a paused one where it was.
  void Play(bool withChildren = true);
  /// Freezes the effect, its live particles included.
  void Pause(bool withChildren = true);
  /// Stops emitting; with `clear` the live particles vanish at once.
  void Stop(bool withChildren = true, bool clear = false);
  /// Removes the live particles; the play state stays.
  void Clear(bool withChildren = true);

  bool IsPlaying() const { return state_ == State::Playing; }
  bool IsPaused() const { return state_ == State::Paused; }
  bool IsStopped() const { return state_ == State::Stopped; }
  /// Seconds into the current cycle (0 during the start delay).
  float Time() const { return time_; }
  /// True while playing or paused, or while particles of a stopped effect
  /// are still running out.
  bool IsAlive() const { return state_ != State::Stopped || ParticleCount() > 0; }

  /// Live particles of every emitter.
  int ParticleCount() const;
  /// The pool's size: particles the system can hold, fixed when its
  /// definition loads.
  int Capacity() const { return static_cast<int>(pool_.size()); }
  int EmitterCount() const;
  /// Live particles of one emitter, oldest first.
  std::span<const particles::Particle> Particles(int emitter) const;
  /// The loaded definition, or null.
  const particles::Effect* Definition() const { return definition_.get(); }

  /// The quads of one emitter for a world-space draw, as handed to the
  /// renderer (screen-space emitters give none). The span lives until the
  /// next call.
  std::span<const Billboard> BuildBillboards(int emitter);

 private:
  enum class State { Stopped, Playing, Paused };
  struct EmitterState;

  template <class F>
  static void ForTree(Object& object, F& f);
  template <class F>
  void ForTree(bool withChildren, F f);

  void LoadDefinition();
  void Restart();
  void Simulate(float dt);
  void EmitWindow(float from, float to, float after, float stepDt, bool endsCycle);
  void EmitOne(int emitter, float preAge, float stepFraction);
  void SubmitScreen(RenderSystem& renderer, int emitter);

  State state_ = State::Stopped;
  bool pausedWhileStopped_ = false;  // resuming returns to running out, not to playing
  float time_ = 0.0f;
  float delayLeft_ = 0.0f;

  std::shared_ptr<const particles::Effect> definition_;
  std::string loadedEffect_;
  bool loadTried_ = false;
  std::vector<particles::Particle> pool_;
  std::vector<EmitterState> emitters_;
  std::vector<Billboard> billboards_;
  random::Stream random_;

  // World-space emission spreads new particles along the object's path in
  // the step, so a moving dog leaves a trail rather than clumps.
  Vec3 stepStartPosition_{0.0f};
  bool haveStepStart_ = false;
};

}  // namespace pasture
