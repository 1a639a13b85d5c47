// The Animator at run time: per layer a current state (and the state being
// faded out), the parts it poses with their rest poses, and the events due this
// frame. Everything a frame needs is sized when the controller starts or a part
// is first posed, so a running stage plays its animations without allocating.
#include "platform/animation/internal/AnimatorRuntime.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/files/Log.h"

#include <algorithm>
#include <cmath>

namespace pasture {

PASTURE_REGISTER_COMPONENT(Animator);

namespace animation_detail {

// Gate that most entry points pass first: with a controller in place it is one test, otherwise it
// tries to load the name in the owner's controller field. One failed name costs one attempt; after
// "a" fails, setting the field to "b" allows a new try on the next call.
bool AnimatorRuntime::Ensure() {
  if (controller) return true;
  // Code may name the controller after adding the component (and after its
  // Awake); a name that failed is not tried again.
  if (triedLoad && attemptedName == owner->controller) return false;
  // Recorded ahead of the empty check and the load, so both ways of failing below are remembered.
  triedLoad = true;
  attemptedName = owner->controller;
  if (owner->controller.empty()) return false;
  // A missing or broken controller is logged by the loader, once.
  std::shared_ptr<const AnimatorController> asset = LoadAnimatorController(owner->controller);
  if (!asset) return false;
  Start(std::move(asset));
  return true;
}

// Replaces all that depends on the controller: parameter values, layer states, bindings and
// pending events. Parts and names stay. A null asset is accepted and leaves the Animator empty; as
// the current name is marked as attempted, Ensure then keeps returning false until that name
// changes.
void AnimatorRuntime::Start(std::shared_ptr<const AnimatorController> asset) {
  controller = std::move(asset);
  triedLoad = true;
  attemptedName = owner->controller;
  // An event handler may lead here from inside Dispatch. Its loop rereads the size of this list,
  // so emptying it ends the loop before an event of the old controller is taken up again.
  pending.clear();
  layers.clear();
  bindings.clear();
  values.clear();
  if (!controller) return;
  // Each parameter type is stored as a float at its controller index; conditions and speed
  // parameters read this array by that index, so the order must match.
  for (const ParameterDef& p : controller->parameters) values.push_back(p.defaultValue);
  for (const AnimatorParameterValue& v : owner->parameters) {
    const int i = controller->ParameterIndex(v.name);
    if (i < 0) {
      log::Errorf("Animator on %s: controller %s has no parameter \"%s\"", ObjectName(), controller->name.c_str(),
                  v.name.c_str());
      continue;
    }
    const ParameterType type = controller->parameters[static_cast<std::size_t>(i)].type;
    // Brings the component's plain number to the declared type: 2.5 becomes 3 for an int, and 0.2
    // becomes 1 for a bool or trigger.
    values[static_cast<std::size_t>(i)] = type == ParameterType::Float ? v.value
                                          : type == ParameterType::Int ? std::round(v.value)
                                                                       : (v.value != 0.0f ? 1.0f : 0.0f);
  }
  layers.resize(controller->layers.size());
  bindings.resize(controller->layers.size());
  for (std::size_t l = 0; l < layers.size(); ++l) {
    layers[l].state = controller->layers[l].defaultState;
    bindings[l].resize(controller->layers[l].states.size());
  }
  // A reserve, not a limit: the list can still grow, which moves its elements. That is why AddPart
  // hands out indices instead of pointers.
  parts.reserve(kReservedParts);
  names.reserve(kReservedParts * 2);
  pending.reserve(kMaxEventsPerFrame);
  fieldWrites.reserve(kReservedParts);
}

// Puts the layers back on their default states but leaves parameter values, parts and bindings
// alone. The caller must have checked that a controller is set.
void AnimatorRuntime::ResetStates() {
  for (std::size_t l = 0; l < layers.size(); ++l) {
    layers[l] = LayerRuntime{};
    layers[l].state = controller->layers[l].defaultState;
  }
}

// Turns a name into an index into values, or -1 if there is no controller, no such name, or the
// type differs. With report set, a bad name or type is logged once per Animator, so a call
// repeated each frame doesn't flood the log.
int AnimatorRuntime::Parameter(std::string_view name, ParameterType type, bool report) {
  if (!Ensure()) return -1;
  const int i = controller->ParameterIndex(name);
  if (i >= 0 && controller->parameters[static_cast<std::size_t>(i)].type == type) return i;
  if (report && !reportedParameter) {
    reportedParameter = true;
    log::Errorf("Animator on %s: controller %s has no %s parameter \"%.*s\"", ObjectName(), controller->name.c_str(),
                type == ParameterType::Int     ? "int"
                : type == ParameterType::Float ? "float"
                : type == ParameterType::Bool  ? "bool"
                                               : "trigger",
                static_cast<int>(name.size()), name.data());
  }
  return -1;
}

// Checks an id without loading or logging anything. An id is only an index, with no tie to the
// controller it came from, so ids must be fetched again after the controller changes.
bool AnimatorRuntime::ValidId(AnimatorParameterId id, ParameterType type) const {
  return controller && id.index >= 0 && static_cast<std::size_t>(id.index) < values.size() &&
         controller->parameters[static_cast<std::size_t>(id.index)].type == type;
}

}  // namespace animation_detail

using namespace animation_detail;

// --- ClipContext ----------------------------------------------------------------

float ClipContext::Variation() const { return runtime_->variation; }

// Passing false keeps lookups made from clips silent; the Animator's own getters pass true and
// log.
int ClipContext::GetInteger(std::string_view name) const {
  return static_cast<int>(runtime_->Value(runtime_->Parameter(name, ParameterType::Int, false)));
}
float ClipContext::GetFloat(std::string_view name) const {
  return runtime_->Value(runtime_->Parameter(name, ParameterType::Float, false));
}
bool ClipContext::GetBool(std::string_view name) const {
  return runtime_->Value(runtime_->Parameter(name, ParameterType::Bool, false)) != 0.0f;
}

// PartByName keeps this pointer as a lookup key, so the name must be a string literal or live and
// stay unchanged just as long.
PartId ClipContext::Part(const char* name) { return PartId{runtime_->PartByName(name)}; }

// For a part that was not found, the rest getters return neutral values (zero, identity, one), so
// a clip can go on calculating.
Vec3 ClipContext::RestPosition(PartId part) const {
  return part ? runtime_->parts[static_cast<std::size_t>(part.index)].rest.position : Vec3(0.0f);
}
Quat ClipContext::RestRotation(PartId part) const {
  return part ? runtime_->parts[static_cast<std::size_t>(part.index)].rest.rotation : quat::Identity();
}
Vec3 ClipContext::RestScale(PartId part) const {
  return part ? runtime_->parts[static_cast<std::size_t>(part.index)].rest.scale : Vec3(1.0f);
}

// Writes into the sample slot of the state being played, not to the object; the mask bit tells
// Pose that the value counts. The offset starts from rest, so calls replace each other: with rest
// x = 1, Move by 2 and then by 3 gives 4, not 6.
void ClipContext::Move(PartId part, Vec3 offset) {
  if (!part) return;
  auto& p = runtime_->parts[static_cast<std::size_t>(part.index)];
  p.sample[sampleSlot_].position = p.rest.position + offset;
  p.sampleMask[sampleSlot_] |= kPosition;
}
// Multiplying on the right of the rest rotation turns the part about its own rested axes, not its
// parent's.
void ClipContext::Turn(PartId part, Vec3 degrees) {
  if (!part) return;
  auto& p = runtime_->parts[static_cast<std::size_t>(part.index)];
  p.sample[sampleSlot_].rotation = p.rest.rotation * EulerDegrees(degrees);
  p.sampleMask[sampleSlot_] |= kRotation;
}
void ClipContext::Stretch(PartId part, Vec3 factor) {
  if (!part) return;
  auto& p = runtime_->parts[static_cast<std::size_t>(part.index)];
  p.sample[sampleSlot_].scale = p.rest.scale * factor;
  p.sampleMask[sampleSlot_] |= kScale;
}
// Takes final local values and ignores the rest pose, unlike Move and Turn. Scale is left to
// whatever lies below.
void ClipContext::Place(PartId part, Vec3 position, const Quat& rotation) {
  if (!part) return;
  auto& p = runtime_->parts[static_cast<std::size_t>(part.index)];
  p.sample[sampleSlot_].position = position;
  p.sample[sampleSlot_].rotation = rotation;
  p.sampleMask[sampleSlot_] |= kPosition | kRotation;
}

// --- Animator ---------------------------------------------------------------------

Animator::Animator() : runtime_(std::make_unique<AnimatorRuntime>()) { runtime_->owner = this; }
// Defined here because the unique_ptr needs the complete AnimatorRuntime type to delete it.
Animator::~Animator() = default;

void Animator::Fields(FieldVisitor& v) {
  v("controller", controller);
  v("speed", speed);
  v("parameters", parameters);
}

void Animator::OnLoaded() {
  // Inactive objects too: an interface element shown late in a stage plays
  // its first state without loading or binding anything then.
  if (runtime_->Ensure()) runtime_->Prepare();
}

void Animator::Awake() { runtime_->Ensure(); }

void Animator::OnEnable() {
  // Like a freshly shown object, one switched on again starts from its default
  // states (its parameters are kept), posed at once: it is drawn this frame,
  // before its next LateUpdate.
  if (runtime_->wasDisabled && runtime_->controller) {
    // The reset must come first, so that the zero step samples the default states. Such a step
    // collects no events, though a transition whose conditions already hold can be taken. If this
    // happens inside a running Tick, the inner Tick returns at once.
    runtime_->ResetStates();
    runtime_->Tick(0.0f);
  }
  runtime_->wasDisabled = false;
}

// Only sets a flag: the object keeps its last pose, and the reset waits for OnEnable.
void Animator::OnDisable() { runtime_->wasDisabled = true; }

void Animator::LateUpdate() {
  // A rate of zero freezes time but not the Animator: it still poses, and transitions still react
  // to parameters.
  const float rate = speed > 0.0f ? speed : 0.0f;  // also NaN
  runtime_->Tick(DeltaTime() * rate);
}

// Loads at once, even a name that Ensure has given up on. If the load fails, the previous
// controller is dropped as well and the result is false.
bool Animator::SetController(std::string_view name) {
  controller = std::string(name);
  std::shared_ptr<const AnimatorController> asset = LoadAnimatorController(name);
  // The name was set before this call, so Start records it as attempted. The asset is passed as a
  // copy because the return value still tests it.
  SetControllerAsset(asset);
  return asset != nullptr;
}

void Animator::SetControllerAsset(std::shared_ptr<const AnimatorController> asset) {
  // The parts stay (their rest poses are still right); what the old controller
  // posed and the new one does not goes back to rest on the next frame.
  runtime_->Start(std::move(asset));
}

// Although const, this may load the controller on the first call.
bool Animator::HasController() const { return runtime_->Ensure(); }

AnimatorParameterId Animator::ParameterIdOf(std::string_view name) const {
  if (!runtime_->Ensure()) return {};
  return {runtime_->controller->ParameterIndex(name)};
}

void Animator::SetInteger(std::string_view name, int value) {
  const int i = runtime_->Parameter(name, ParameterType::Int, true);
  // Whole numbers are exact in a float up to 16777216 in size.
  if (i >= 0) runtime_->values[static_cast<std::size_t>(i)] = static_cast<float>(value);
}
// The id overloads skip the name search, and ignore an id that doesn't fit without logging it.
void Animator::SetInteger(AnimatorParameterId id, int value) {
  if (runtime_->ValidId(id, ParameterType::Int))
    runtime_->values[static_cast<std::size_t>(id.index)] = static_cast<float>(value);
}
int Animator::GetInteger(std::string_view name) const {
  return static_cast<int>(runtime_->Value(runtime_->Parameter(name, ParameterType::Int, true)));
}

void Animator::SetFloat(std::string_view name, float value) {
  const int i = runtime_->Parameter(name, ParameterType::Float, true);
  if (i >= 0) runtime_->values[static_cast<std::size_t>(i)] = value;
}
void Animator::SetFloat(AnimatorParameterId id, float value) {
  if (runtime_->ValidId(id, ParameterType::Float)) runtime_->values[static_cast<std::size_t>(id.index)] = value;
}
float Animator::GetFloat(std::string_view name) const {
  return runtime_->Value(runtime_->Parameter(name, ParameterType::Float, true));
}

void Animator::SetBool(std::string_view name, bool value) {
  const int i = runtime_->Parameter(name, ParameterType::Bool, true);
  if (i >= 0) runtime_->values[static_cast<std::size_t>(i)] = value ? 1.0f : 0.0f;
}
void Animator::SetBool(AnimatorParameterId id, bool value) {
  if (runtime_->ValidId(id, ParameterType::Bool))
    runtime_->values[static_cast<std::size_t>(id.index)] = value ? 1.0f : 0.0f;
}
bool Animator::GetBool(std::string_view name) const {
  return runtime_->Value(runtime_->Parameter(name, ParameterType::Bool, true)) != 0.0f;
}

// The trigger stays set across frames until a transition that has it as a condition fires, or
// ResetTrigger withdraws it.
void Animator::SetTrigger(std::string_view name) {
  const int i = runtime_->Parameter(name, ParameterType::Trigger, true);
  if (i >= 0) runtime_->values[static_cast<std::size_t>(i)] = 1.0f;
}
void Animator::ResetTrigger(std::string_view name) {
  const int i = runtime_->Parameter(name, ParameterType::Trigger, true);
  if (i >= 0) runtime_->values[static_cast<std::size_t>(i)] = 0.0f;
}

int Animator::LayerCount() const { return runtime_->Ensure() ? static_cast<int>(runtime_->layers.size()) : 0; }

int Animator::LayerIndex(std::string_view name) const {
  if (!runtime_->Ensure()) return -1;
  const auto& layers = runtime_->controller->layers;
  for (std::size_t i = 0; i < layers.size(); ++i) {
    if (layers[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// The shared empty string lets a missing layer return a reference too. Otherwise the reference
// points into the controller asset, so copy the name if it must outlive that.
const std::string& Animator::CurrentStateName(int layer) const {
  static const std::string kNone;
  return runtime_->Layer(layer) != nullptr ? runtime_->Current(layer).name : kNone;
}

// Not wrapped or capped: 5 seconds into a 2 second state gives 2.5, looping or not.
float Animator::NormalizedTime(int layer) const {
  const LayerRuntime* ls = runtime_->Layer(layer);
  return ls != nullptr ? static_cast<float>(ls->time / runtime_->Current(layer).length) : 0.0f;
}

// During a cross-fade the current state is the one being faded in; the one fading out doesn't
// count.
bool Animator::IsInState(std::string_view state, int layer) const {
  return runtime_->Layer(layer) != nullptr && runtime_->Current(layer).name == state;
}

bool Animator::IsInTransition(int layer) const {
  const LayerRuntime* ls = runtime_->Layer(layer);
  return ls != nullptr && ls->from >= 0;
}

// Without a start time, a state that is already current is left running; the overload below
// restarts it.
bool Animator::Play(std::string_view state, int layer) { return runtime_->Play(state, layer, false, 0.0f); }

bool Animator::Play(std::string_view state, int layer, float normalizedTime) {
  return runtime_->Play(state, layer, true, normalizedTime);
}

// Objects go back to rest before they are forgotten, because rest is read again from whatever they
// hold when next posed. States and parameters carry on, but PartIds obtained earlier no longer
// apply.
void Animator::Rebind() {
  runtime_->RestoreAndForgetParts();
  runtime_->Prepare();
}

}  // namespace pasture
