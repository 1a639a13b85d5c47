// The component base: the behaviour attached to a scene object. The engine
// calls a component when it is created (Awake), on its first frame (Start),
// once per frame (Update, then LateUpdate), after a camera has rendered, when
// a body enters, stays in or leaves one of its object's trigger volumes, and
// when it is destroyed. A component declares its data in Fields().
#pragma once

#include "platform/scene/Fields.h"
#include "platform/scene/FrameProfile.h"
#include "platform/scene/Methods.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Routine.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pasture {

class Object;
class Camera;
class Engine;

/// The other side of a trigger contact.
struct TriggerContact {
  Object* object = nullptr;     ///< the other body's scene object (alive this call)
  Component* collider = nullptr;  ///< the other body's collider component
  int layer = 0;                ///< the other object's layer, 0..31
  std::string_view tag;         ///< the other object's tag
  Component* ownCollider = nullptr;  ///< this object's collider that was touched
};

/// Declares the type name inside a component class: PASTURE_COMPONENT(Name).
#define PASTURE_COMPONENT(TYPE)                                   \
 public:                                                          \
  static constexpr const char* kTypeName = #TYPE;                 \
  const char* TypeName() const override { return kTypeName; }     \
                                                                  \
 private:

class Component {
 public:
  Component() = default;
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  static constexpr const char* kTypeName = "Component";
  virtual const char* TypeName() const { return kTypeName; }

  /// Declared fields (scene data, cloning, state dumps). Defaults come from
  /// the constructor; derived classes call their base's Fields first.
  virtual void Fields(FieldVisitor&) {}
  /// Faults of field values that their types alone do not catch: a count
  /// that would make a million objects, a size past a limit of
  /// platform/files/Limits.h. One line each, as `field "name": what`; the
  /// scene loader reports each as it does a field of the wrong kind, naming
  /// file, object and component, and the scene is not loaded. Called after
  /// the fields are read, before anything wakes.
  virtual void CheckFields(std::vector<std::string>& /*faults*/) const {}
  /// Methods that animation events and bound buttons may call by name.
  virtual void Methods(MethodVisitor&) {}
  /// The frame profile's slot that this component's frame calls are charged
  /// to: a family of components (the actors, the interface) registers its
  /// slot once and gives it here. Asked once, when the component is added.
  virtual ProfileSlot ProfileFamily() const { return {}; }

  // Call-backs. None of them is called for a component whose object is
  // inactive, except OnLoaded and OnDestroy.
  /// Once its fields are read by the scene loader or copied by Instantiate,
  /// active or not: the place to make what it will need when drawn or
  /// switched on, so that this costs no allocation in the middle of a stage.
  virtual void OnLoaded() {}
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnCameraRendered(Camera&) {}
  virtual void OnTriggerEnter(const TriggerContact&) {}
  virtual void OnTriggerStay(const TriggerContact&) {}
  virtual void OnTriggerExit(const TriggerContact&) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  /// A kept copy is about to be handed out again (Engine::InstantiateReusable),
  /// before its declared fields are copied from the template: put back what
  /// the constructor sets up besides them, in the same way, so that the copy
  /// is as a fresh one would be.
  virtual void OnReused() {}

  Object& GetObject() const { return *object_; }
  Object* ObjectPtr() const { return object_; }

  bool Enabled() const { return enabled_; }
  /// Switching a component off stops its Update calls (and calls OnDisable).
  void SetEnabled(bool enabled);
  /// Enabled and its object active in the hierarchy.
  bool IsActiveAndEnabled() const;
  bool Started() const { return started_; }

  /// Takes over a routine whose first step has already run inside the call
  /// that made it; from here the engine resumes it once per frame. The routine stops
  /// when this component is destroyed or its object is switched off.
  void StartRoutine(Routine routine);
  void StopAllRoutines();
  std::size_t RoutineCount() const { return routines_.size(); }

  /// Marks this component's object for destruction at the end of the frame.
  void DestroyObject();

  /// What the render system found this component to be, as its own flags
  /// (0: not sorted yet). A component's type never changes, so it is sorted
  /// once instead of having its type asked every frame.
  std::uint8_t RenderKinds() const { return renderKinds_; }
  void SetRenderKinds(std::uint8_t kinds) { renderKinds_ = kinds; }

  // Shorthands for the object's transform.
  Vec3 Position() const;
  void SetPosition(Vec3 world);
  Quat Rotation() const;
  void SetRotation(const Quat& world);

 private:
  friend class Object;
  friend class Engine;
  friend class ComponentRef;

  void ResumeRoutines();

  Object* object_ = nullptr;
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool onEnableCalled_ = false;  // OnEnable has run and OnDisable has not
  bool destroyed_ = false;
  std::uint8_t renderKinds_ = 0;
  ProfileSlot profileSlot_;
  bool resumingRoutines_ = false;
  bool stopRequested_ = false;
  struct RunningRoutine {
    Routine routine;
    std::uint64_t startFrame;  // its first step ran in this frame; it goes on in the next
  };
  std::vector<RunningRoutine> routines_;
};

}  // namespace pasture
