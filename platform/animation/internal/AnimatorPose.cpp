// The Animator's parts: the objects its states pose, found by path or by a
// clip's name for them, their rest poses, and each frame's pose sampled from
// the states, blended across fades and layers, and written to the objects.
#include "platform/animation/internal/AnimatorRuntime.h"

#include "platform/files/Log.h"

#include <algorithm>

namespace pasture::animation_detail {

namespace {

/// Sets one declared bool, int or float field of a component by name (or, with
/// no value, only finds it), through the component's own field list.
class FieldWriter final : public FieldVisitor {
 public:
  // Keeps the name by reference and the value by pointer, so both must outlive the writer. A null
  // value makes it a probe that changes nothing.
  FieldWriter(const std::string& name, const float* value) : name_(name), value_(value) {}
  bool Found() const { return found_; }

  void Field(const char* name, bool& v) override {
    if (Match(name) && value_ != nullptr) v = *value_ >= 0.5f;
  }
  void Field(const char* name, std::int32_t& v) override {
    // Rounds to the nearest whole number, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    if (Match(name) && value_ != nullptr) v = static_cast<std::int32_t>(std::lround(*value_));
  }
  void Field(const char* name, std::uint32_t& v) override {
    // Negative samples become 0 instead of wrapping round to a huge unsigned number.
    if (Match(name) && value_ != nullptr) v = static_cast<std::uint32_t>(std::max(0L, std::lround(*value_)));
  }
  void Field(const char* name, float& v) override {
    if (Match(name) && value_ != nullptr) v = *value_;
  }
  // The types below never call Match, so a curve naming such a field counts as not found and Bind
  // logs it.
  void Field(const char*, std::string&) override {}
  void Field(const char*, Vec2&) override {}
  void Field(const char*, Vec3&) override {}
  void Field(const char*, Vec4&) override {}
  void Field(const char*, Vec2i&) override {}
  void Field(const char*, Quat&) override {}
  void Field(const char*, Rgba&) override {}
  void Field(const char*, ObjectRef&) override {}
  void Field(const char*, ComponentRef&, const ComponentTypeCheck&) override {}
  bool BeginStruct(const char*) override { return false; }
  void EndStruct() override {}
  bool BeginArray(const char*, std::size_t&) override { return false; }
  void EndArray() override {}

