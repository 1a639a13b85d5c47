// Reusable copies: objects that a stage copies from one template over and over
// (the markers of the dogs' commands). A destroyed copy is retired like any
// destroyed object (call-backs, handles read as none from the next frame) but
// kept; the next copy of the same template takes it and gets the template's
// transforms, activity and declared fields again, so it is as a fresh copy
// would be, without the allocations of building one.
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/internal/ReuseScratch.h"

#include <algorithm>
#include <type_traits>

namespace pasture {
namespace {

template <class T>
void Store(RecordedField& f, const T& v) {
  // Checked at compile time: a field type that is too large, or that cannot be copied as raw
  // bytes, does not build.
  static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= sizeof(f.bytes));
  std::memcpy(f.bytes, &v, sizeof(T));
}

template <class T>
T Load(const RecordedField& f) {
  // T must be the type that Store was given for this record. That holds because recorder and
  // applier visit the same kind of component in the same order.
  T v;
  std::memcpy(&v, f.bytes, sizeof(T));
  return v;
}

/// Reads a template component's fields into the scratch list.
class FieldRecorder final : public FieldVisitor {
 public:
  explicit FieldRecorder(std::vector<RecordedField>& out) : out_(out) {}

  void Field(const char*, bool& v) override { Plain(v); }
  void Field(const char*, std::int32_t& v) override { Plain(v); }
  void Field(const char*, std::uint32_t& v) override { Plain(v); }
  void Field(const char*, float& v) override { Plain(v); }
  void Field(const char*, std::string& v) override {
    RecordedField& f = out_.emplace_back();
    f.kind = RecordedField::Kind::String;
    // Keeps a pointer to the template's own string instead of a copy, so the record may be used
    // only while that component lives and its string stays in place. CopyTreeFields applies it at
    // once.
    f.text = &v;
  }
  void Field(const char*, Vec2& v) override { Plain(v); }
  void Field(const char*, Vec3& v) override { Plain(v); }
  void Field(const char*, Vec4& v) override { Plain(v); }
  void Field(const char*, Vec2i& v) override { Plain(v); }
  void Field(const char*, Quat& v) override { Plain(v); }
  void Field(const char*, Rgba& v) override { Plain(v); }
  void Field(const char*, ObjectRef& v) override {
    RecordedField& f = out_.emplace_back();
    f.kind = RecordedField::Kind::Object;
    Store(f, v);
  }
  void Field(const char*, ComponentRef& v, const ComponentTypeCheck&) override {
    RecordedField& f = out_.emplace_back();
    f.kind = RecordedField::Kind::Component;
    Store(f, v);
  }
  bool BeginStruct(const char*) override { return true; }
  void EndStruct() override {}
  bool BeginArray(const char*, std::size_t& size) override {
    RecordedField& f = out_.emplace_back();
    // The length goes in ahead of the elements, so the applier can set the size before it reaches
    // them. Structs leave no record on either side.
    f.kind = RecordedField::Kind::Array;
    f.size = size;
    return true;
  }
  void EndArray() override {}

 private:
  template <class T>
  void Plain(const T& v) {
    Store(out_.emplace_back(), v);
  }
  std::vector<RecordedField>& out_;
};

/// Writes recorded fields into the copy's matching component, in the same
/// order; handles into the template's tree point to the copy's tree.
class FieldApplier final : public FieldVisitor {
 public:
  FieldApplier(const std::vector<RecordedField>& in, std::size_t first,
               const std::vector<std::pair<const Object*, Object*>>& map)
      : in_(in), next_(first), map_(map) {}
  std::size_t Next() const { return next_; }

