// The particle system component: play state, the fixed pool, emission on the
// effect's own clock, the per-frame step, and the quads handed to the
// renderer.
#include "platform/particles/ParticleSystem.h"

#include "common/Quat.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Object.h"
#include "platform/particles/internal/ParticlesInternal.h"

#include <algorithm>
#include <cmath>

namespace pasture {

// Plays an effect on a scene object: it brings particles to life, ages and moves them, and turns
// the live ones into quads. LoadDefinition sizes one pool and gives each emitter a slice of it,
// with the live particles packed at the front; stepping, emission and drawing all rely on that
// packing. Update passes the scaled frame time to Simulate, which first moves what is alive and
// then cuts the step into windows of the effect's clock. EmitWindow works out the births in each
// window and EmitOne makes them. SubmitDraws later reads the pool, through BuildBillboards for
// local and world emitters and through SubmitScreen for screen ones.
PASTURE_REGISTER_COMPONENT(ParticleSystem);

using particles::Emitter;
using particles::Particle;

namespace {

// A loop shorter than a frame would otherwise run its cycle many times per
// step; past this many the step skips the rest (a stall, not a hang).
constexpr int kMaxCyclesPerStep = 64;
// Colours this faint are not worth a quad.
constexpr float kInvisibleAlpha = 0.002f;

// A uniform height together with a uniform angle spreads points evenly over the sphere, because
// slices of equal height have equal surface. Height 0.6 leaves a circle of radius 0.8, and 0.36 +
// 0.64 = 1.
Vec3 RandomUnit(random::Stream& r) {
  const float z = r.Range(-1.0f, 1.0f);
  const float a = r.Range(0.0f, 6.2831855f);
  // The max keeps rounding from putting a tiny negative number under the root.
  const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {s * std::cos(a), z, s * std::sin(a)};
}

// One number for a possibly uneven scale: the cube root of the volume it
// scales by, so that (k, 1, k) with k = 0 draws nothing and (s, s, s) is s.
float UniformScale(Vec3 s) { return std::cbrt(std::fabs(s.x * s.y * s.z)); }

Rgba Multiply(Rgba a, Rgba b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

Rgba Lerp(Rgba a, Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Compares the squared length, so the limit is a length of one millionth and no root is taken.
bool Tiny(Vec3 v) { return glm::dot(v, v) < 1e-12f; }

}  // namespace

// An emitter's live particles fill pool_ from offset up to offset + alive, in the order they were
// emitted. Slots beyond that hold leftovers and must not be read. Setting alive to 0 is all it
// takes to remove them.
struct ParticleSystem::EmitterState {
  int offset = 0;
  int capacity = 0;
  int alive = 0;
  float rateCarry = 0.0f;  // part of a particle the rate owes to the next window
  // The shape's Euler angles are turned into a quaternion once at loading, not for each birth.
  Quat shapeRotation{1.0f, 0.0f, 0.0f, 0.0f};
  MaterialPtr material;
  // Made only for emitters in screen space and null for the others.
  std::shared_ptr<Mesh> screenMesh;
};

ParticleSystem::ParticleSystem() : random_(random::Fork()) {}
// Defined here because EmitterState is complete only in this file, and destroying the emitters
// needs the complete type.
ParticleSystem::~ParticleSystem() = default;

void ParticleSystem::Fields(FieldVisitor& v) {
  v("effect", effect);
  v("duration", duration);
  v("loop", loop);
  v("playOnAwake", playOnAwake);
  v("simulationSpeed", simulationSpeed);
  v("randomSeed", randomSeed);
  v("alphaScale", alphaScale);
}

void ParticleSystem::Awake() {
  // loadTried_ is separate from definition_ so that a name that failed to load is not tried again
  // each time.
  if (!loadTried_ || effect != loadedEffect_) {
    LoadDefinition();
  } else if (definition_) {
    // Loaded before this Awake (a reused copy, whose fields came from a
    // template that never loaded): the definition's timing holds, as it
    // would after loading.
    duration = definition_->duration;
    loop = definition_->loop;
  }
}

void ParticleSystem::OnEnable() {
  if (!loadTried_ || effect != loadedEffect_) LoadDefinition();
  // This runs on every enable, not only the first, so switching the object off and on plays the
  // effect from its start.
  if (playOnAwake) {
    Restart();
    state_ = State::Playing;
  }
}

// Particles vanish at once instead of running out. The delay and the rate carry keep their old
// values here, which is fine because Restart sets both before the next play.
void ParticleSystem::OnDisable() {
  state_ = State::Stopped;
  pausedWhileStopped_ = false;
  time_ = 0.0f;
  for (EmitterState& e : emitters_) e.alive = 0;
}

void ParticleSystem::OnReused() {
  // As constructed: no play state, no live particles, and a sequence of its
  // own forked now, where a fresh copy would fork it. The loaded definition
  // and the pool stay; Awake loads again only if the effect differs.
  random_ = random::Fork();
  state_ = State::Stopped;
  pausedWhileStopped_ = false;
  time_ = 0.0f;
  delayLeft_ = 0.0f;
  for (EmitterState& e : emitters_) {
    e.alive = 0;
    e.rateCarry = 0.0f;
  }
  // Without this, the first step after reuse would spread world-space births along a line from the
  // place of the previous use.
  stepStartPosition_ = Vec3(0.0f);
  haveStepStart_ = false;
}

void ParticleSystem::LoadDefinition() {
  // Both are noted before the load is attempted. If it fails, the names still match, so Update
  // does not try again every frame until effect changes.
  loadTried_ = true;
  loadedEffect_ = effect;
  definition_ = effect.empty() ? nullptr : particles::LoadEffect(effect);
  // Live particles go too, since their slots follow the old definition's layout.
  pool_.clear();
  emitters_.clear();
  billboards_.clear();
  if (!definition_) return;
  const particles::Effect& d = *definition_;
  // Loading overwrites the component's own duration and loop. Values set after that hold, because
  // Simulate reads these fields and not the definition.
  duration = d.duration;
  loop = d.loop;
  // The only allocation a system makes: its pool and its draw buffers, once.
  pool_.resize(static_cast<std::size_t>(d.TotalParticles()));
  emitters_.resize(d.emitters.size());
  int offset = 0;
  int largest = 0;
  for (std::size_t i = 0; i < d.emitters.size(); ++i) {
    const Emitter& em = d.emitters[i];
    EmitterState& s = emitters_[i];
    // Slices follow one another without gaps: emitters of 100, 50 and 20 particles start at 0, 100
    // and 150.
    s.offset = offset;
    s.capacity = em.maxParticles;
    offset += em.maxParticles;
    s.shapeRotation = quat::Euler(em.shape.rotation);
    const bool screen = em.space == particles::Space::Screen;
    s.material = particles::MaterialFor(em.sprite, em.blend, em.queue, screen, em.depthPull);
    if (screen) {
      // Each particle becomes a quad of four corners and two triangles, hence 4 vertices and 6
      // indices apiece. Reserving for a full emitter spares the per-frame rebuild from growing the
      // arrays.
      s.screenMesh = std::make_shared<Mesh>("Particles/" + d.name);
      s.screenMesh->dynamic = true;
      MeshData& m = s.screenMesh->Edit();
      const auto quads = static_cast<std::size_t>(em.maxParticles);
      m.positions.reserve(quads * 4);
      m.normals.reserve(quads * 4);
      m.colors.reserve(quads * 4);
      m.uvs.reserve(quads * 4);
      m.indices.reserve(quads * 6);
    } else {
      // The billboard buffer serves one emitter at a time, so it needs room for the largest and
      // not for the sum. Screen emitters use their own mesh and do not count.
      largest = std::max(largest, em.maxParticles);
    }
  }
  billboards_.reserve(static_cast<std::size_t>(largest));
}

// Puts the clock back to the start but leaves live particles and state_ alone. Puffs still running
// out from an earlier play stay, and the caller sets the state.
void ParticleSystem::Restart() {
  time_ = 0.0f;
  delayLeft_ = definition_ ? definition_->startDelay : 0.0f;
  pausedWhileStopped_ = false;
  haveStepStart_ = false;
  for (EmitterState& e : emitters_) e.rateCarry = 0.0f;
  // A fixed seed makes each play draw the same random sequence again. With 0 the sequence simply
  // goes on, so plays differ.
  if (randomSeed != 0) random_.Seed(randomSeed);
}

int ParticleSystem::ParticleCount() const {
  int n = 0;
  for (const EmitterState& e : emitters_) n += e.alive;
  return n;
}

int ParticleSystem::EmitterCount() const { return static_cast<int>(emitters_.size()); }

// The span looks straight into the pool, so it holds only until particles are next stepped,
// emitted or reloaded. An index out of range gives an empty span.
std::span<const Particle> ParticleSystem::Particles(int emitter) const {
  if (emitter < 0 || emitter >= EmitterCount()) return {};
  const EmitterState& e = emitters_[static_cast<std::size_t>(emitter)];
  return {pool_.data() + e.offset, static_cast<std::size_t>(e.alive)};
}

// --- play state -------------------------------------------------------------

template <class F>
void ParticleSystem::ForTree(Object& object, F& f) {
  for (const auto& c : object.Components()) {
    // No early exit after a match, since one object can carry several systems.
    if (auto* p = dynamic_cast<ParticleSystem*>(c.get())) f(*p);
  }
  for (Object* child : object.Children()) ForTree(*child, f);
}

template <class F>
void ParticleSystem::ForTree(bool withChildren, F f) {
  // On its own object only this component is visited, with or without children. Objects below have
  // all their systems visited.
  f(*this);
  if (!withChildren) return;
  // Walked in place: an effect pool plays effects every few frames and must
  // not allocate to find their children.
  for (Object* child : GetObject().Children()) ForTree(*child, f);
}

void ParticleSystem::Play(bool withChildren) {
  ForTree(withChildren, [](ParticleSystem& p) {
    // Play may be called before Awake or OnEnable has loaded anything, or after effect was
    // changed, and Restart needs the definition for its start delay.
    if (!p.loadTried_ || p.effect != p.loadedEffect_) p.LoadDefinition();
    if (p.state_ == State::Stopped) {
      p.Restart();
      p.state_ = State::Playing;
    } else if (p.state_ == State::Paused) {
      // A system paused while its last particles ran out goes back to that, not to emitting; it
      // takes another Play to start it again. A system that is already playing is left alone.
      p.state_ = p.pausedWhileStopped_ ? State::Stopped : State::Playing;
      p.pausedWhileStopped_ = false;
    }
  });
}

void ParticleSystem::Pause(bool withChildren) {
  ForTree(withChildren, [](ParticleSystem& p) {
    if (p.state_ == State::Playing) {
      p.state_ = State::Paused;
    } else if (p.state_ == State::Stopped && p.ParticleCount() > 0) {
      // Particles still running out freeze as well, or a pause would let the
      // last puffs of a finished effect fade behind the pause screen.
      p.state_ = State::Paused;
      p.pausedWhileStopped_ = true;
    }
  });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
  ForTree(withChildren, [clear](ParticleSystem& p) {
    if (clear) {
      for (EmitterState& e : p.emitters_) e.alive = 0;
    }
    // Stopped ends emission only. Update goes on stepping, so without clear the remaining
    // particles live out their time.
    p.state_ = State::Stopped;
    p.pausedWhileStopped_ = false;
    p.time_ = 0.0f;
    p.delayLeft_ = 0.0f;
  });
}

// State and clock are untouched, so a playing effect goes on emitting into the emptied pool.
void ParticleSystem::Clear(bool withChildren) {
  ForTree(withChildren, [](ParticleSystem& p) {
    for (EmitterState& e : p.emitters_) e.alive = 0;
  });
}

// --- simulation -------------------------------------------------------------

void ParticleSystem::Update() {
  // Picks up a changed effect name even while paused. Loading keeps the state and the clock, so a
  // playing system carries on with the new effect.
  if (effect != loadedEffect_) LoadDefinition();
  if (state_ == State::Paused) return;
  const float dt = Engine::Current().DeltaTime() * std::max(simulationSpeed, 0.0f);
  // Written as a negated test so that a dt that is not a number is turned away as well. A negative
  // simulationSpeed has become 0 above and stops here too.
  if (!(dt > 0.0f)) return;
  Simulate(dt);
}

void ParticleSystem::Simulate(float dt) {
  // Live particles first, so that those born in this step are moved only by
  // the part of the step after their birth.
  if (definition_) {
    for (std::size_t i = 0; i < emitters_.size(); ++i) {
      const Emitter& em = definition_->emitters[i];
      EmitterState& s = emitters_[i];
      if (s.alive == 0) continue;
      // Gravity is in the effect's own units; each particle multiplies it by the scale fixed at
      // its birth, so a larger effect falls proportionally faster.
      const float fall = -em.gravity * dt;
      // The exponential makes drag independent of frame rate: with drag 2, one step of 0.5 s keeps
      // about 0.37 of the speed, and two steps of 0.25 s keep 0.61 * 0.61, the same.
      const float keep = em.drag > 0.0f ? std::exp(-em.drag * dt) : 1.0f;
      Particle* first = pool_.data() + s.offset;
      int kept = 0;
      for (int k = 0; k < s.alive; ++k) {
        Particle p = first[k];
        p.age += dt;
        // An expired particle is not copied back, so the next survivor takes its slot. Drawing can
        // therefore count on age being below lifetime.
        if (p.age >= p.lifetime) continue;
        p.velocity.y += fall * p.scale;
        p.velocity *= keep;
        p.position += p.velocity * dt;
        p.rotation += p.rotationSpeed * dt;
        first[kept++] = p;  // in place and in order: the oldest stay first
      }
      s.alive = kept;
    }
  }

  const Vec3 here = GetObject().Position();
  // On the first step there is no earlier position, so births start from where the object is now.
  if (!haveStepStart_) stepStartPosition_ = here;
  if (state_ == State::Playing) {
    float left = dt;
    // The delay uses up the front of the step and the rest still emits: with 0.3 s of delay left
    // and a step of 0.5 s, the last 0.2 s count.
    if (delayLeft_ > 0.0f) {
      const float d = std::min(delayLeft_, left);
      delayLeft_ -= d;
      left -= d;
    }
    int cycles = 0;
    while (left > 0.0f && state_ == State::Playing) {
      const float from = time_;
      const float to = from + left;
      if (to < duration) {
        EmitWindow(from, to, 0.0f, dt, false);
        time_ = to;
        break;
      }
      // The step runs past the end of the cycle, so it is split. With duration 1, clock 0.9 and
      // step 0.3, the first window is 0.9 to 1 with 0.2 s after it; a looping effect then emits
      // from 0 to 0.2.
      const float after = to - duration;
      EmitWindow(from, duration, after, dt, true);
      if (loop && duration > 0.0f && ++cycles < kMaxCyclesPerStep) {
        time_ = 0.0f;
        left = after;
      } else if (loop && duration > 0.0f) {
        // At the limit the cycles left over are not emitted, but the clock still lands where they
        // would have ended.
        time_ = std::fmod(after, duration);
        break;
      } else {
        // A one-shot effect ends by itself; its particles run out.
        state_ = State::Stopped;
        time_ = 0.0f;
      }
    }
  }
  // Noted on every step, also when nothing is emitted, so that a later birth is placed along this
  // frame's movement only.
  stepStartPosition_ = here;
  haveStepStart_ = true;
}

// The window runs on the effect's clock, while after is the part of the step that follows it.
// Together they tell how old a particle born at a given moment is when the step ends.
void ParticleSystem::EmitWindow(float from, float to, float after, float stepDt, bool endsCycle) {
  if (!definition_) return;
  for (std::size_t i = 0; i < emitters_.size(); ++i) {
    const Emitter& em = definition_->emitters[i];
    EmitterState& s = emitters_[i];
    const int index = static_cast<int>(i);
    if (em.rate > 0.0f && to > from) {
      // Whole particles are emitted and the fraction is carried. At rate 10, a window of 0.25 s
      // owes 2.5: two now and 0.5 kept, so the next such window owes 3. Without the carry a low
      // rate would never emit at a high frame rate.
      const float owed = s.rateCarry + em.rate * (to - from);
      const int n = static_cast<int>(owed);
      s.rateCarry = owed - static_cast<float>(n);
      for (int k = 0; k < n; ++k) {
        // Spread through the window, not clumped at its start.
        const float t = from + (to - from) * (static_cast<float>(k) + 0.5f) / static_cast<float>(n);
        // Age at the end of the step. Dividing it by the step gives the birth's place in the step:
        // 1 - preAge / stepDt is 0 at the start and 1 at the end.
        const float preAge = (to - t) + after;
        EmitOne(index, preAge, 1.0f - preAge / stepDt);
      }
    }
    for (const particles::Burst& b : em.bursts) {
      for (int c = 0; c < b.cycles; ++c) {
        const float t = b.time + static_cast<float>(c) * b.interval;
        // The window leaves out its end so that a burst on the border of two windows fires once,
        // in the later one. The last window of a cycle has no successor and includes its end, or a
        // burst placed exactly at duration would be lost.
        const bool inWindow = t >= from && (t < to || (endsCycle && t == to));
        if (!inWindow) continue;
        // Drawn anew for each cycle, so repeats of one burst can differ in size.
        const int count = random_.Range(b.minCount, b.maxCount + 1);
        const float preAge = (to - t) + after;
        for (int k = 0; k < count; ++k) EmitOne(index, preAge, 1.0f - preAge / stepDt);
      }
    }
  }
}

namespace {

// A start point on the emitter's shape, in the shape's own frame, and the
// direction a particle leaves it in.
void SampleShape(const particles::Shape& sh, random::Stream& r, Vec3& pos, Vec3& dir) {
  // Thickness says how far inwards from the rim particles may start: radius 2 with thickness 0.25
  // gives distances from 1.5 to 2, and 0 stays on the rim.
  auto inset = [&](float radius) { return radius * (1.0f - sh.thickness * r.Value()); };
  auto around = [&] {
    const float a = r.Range(0.0f, sh.arc) * quat::kDegToRad;
    return Vec3(std::cos(a), 0.0f, std::sin(a));
  };
  // A case sets only what its shape decides. Point leaves pos, and Edge and Box leave dir, at the
  // values the caller passed in, so both must be set beforehand.
  switch (sh.type) {
    case particles::ShapeType::Point: dir = RandomUnit(r); break;
    case particles::ShapeType::Sphere:
    case particles::ShapeType::Hemisphere:
      dir = RandomUnit(r);
      // Folding the lower half up keeps the spread even, where dropping those samples would need
      // another draw.
      if (sh.type == particles::ShapeType::Hemisphere) dir.y = std::fabs(dir.y);
      pos = dir * inset(sh.radius);
      break;
    case particles::ShapeType::Circle:
    case particles::ShapeType::Ring:
      dir = around();
      pos = dir * inset(sh.radius);
      break;
    case particles::ShapeType::Edge: pos = {r.Range(-sh.radius, sh.radius), 0.0f, 0.0f}; break;
    case particles::ShapeType::Cone: {
      const Vec3 out = around();
      const float base = inset(sh.radius);
      // The tilt grows with the distance from the axis: at the centre particles go straight up and
      // at the rim they lean by the full angle. With radius 2 and angle 30, a start at distance 1
      // leans 15 degrees. A cone of radius 0 has no distance to go by and draws the share at
      // random.
      const float k = sh.radius > 0.0f ? base / sh.radius : r.Value();
      const float tilt = sh.angle * k * quat::kDegToRad;
      dir = Vec3(0.0f, std::cos(tilt), 0.0f) + out * std::sin(tilt);
      pos = out * base;
      break;
    }
    case particles::ShapeType::Box:
      pos = {r.Range(-0.5f, 0.5f) * sh.size.x, r.Range(-0.5f, 0.5f) * sh.size.y, r.Range(-0.5f, 0.5f) * sh.size.z};
      break;
  }
  if (sh.randomDirection > 0.0f) {
    // Blends towards a random direction, fully random at 1. When the two nearly cancel out there
    // is no direction left to normalise, and dir stays as it was.
    const Vec3 mixed = dir + (RandomUnit(r) - dir) * sh.randomDirection;
    if (!Tiny(mixed)) dir = glm::normalize(mixed);
  }
}

}  // namespace

void ParticleSystem::EmitOne(int emitter, float preAge, float stepFraction) {
  EmitterState& s = emitters_[static_cast<std::size_t>(emitter)];
  if (s.alive >= s.capacity) return;  // a full pool drops the newcomer
  const Emitter& em = definition_->emitters[static_cast<std::size_t>(emitter)];
  random::Stream& r = random_;
  Particle p;
  p.lifetime = r.Range(em.lifetime.min, em.lifetime.max);
  // Its whole life would fit into what is left of this step, so it is never stored.
  if (preAge >= p.lifetime) return;

  // Where on the shape, and which way.
  const particles::Shape& sh = em.shape;
  Vec3 pos(0.0f);
  Vec3 dir(0.0f, 1.0f, 0.0f);
  SampleShape(sh, r, pos, dir);
  // Turn first, then move: the shape's position is given in the emitter's frame and must not swing
  // with the shape's rotation.
  pos = s.shapeRotation * pos + sh.position;
  dir = s.shapeRotation * dir;

  const float speed = r.Range(em.startSpeed.min, em.startSpeed.max);
  p.size = r.Range(em.startSize.min, em.startSize.max);
  p.rotation = r.Range(em.startRotation.min, em.startRotation.max);
  p.rotationSpeed = r.Range(em.rotationSpeed.min, em.rotationSpeed.max);
  p.color = Lerp(em.startColorA, em.startColorB, r.Value());

  if (em.space == particles::Space::World) {
    const Object& o = GetObject();
    const Vec3 scale = o.LossyScale();
    const Quat rot = o.Rotation();
    // A world-space particle stays where it was born, so the object's placement is applied once,
    // here. Rotation and scale are those of the end of the step; only the position is blended.
    const float f = std::clamp(stepFraction, 0.0f, 1.0f);
    // Births lie along the path the object took in this step, so a fast mover leaves an even trail
    // and not a clump per frame. Moving from x = 0 to x = 4, a fraction of 0.25 starts at x = 1.
    const Vec3 origin = stepStartPosition_ + (o.Position() - stepStartPosition_) * f;
    p.scale = UniformScale(scale);
    p.position = origin + rot * (pos * scale);
    p.velocity = rot * (dir * (speed * p.scale));
  } else {
    // Local and screen particles stay in the emitter's frame, and the object's placement is
    // applied when they are drawn, so they follow it.
    p.scale = 1.0f;
    p.position = pos;
    p.velocity = dir * speed;
  }

  // The time it has already lived within this step.
  p.velocity.y += -em.gravity * preAge * p.scale;
  // Applied in the same order as in Simulate, gravity, drag and then movement, but only over the
  // time since birth.
  if (em.drag > 0.0f) p.velocity *= std::exp(-em.drag * preAge);
  p.position += p.velocity * preAge;
  p.rotation += p.rotationSpeed * preAge;
  p.age = preAge;
  pool_[static_cast<std::size_t>(s.offset + s.alive++)] = p;
}

// --- drawing ------------------------------------------------------------------

namespace {

// How much of its colour's alpha a system's particles keep when drawn, held
// to 0..1; a fade that is not a number draws them as they are.
float DrawnFade(float _alphaScale) { return std::isfinite(_alphaScale) ? std::clamp(_alphaScale, 0.0f, 1.0f) : 1.0f; }

}  // namespace

// The result points into billboards_, which the next call clears and fills again, so it must be
// used before then.
std::span<const Billboard> ParticleSystem::BuildBillboards(int emitter) {
  billboards_.clear();
  if (!definition_ || emitter < 0 || emitter >= EmitterCount()) return {};
  const Emitter& em = definition_->emitters[static_cast<std::size_t>(emitter)];
  const EmitterState& s = emitters_[static_cast<std::size_t>(emitter)];
  if (em.space == particles::Space::Screen || s.alive == 0) return {};
  const Object& o = GetObject();
  const bool local = em.space == particles::Space::Local;
  const Mat4 m = mat4::TRS(o.Position(), o.Rotation(), o.LossyScale());
  const float nowScale = UniformScale(o.LossyScale());
  const float fade = DrawnFade(alphaScale);
  const bool newestFirst = em.sort == particles::Sort::YoungestFirst;

  for (int n = 0; n < s.alive; ++n) {
    // Youngest first reads the slice from its end. The other orders take it as stored, and sorting
    // by distance is asked of the renderer in SubmitDraws.
    const Particle& p = pool_[static_cast<std::size_t>(s.offset + (newestFirst ? s.alive - 1 - n : n))];
    const float t = p.age / p.lifetime;
    Rgba color = Multiply(p.color, em.colorOverLifetime.Evaluate(t));
    color.a *= fade;
    if (color.a <= kInvisibleAlpha) continue;
    const float width = p.size * em.sizeOverLifetime.Evaluate(t);
    if (!(width > 0.0f)) continue;
    Billboard b;
    b.color = color;
    b.rotation = p.rotation;
    b.position = local ? mat4::MultiplyPoint3x4(m, p.position) : p.position;
    // A local particle follows the object's scale as it is now; a world particle keeps the scale
    // it was born with.
    const float drawnScale = local ? nowScale : p.scale;
    switch (em.render) {
      case particles::RenderMode::Billboard:
        b.size = Vec2(width, width * em.aspect) * drawnScale;
        break;
      case particles::RenderMode::Stretched: {
        // Local velocity has to go through the object's transform, so that both the direction and
        // the stretch match what is seen in the world.
        const Vec3 v = local ? mat4::MultiplyVector(m, p.velocity) : p.velocity;
        const float speed = glm::length(v);
        b.size = Vec2(width, width * em.aspect * em.lengthScale) * drawnScale;
        // Below this speed there is no usable direction, so the division is skipped and the quad
        // keeps its basic length. Otherwise speed adds to it: width 0.2, aspect 1, lengthScale 2,
        // scale 1 and speed 4 at speedScale 0.05 give 0.4 + 0.2 = 0.6.
        if (speed > 1e-5f) {
          b.up = v / speed;
          b.size.y += speed * em.speedScale;
        }
        break;
      }
      case particles::RenderMode::Horizontal: {
        const float a = p.rotation * quat::kDegToRad;
        // Half extents of a quad lying flat in the XZ plane, turned about the vertical. Here the
        // axes carry the size themselves, so the scale goes into them and b.size is not set.
        const Vec3 across = Vec3(std::cos(a), 0.0f, std::sin(a)) * (width * 0.5f);
        const Vec3 along = Vec3(-std::sin(a), 0.0f, std::cos(a)) * (width * em.aspect * 0.5f);
        b.right = local ? mat4::MultiplyVector(m, across) : across * p.scale;
        b.up = local ? mat4::MultiplyVector(m, along) : along * p.scale;
        // A ring scaled flat to nothing (a marker without bark strength) must
        // not fall back to a camera-facing quad.
        if (Tiny(b.right) || Tiny(b.up)) continue;
        break;
      }
    }
    // Size and right axis are tested together because horizontal quads carry their extent in the
    // axes alone.
    if (Tiny(Vec3(b.size, 0.0f)) && Tiny(b.right)) continue;
    billboards_.push_back(b);
  }
  return billboards_;
}

void ParticleSystem::SubmitScreen(RenderSystem& renderer, int emitter) {
  // Relies on SubmitDraws having checked that there is a definition and that the emitter is in
  // screen space; the mesh used below exists only then.
  const Emitter& em = definition_->emitters[static_cast<std::size_t>(emitter)];
  EmitterState& s = emitters_[static_cast<std::size_t>(emitter)];
  const Object& o = GetObject();
  Mat4 toPixels(1.0f);
  // A placement function, if one is set, decides where the object lies on the screen and can
  // refuse, in which case nothing is drawn. Without one the object's own transform is used as it
  // stands.
  if (const particles::ScreenPlacement place = particles::GetScreenPlacement()) {
    if (!place(o, toPixels)) return;
  } else {
    toPixels = mat4::TRS(o.Position(), o.Rotation(), o.LossyScale());
  }
  MeshData& d = s.screenMesh->Edit();
  d.Clear();
  const float fade = DrawnFade(alphaScale);
  const bool newestFirst = em.sort == particles::Sort::YoungestFirst;
  for (int n = 0; n < s.alive; ++n) {
    const Particle& p = pool_[static_cast<std::size_t>(s.offset + (newestFirst ? s.alive - 1 - n : n))];
    const float t = p.age / p.lifetime;
    Rgba color = Multiply(p.color, em.colorOverLifetime.Evaluate(t));
    color.a *= fade;
    const float width = p.size * em.sizeOverLifetime.Evaluate(t);
    if (color.a <= kInvisibleAlpha || !(width > 0.0f)) continue;
    float height = width * em.aspect;
    const float a = p.rotation * quat::kDegToRad;
    Vec2 ax(std::cos(a), std::sin(a));
    Vec2 ay(-std::sin(a), std::cos(a));
    const Vec2 v(p.velocity.x, p.velocity.y);
    // A stretched particle takes its axes from its velocity and ignores its rotation, unless it is
    // nearly still.
    if (em.render == particles::RenderMode::Stretched) {
      height *= em.lengthScale;
      const float speed = glm::length(v);
      if (speed > 1e-5f) {
        ay = v / speed;
        // A right angle to the flight direction, turned so that flying along +Y gives the same
        // axes as an unrotated quad.
        ax = Vec2(ay.y, -ay.x);
        height += speed * em.speedScale;
      }
    }
    const Vec2 c(p.position.x, p.position.y);
    const Vec2 rx = ax * (width * 0.5f);
    const Vec2 ry = ay * (height * 0.5f);
    // Counted before the corners are added, so the indices below refer to this quad and not to the
    // first one.
    const auto base = static_cast<std::uint32_t>(d.positions.size());
    const Vec2 corners[4] = {c - rx - ry, c + rx - ry, c - rx + ry, c + rx + ry};
    const Vec2 uvs[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int k = 0; k < 4; ++k) {
      d.positions.emplace_back(corners[k], 0.0f);
      d.normals.emplace_back(0.0f, 0.0f, -1.0f);
      d.colors.push_back(color);
      d.uvs.push_back(uvs[k]);
    }
    // Two triangles, 0-2-3 and 0-3-1, share the diagonal from corner 0 to corner 3. The order has
    // to match the corners array above.
    for (const std::uint32_t i : {base, base + 2, base + 3, base, base + 3, base + 1}) d.indices.push_back(i);
  }
  s.screenMesh->Touch();
  if (!d.indices.empty()) renderer.DrawScreenMesh(s.screenMesh, toPixels, s.material, em.overlayOrder);
}

void ParticleSystem::SubmitDraws(RenderSystem& renderer) {
  if (!definition_) return;
  const ProfileScope scope(ProfileFamily());
  const int layer = GetObject().Layer();
  for (int i = 0; i < EmitterCount(); ++i) {
    const EmitterState& s = emitters_[static_cast<std::size_t>(i)];
    if (s.alive == 0) continue;
    const Emitter& em = definition_->emitters[static_cast<std::size_t>(i)];
    if (em.space == particles::Space::Screen) {
      SubmitScreen(renderer, i);
      continue;
    }
    // Each pass refills the same buffer, so an emitter's quads are handed over before the next one
    // is built.
    const std::span<const Billboard> quads = BuildBillboards(i);
    if (!quads.empty()) {
      renderer.DrawBillboards(quads, s.material, layer, nullptr, em.sort == particles::Sort::Distance);
    }
  }
}

}  // namespace pasture