 private:
  // Only the first field with the name matches; later ones are passed over.
  bool Match(const char* name) {
    if (found_ || name == nullptr || name_ != name) return false;
    found_ = true;
    return true;
  }
  const std::string& name_;
  const float* value_;
  bool found_ = false;
};

}  // namespace

// Returns the index of the object's part, adding one if needed. Each object has a single entry, so
// all states and clips that pose it share one rest pose. The colour target is the first component
// that offers one, looked up only when the part is added.
int AnimatorRuntime::AddPart(Object* object, bool rest) {
  std::size_t i = 0;
  while (i < parts.size() && parts[i].object.Get() != object) ++i;
  if (i == parts.size()) {
    Part& p = parts.emplace_back();
    p.object = ObjectRef(object);
    for (const auto& c : object->Components()) {
      if (dynamic_cast<ColorTarget*>(c.get()) != nullptr) {
        p.colorTarget = ComponentRef(c.get());
        break;
      }
    }
  }
  // Also reached for a part already listed, so one that was added early gets its rest pose here.
  if (rest) TakeRest(parts[i]);
  return static_cast<int>(i);
}

void AnimatorRuntime::TakeRest(Part& p) {
  // Rest is read once. Later the object carries an animated pose, and reading that as rest would
  // make offsets build up frame after frame.
  if (p.rested) return;
  Object* object = p.object.Get();
  if (object == nullptr) return;
  p.rested = true;
  p.rest.position = object->LocalPosition();
  p.rest.rotation = object->LocalRotation();
  p.rest.scale = object->LocalScale();
  p.rest.active = object->ActiveSelf();
  if (ColorTarget* target = ColorOf(p)) p.rest.color = ToVec4(target->GetColor());
  // This frame's pose starts from rest too (an alpha curve keeps its colour).
  p.result = p.rest;
}

// Looks for the same pointer, then the same text, and only then searches the object tree. A miss
// is stored as -1 too, so an absent part costs one search; an object added later under that name
// is found only after Rebind.
int AnimatorRuntime::PartByName(const char* name) {
  // Clips name parts with literals, so the pointer identifies the name.
  for (const PartName& n : names) {
    if (n.key == name) return n.part;
  }
  for (const PartName& n : names) {
    if (n.name == name) {
      names.push_back({name, n.name, n.part});
      return n.part;
    }
  }
  Object* found = owner->GetObject().Find(name);
  const int part = found != nullptr ? AddPart(found) : -1;
  names.push_back({name, name, part});
  return part;
}

ColorTarget* AnimatorRuntime::ColorOf(const Part& p) const {
  Component* c = p.colorTarget.Get();
  return c != nullptr ? dynamic_cast<ColorTarget*>(c) : nullptr;
}

// Resolves each curve of a state to a part or a component. An early bind gives up quietly if
// anything is missing and leaves the state unbound for a later try. A late one, from Sample, logs
// what is missing and marks the state bound, so the search and its errors are not repeated each
// frame.
void AnimatorRuntime::Bind(std::size_t layer, std::size_t state, bool early) {
  StateBinding& b = bindings[layer][state];
  const StateDef& def = controller->layers[layer].states[state];
  if (!def.keyframes) {
    b.bound = true;
    return;
  }
  Object& self = owner->GetObject();
  if (early && !AllTargetsPresent(def)) return;
  b.bound = true;
  // Both lists run parallel to the curves. Each path through the loop must push exactly one part
  // index, -1 if there is none, or later curves would drive the wrong objects.
  b.curveParts.clear();
  b.curveParts.reserve(def.keyframes->curves.size());
  b.curveComponents.assign(def.keyframes->curves.size(), ComponentRef{});
  for (std::size_t i = 0; i < def.keyframes->curves.size(); ++i) {
    const Curve& curve = def.keyframes->curves[i];
    Object* target = curve.path.empty() ? &self : self.Find(curve.path);
    if (target == nullptr) {
      log::Errorf("Animator on %s: controller %s state %s: no object \"%s\" for a curve", ObjectName(),
                  controller->name.c_str(), def.name.c_str(), curve.path.c_str());
      b.curveParts.push_back(-1);
      continue;
    }
    if (curve.property != CurveProperty::Field) {
      // An early bind doesn't read the rest pose yet; Sample does so on first use, so objects
      // moved between loading and then rest where they were put.
      b.curveParts.push_back(AddPart(target, !early));
      continue;
    }
    b.curveParts.push_back(-1);
    b.curveComponents[i] = ComponentRef(FieldComponent(*target, curve));
    if (!b.curveComponents[i]) {
      log::Errorf("Animator on %s: controller %s state %s: no bool, int or float field %s.%s on \"%s\"", ObjectName(),
                  controller->name.c_str(), def.name.c_str(), curve.component.c_str(), curve.field.c_str(),
                  curve.path.c_str());
    }
  }
}

// The first component of the named type decides: if it lacks the field, another of the same type
// isn't tried.
Component* AnimatorRuntime::FieldComponent(Object& target, const Curve& curve) const {
  for (const auto& c : target.Components()) {
    if (curve.component != c->TypeName()) continue;
    FieldWriter probe(curve.field, nullptr);
    c->Fields(probe);
    return probe.Found() ? c.get() : nullptr;
  }
  return nullptr;
}

bool AnimatorRuntime::AllTargetsPresent(const StateDef& def) {
  Object& self = owner->GetObject();
  for (const Curve& curve : def.keyframes->curves) {
    Object* target = curve.path.empty() ? &self : self.Find(curve.path);
    if (target == nullptr) return false;
    if (curve.property == CurveProperty::Field && FieldComponent(*target, curve) == nullptr) return false;
  }
  return true;
}

// Binds ahead of time whatever can be found already. Bound states are skipped, so it can be called
// again.
void AnimatorRuntime::Prepare() {
  if (!controller || owner->ObjectPtr() == nullptr) return;
  for (std::size_t l = 0; l < bindings.size(); ++l) {
    for (std::size_t st = 0; st < bindings[l].size(); ++st) {
      if (!bindings[l][st].bound) Bind(l, st, true);
    }
  }
}

// Puts back only what the last Apply wrote. Component fields and active flags stay as the clips
// left them.
void AnimatorRuntime::RestoreAndForgetParts() {
  for (Part& p : parts) {
    Object* o = p.object.Get();
    if (o == nullptr || !p.rested) continue;
    if (p.writtenMask & kPosition) o->SetLocalPosition(p.rest.position);
    if (p.writtenMask & kRotation) o->SetLocalRotation(p.rest.rotation);
    if (p.writtenMask & kScale) o->SetLocalScale(p.rest.scale);
    if (ColorTarget* ct = (p.writtenMask & kColor) ? ColorOf(p) : nullptr) ct->SetColor(ToRgba(p.rest.color));
  }
  // Bindings and names hold indices into parts, so all three must be emptied together.
  parts.clear();
  names.clear();
  for (auto& layer : bindings) {
    for (StateBinding& b : layer) b = StateBinding{};
  }
}

// Evaluates one state into one slot of the parts: 1 for the current state, 0 for the one fading
// out.
void AnimatorRuntime::Sample(std::size_t l, int stateIndex, double time, int slot) {
  const StateDef& s = controller->layers[l].states[static_cast<std::size_t>(stateIndex)];
  // At 5 seconds in a 2 second clip, a looping state samples at 1 and any other holds its end at
  // 2.
  const float clipTime = static_cast<float>(s.loop ? std::fmod(time, static_cast<double>(s.length))
                                                   : std::min(time, static_cast<double>(s.length)));
  if (s.procedural != nullptr) {
    ClipContext ctx;
    ctx.runtime_ = this;
    ctx.sampleSlot_ = slot;
    ctx.time_ = clipTime;
    ctx.length_ = s.length;
    // Unlike time_, this isn't wrapped, so a looping clip can also move in ways that don't repeat
    // each round.
    ctx.stateTime_ = static_cast<float>(time);
    s.procedural->function(ctx);
    return;
  }
  if (!s.keyframes) return;
  StateBinding& b = bindings[l][static_cast<std::size_t>(stateIndex)];
  // Catches states that Prepare had to leave unbound.
  if (!b.bound) Bind(l, static_cast<std::size_t>(stateIndex));
  const std::vector<Curve>& curves = s.keyframes->curves;
  for (std::size_t i = 0; i < curves.size(); ++i) {
    if (curves[i].property == CurveProperty::Field) {
      // Fields are not blended: the current state's value holds.
      if (slot == 1 && b.curveComponents[i]) {
        // Holds a pointer into the controller's curves, so the entry must be used before the
        // controller can change.
        fieldWrites.push_back({b.curveComponents[i], &curves[i], SampleCurve(curves[i], clipTime).x});
      }
      continue;
    }
    const int partIndex = b.curveParts[i];
    if (partIndex < 0) continue;
    Part& p = parts[static_cast<std::size_t>(partIndex)];
    // Must come before the curves are read: a part bound early has no rest pose yet, and an alpha
    // curve needs the colour in result.
    TakeRest(p);
    PartPose& out = p.sample[slot];
    std::uint8_t& mask = p.sampleMask[slot];
    const Vec4 v = SampleCurve(curves[i], clipTime);
    switch (curves[i].property) {
      case CurveProperty::LocalPosition:
        // Keyframes hold final local values, not offsets from rest as in Move.
        out.position = Vec3(v);
        mask |= kPosition;
        break;
      case CurveProperty::LocalRotation:
        out.rotation = EulerDegrees(Vec3(v));
        mask |= kRotation;
        break;
      case CurveProperty::LocalScale:
        out.scale = Vec3(v);
        mask |= kScale;
        break;
      case CurveProperty::Color:
        out.color = v;
        mask |= kColor;
        break;
      case CurveProperty::Alpha:
        // Alpha alone keeps the colour below it (earlier layers or rest).
        if (!(mask & kColor)) out.color = p.result.color;
        // Curve order matters: after a colour curve this replaces only its alpha, while a colour
        // curve that follows overwrites the alpha too.
        out.color.w = v.x;
        mask |= kColor;
        break;
      case CurveProperty::Active:
        out.active = v.x >= 0.5f;
        mask |= kActive;
        break;
      case CurveProperty::Field:
        break;
    }
  }
}

// Builds each part's result in memory, layer upon layer, starting from rest each frame so that
// blends don't pile up. Apply then writes it.
void AnimatorRuntime::Pose() {
  fieldWrites.clear();
  for (Part& p : parts) {
    p.result = p.rest;
    p.resultMask = 0;
  }
  for (std::size_t l = 0; l < layers.size(); ++l) {
    for (Part& p : parts) p.sampleMask[0] = p.sampleMask[1] = 0;
    const LayerRuntime& ls = layers[l];
    // A clip may add parts while it is sampled, so sampling stays outside the loops over parts. A
    // part added here gets its starting result from TakeRest.
    Sample(l, ls.state, ls.time, 1);
    float w = 1.0f;
    if (ls.from >= 0) {
      Sample(l, ls.from, ls.fromTime, 0);
      // The current state's share: 0.1 seconds into a 0.4 second fade it is 0.25, leaving 0.75 to
      // the old state.
      w = std::clamp(ls.fade / ls.fadeDuration, 0.0f, 1.0f);
    }
    // The first layer always counts in full, whatever weight the controller gives it.
    const float layerWeight = l == 0 ? 1.0f : controller->layers[l].weight;
    for (Part& p : parts) {
      const std::uint8_t m0 = p.sampleMask[0];
      const std::uint8_t m1 = p.sampleMask[1];
      const std::uint8_t m = m0 | m1;
      if (m == 0) continue;
      PartPose& r = p.result;
      const PartPose& a = p.sample[0];
      const PartPose& b = p.sample[1];
      // A property the other state leaves alone blends with what lies below.
      const auto blend = [&](auto PartPose::*field, std::uint8_t flag) {
        if ((m & flag) == 0) return;
        const auto v = Mix((m0 & flag) ? a.*field : r.*field, (m1 & flag) ? b.*field : r.*field, w);
        // Say the value below is 0, only the old state sets the property, to 4, and w is 0.25: the
        // fade gives 3, and a layer weight of 0.5 brings the result to 1.5.
        r.*field = Mix(r.*field, v, layerWeight);
      };
      blend(&PartPose::position, kPosition);
      blend(&PartPose::rotation, kRotation);
      blend(&PartPose::scale, kScale);
      blend(&PartPose::color, kColor);
      // On or off can't be mixed: the current state wins over the one fading out, at any layer
      // weight above zero.
      if ((m & kActive) && layerWeight > 0.0f) r.active = (m1 & kActive) ? b.active : a.active;
      p.resultMask |= m;
    }
  }
}

void AnimatorRuntime::Apply() {
  for (Part& p : parts) {
    Object* o = p.object.Get();
    if (o == nullptr) continue;
    // A property no state poses any more goes back to rest once (result holds rest).
    const std::uint8_t write = static_cast<std::uint8_t>(p.resultMask | p.writtenMask);
    // Each setter runs only if the value differs, so a part that holds still costs comparisons
    // only.
    if ((write & kPosition) && o->LocalPosition() != p.result.position) o->SetLocalPosition(p.result.position);
    if ((write & kRotation) && o->LocalRotation() != p.result.rotation) o->SetLocalRotation(p.result.rotation);
    if ((write & kScale) && o->LocalScale() != p.result.scale) o->SetLocalScale(p.result.scale);
    if (write & kColor) {
      if (ColorTarget* ct = ColorOf(p)) {
        const Rgba c = ToRgba(p.result.color);
        if (ct->GetColor() != c) ct->SetColor(c);
      }
    }
    // Remembers what to undo. If position is posed in one frame and not in the next, that next
    // frame writes rest and clears the bit, and from then on other code may move the object.
    p.writtenMask = p.resultMask & kRestorable;
  }
  for (const FieldWrite& w : fieldWrites) {
    if (Component* c = w.component.Get()) {
      FieldWriter writer(w.curve->field, &w.value);
      c->Fields(writer);
    }
  }
  // Drops the curve pointers before the call-backs below get a chance to replace the controller.
  fieldWrites.clear();
  // Switching objects on and off runs their call-backs, which may reach back
  // into this Animator; so this pass holds no reference across the calls.
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // Tests only this frame's mask, so once no state poses the flag, the object stays as last
    // switched.
    if (!(parts[i].resultMask & kActive)) continue;
    const bool active = parts[i].result.active;
    if (Object* o = parts[i].object.Get()) o->SetActive(active);
  }
}

}  // namespace pasture::animation_detail