  void Field(const char*, bool& v) override { v = Load<bool>(Take()); }
  void Field(const char*, std::int32_t& v) override { v = Load<std::int32_t>(Take()); }
  void Field(const char*, std::uint32_t& v) override { v = Load<std::uint32_t>(Take()); }
  void Field(const char*, float& v) override { v = Load<float>(Take()); }
  void Field(const char*, std::string& v) override {
    const RecordedField& f = Take();
    // An equal string is left alone, which saves the assignment in the usual case of a copy whose
    // text did not change.
    if (f.text != nullptr && v != *f.text) v = *f.text;
  }
  void Field(const char*, Vec2& v) override { v = Load<Vec2>(Take()); }
  void Field(const char*, Vec3& v) override { v = Load<Vec3>(Take()); }
  void Field(const char*, Vec4& v) override { v = Load<Vec4>(Take()); }
  void Field(const char*, Vec2i& v) override { v = Load<Vec2i>(Take()); }
  void Field(const char*, Quat& v) override { v = Load<Quat>(Take()); }
  void Field(const char*, Rgba& v) override { v = Load<Rgba>(Take()); }
  void Field(const char*, ObjectRef& v) override {
    // If the template's field points to its own child A, the copy gets its own counterpart of A. A
    // target outside the template's tree is kept as it is, and one that no longer resolves gives
    // an empty handle.
    const Object* target = Load<ObjectRef>(Take()).Get();
    Object* mapped = Mapped(target);
    v = mapped != nullptr ? ObjectRef(mapped) : ObjectRef(target);
  }
  void Field(const char*, ComponentRef& v, const ComponentTypeCheck&) override {
    const Component* target = Load<ComponentRef>(Take()).Get();
    v = ComponentRef(target);
    if (target == nullptr) return;
    Object* mapped = Mapped(target->ObjectPtr());
    if (mapped == nullptr) return;
    const auto& from = target->GetObject().Components();
    const auto& to = mapped->Components();
    // Components have no map of their own: they are paired by position in the owner's list, which
    // SameShape has checked for equal length and types. The third component of the template's
    // object thus maps to the third of the copy's.
    for (std::size_t i = 0; i < from.size() && i < to.size(); ++i) {
      if (from[i].get() == target) v = ComponentRef(to[i].get());
    }
  }
  bool BeginStruct(const char*) override { return true; }
  void EndStruct() override {}
  bool BeginArray(const char*, std::size_t& size) override {
    // Hands the recorded length back to the component. It must then visit that many elements, or
    // the records taken afterwards would belong to other fields.
    size = Take().size;
    return true;
  }
  void EndArray() override {}

 private:
  // Each call moves on by one record, so every visit that recorded something must be matched by
  // exactly one Take.
  const RecordedField& Take() { return in_[next_++]; }
  Object* Mapped(const Object* target) const {
    for (const auto& [from, to] : map_) {
      if (from == target) return to;
    }
    return nullptr;
  }
  const std::vector<RecordedField>& in_;
  std::size_t next_;
  const std::vector<std::pair<const Object*, Object*>>& map_;
};

/// The copy still has the template's shape: the same live children and the
/// same kinds of component, all the way down.
bool SameShape(const Object& from, const Object& to) {
  const auto& fc = from.Components();
  const auto& tc = to.Components();
  if (fc.size() != tc.size()) return false;
  for (std::size_t i = 0; i < fc.size(); ++i) {
    if (std::string_view(fc[i]->TypeName()) != tc[i]->TypeName()) return false;
  }
  // j counts live template children only. With children A, B (destroyed) and C, the copy must have
  // exactly two, compared with A and C; a further child of the copy fails the last test.
  std::size_t j = 0;
  for (const Object* child : from.Children()) {
    if (child->IsDestroyed()) continue;
    if (j >= to.Children().size() || !SameShape(*child, *to.Children()[j])) return false;
    ++j;
  }
  return j == to.Children().size();
}

void CopyActivity(const Object& from, Object& to) {
  // Only switches off, since ReviveTree has set each object of the copy to on.
  if (!from.ActiveSelf()) to.SetActive(false);
  std::size_t j = 0;
  for (const Object* child : from.Children()) {
    if (child->IsDestroyed()) continue;
    CopyActivity(*child, *to.Children()[j++]);
  }
}

void CallOnLoaded(Object& o) {
  for (const auto& c : o.Components()) c->OnLoaded();
  for (Object* child : o.Children()) CallOnLoaded(*child);
}

std::size_t TreeSize(const Object& o) {
  std::size_t n = 1;
  for (const Object* child : o.Children()) n += TreeSize(*child);
  return n;
}

}  // namespace

void Engine::RetireTree(Object* o, bool callBacks) {
  // As FreeObjectTree, without freeing: children first, then the components.
  o->pendingDestroy_ = true;
  // The links to children and components are left in place, because ReviveTree needs the whole
  // tree again.
  for (Object* child : o->children_) RetireTree(child, callBacks);
  for (const auto& c : o->components_) {
    if (!c->destroyed_) FreeComponent(c.get(), callBacks);
  }
  FreeSlot(objectSlots_, freeObjectSlots_, o->slot_);
  std::erase(objects_, o);
}

void Engine::KeepTree(Object* o, bool callBacks) {
  if (o->parent_ != nullptr) {
    std::erase(o->parent_->children_, o);
    o->parent_ = nullptr;
  } else if (o->scene_ != nullptr) {
    o->scene_->RemoveRoot(o);
  }
  // Runs after the unlinking but before scene_ is cleared, so call-backs made on the way can still
  // reach the scene.
  RetireTree(o, callBacks);
  o->scene_ = nullptr;
  // kept_ has room for every reusable copy there is.
  kept_.push_back({o->reuseSource_, o});
}

void Engine::DeleteKeptTree(Object* o) {
  // Its slots went back when it was retired; only the memory is left.
  for (Object* child : o->children_) {
    child->parent_ = nullptr;
    DeleteKeptTree(child);
  }
  o->children_.clear();
  // Only objects that carry a source are counted, and MakeReusable gives one to the root of a
  // copy, so deleting its children leaves the count alone.
  if (reusableCopies_ > 0 && o->reuseSource_ != ObjectRef()) --reusableCopies_;
  delete o;
}

Object* Engine::TakeKept(const Object& original) {
  const ObjectRef source(&original);
  Object* found = nullptr;
  // Runs backwards so that an entry can be removed by moving the last one into its place. When
  // index 2 of five goes, entry 4 moves there, and it has been looked at already.
  for (std::size_t i = kept_.size(); i > 0; --i) {
    KeptCopy k = kept_[i - 1];
    const bool stale = k.source.Get() == nullptr;
    // The walk goes on after a match, so that copies of templates that are gone are still cleared
    // out.
    if (!stale && (found != nullptr || !(k.source == source))) continue;
    kept_[i - 1] = kept_.back();
    kept_.pop_back();
    if (stale) {
      DeleteKeptTree(k.root);  // its template is gone: nothing will take it again
    } else if (SameShape(original, *k.root)) {
      found = k.root;
    } else {
      // A copy whose components or children were changed while in use cannot be refilled by
      // position, so it is deleted and the search continues.
      DeleteKeptTree(k.root);
    }
  }
  return found;
}

Object* Engine::MakeReusable(const Object& original, Object* parent, Vec3 position, const Quat& rotation) {
  Object* root = Instantiate(original, parent, position, rotation);
  root->reuseSource_ = ObjectRef(&original);
  ++reusableCopies_;
  // Reserved while building, so that retiring a copy later does not have to grow the list.
  if (kept_.capacity() < reusableCopies_) kept_.reserve(reusableCopies_);
  // Room for the scratch of handing a copy of this template out again.
  const std::size_t objects = TreeSize(*root);
  if (reuse_->map.capacity() < objects) reuse_->map.reserve(objects);
  // The template's fields are recorded here just to grow the scratch list; the resize below drops
  // the records but keeps the capacity. All components are recorded together, while CopyTreeFields
  // holds one at a time, so the room is ample.
  std::size_t fields = reuse_->fields.size();
  std::vector<Object*> stack{const_cast<Object*>(&original)};
  FieldRecorder recorder(reuse_->fields);
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    for (const auto& c : o->components_) c->Fields(recorder);
    for (Object* child : o->children_) stack.push_back(child);
  }
  reuse_->fields.resize(fields);
  return root;
}

void Engine::ReviveTree(const Object& from, Object& to, Scene* scene) {
  // In the order Instantiate builds a copy: the object, its components, then
  // the children, so that components draw from the random sequence alike.
  to.scene_ = scene;
  to.pendingDestroy_ = false;
  // RetireTree gave the old slot back, so the object needs a new one together with that slot's
  // current generation.
  to.slot_ = AllocSlot(objectSlots_, freeObjectSlots_, &to);
  to.generation_ = objectSlots_[to.slot_].generation;
  to.localVersion_ = NextTransformVersion();
  objects_.push_back(&to);
  if (to.tag_ != from.tag_) to.tag_ = from.tag_;
  to.layer_ = from.layer_;
  // On for now, whatever the template says; CopyActivity switches objects off once fields and
  // transforms are in place.
  to.activeSelf_ = true;
  to.localPosition_ = from.localPosition_;
  to.localRotation_ = from.localRotation_;
  to.localScale_ = from.localScale_;
  to.worldDirty_ = true;
  // The pairs of the whole tree must be in the map before any field is copied, since a field may
  // point to an object that is visited later.
  reuse_->map.emplace_back(&from, &to);
  for (std::size_t i = 0; i < to.components_.size(); ++i) {
    Component* c = to.components_[i].get();
    c->enabled_ = from.components_[i]->enabled_;
    // The life-cycle flags go back to their starting values, so that the component is woken and
    // started like a new one.
    c->awoken_ = false;
    c->started_ = false;
    c->onEnableCalled_ = false;
    c->destroyed_ = false;
    c->resumingRoutines_ = false;
    c->stopRequested_ = false;
    c->OnReused();
    RegisterComponent(c);
  }
  std::size_t j = 0;
  for (const Object* child : from.children_) {
    if (child->IsDestroyed()) continue;
    ReviveTree(*child, *to.children_[j++], scene);
  }
}

void Engine::CopyTreeFields(const Object& from, Object& to) {
  std::vector<RecordedField>& fields = reuse_->fields;
  for (std::size_t i = 0; i < to.components_.size(); ++i) {
    // One component at a time: the list is emptied, filled from the template and applied from
    // index 0, so it stays short.
    fields.clear();
    FieldRecorder recorder(fields);
    from.components_[i]->Fields(recorder);
    FieldApplier applier(fields, 0, reuse_->map);
    to.components_[i]->Fields(applier);
  }
  fields.clear();
  std::size_t j = 0;
  for (const Object* child : from.children_) {
    if (child->IsDestroyed()) continue;
    CopyTreeFields(*child, *to.children_[j++]);
  }
}

Object* Engine::InstantiateReusable(const Object& original, Object* parent, Vec3 position, const Quat& rotation) {
  Object* root = TakeKept(original);
  if (root == nullptr) return MakeReusable(original, parent, position, rotation);

  // Keeps components from waking while the tree is half built, before their fields and transforms
  // are set.
  HoldAwake();
  // The parent's scene comes first, then the active one, and the persistent scene when neither
  // exists.
  Scene* scene = parent != nullptr ? parent->GetScene() : scenes_->ActiveScene();
  if (scene == nullptr) scene = persistent_;
  reuse_->map.clear();
  ReviveTree(original, *root, scene);
  if (parent != nullptr) {
    root->parent_ = parent;
    parent->children_.push_back(root);
  } else {
    scene->AddRoot(root);
  }
  // Must follow ReviveTree: new handles are made from the slots and generations that the copy's
  // objects received there.
  CopyTreeFields(original, *root);
  reuse_->map.clear();
  // OnLoaded in tree order, as for a fresh copy.
  CallOnLoaded(*root);
  // The pose is given in world space, so the parent has to be linked by now. It replaces the
  // root's local position and rotation taken from the template.
  root->SetPositionAndRotation(position, rotation);
  CopyActivity(original, *root);
  ReleaseAwake();
  // While an outer hold is still in force, the tree is not woken here.
  if (!AwakeHeld()) AwakeTree(root);
  return root;
}

void Engine::KeepCopies(const Object& original, int count) {
  // Held so that the copies are retired without ever waking, which is why RetireTree is told to
  // make no call-backs.
  HoldAwake();
  for (int i = 0; i < count; ++i) {
    Object* copy = MakeReusable(original, nullptr, original.Position(), original.Rotation());
    if (copy->parent_ == nullptr && copy->scene_ != nullptr) copy->scene_->RemoveRoot(copy);
    RetireTree(copy, false);
    copy->scene_ = nullptr;
    kept_.push_back({copy->reuseSource_, copy});
  }
  ReleaseAwake();
}

int Engine::KeptCopyCount(const Object& original) const {
  const ObjectRef source(&original);
  int n = 0;
  // Counts by template alone: a copy whose shape no longer fits is included until TakeKept comes
  // across it.
  for (const KeptCopy& k : kept_) n += k.source == source ? 1 : 0;
  return n;
}

}  // namespace pasture
