// Copies of scene objects at run time (path markers, effects): the tree, its
// components and their declared fields, with references inside the tree
// pointing to the copies.
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/files/Log.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/internal/EngineInternals.h"
#include "platform/scene/internal/JsonFields.h"

#include <unordered_map>

namespace pasture {
namespace {

// Turns the handles written by JsonFieldWriter back into objects: a target inside the copied tree
// becomes its copy, one outside it stays the original target. It keeps a reference to the map,
// which must outlive it.
class CloneResolver final : public RefResolver {
 public:
  explicit CloneResolver(const std::unordered_map<const Object*, Object*>& map) : map_(map) {}

  Object* Resolve(const Json& value, std::string& error) override {
    if (!value.is_object() || !value.contains("$slot")) {
      error = "not an engine handle";
      return nullptr;
    }
    Object* target = EngineInternals::ResolveObject(Engine::Current(), value["$slot"].get<std::uint32_t>(),
                                                     value["$gen"].get<std::uint32_t>());
    if (target == nullptr) {
      error = "refers to a destroyed object";
      return nullptr;
    }
    const auto it = map_.find(target);
    return it != map_.end() ? it->second : target;
  }

 private:
  const std::unordered_map<const Object*, Object*>& map_;
};

// Builds the objects and attaches components with their fields still at defaults. It records each
// object in map and each component in pairs, from which Instantiate fills in the fields
// afterwards. Activity is left to CopyActivity.
void CopyTree(Engine& engine, const Object& from, Object* to,
              std::unordered_map<const Object*, Object*>& map,
              std::vector<std::pair<Component*, Component*>>& pairs) {
  map[&from] = to;
  to->SetTag(from.Tag());
  to->SetLayer(from.Layer());
  to->SetLocalPosition(from.LocalPosition());
  to->SetLocalRotation(from.LocalRotation());
  to->SetLocalScale(from.LocalScale());
  for (const auto& c : from.Components()) {
    auto copy = ComponentRegistry::Instance().Create(c->TypeName());
    if (!copy) {
      log::Errorf("cannot copy \"%s\": component %s is not registered", from.Name().c_str(), c->TypeName());
      // The copy goes without this component; the rest of the tree is still copied.
      continue;
    }
    copy->SetEnabled(c->Enabled());
    pairs.emplace_back(c.get(), to->Attach(std::move(copy)));
  }
  for (const Object* child : from.Children()) {
    if (child->IsDestroyed()) continue;
    Object* c = engine.CreateObject(child->Name(), nullptr, to);
    CopyTree(engine, *child, c, map, pairs);
  }
}

void CopyActivity(const Object& from, Object& to, const std::unordered_map<const Object*, Object*>& map) {
  if (!from.ActiveSelf()) to.SetActive(false);
  for (const Object* child : from.Children()) {
    // Children that CopyTree skipped as destroyed have no entry here.
    const auto it = map.find(child);
    if (it != map.end()) CopyActivity(*child, *it->second, map);
  }
}

}  // namespace

Object* Engine::Instantiate(const Object& original, Object* parent) {
  return Instantiate(original, parent, original.Position(), original.Rotation());
}

Object* Engine::Instantiate(const Object& original, Object* parent, Vec3 position, const Quat& rotation) {
  // Keeps the new components from waking on Attach, when their fields, references and pose are not
  // yet set.
  HoldAwake();
  Scene* scene = parent != nullptr ? parent->GetScene() : scenes_->ActiveScene();
  Object* root = CreateObject(original.Name() + "(Clone)", scene, parent);
  std::unordered_map<const Object*, Object*> map;
  std::vector<std::pair<Component*, Component*>> pairs;
  CopyTree(*this, original, root, map, pairs);

  // Fields are copied only now that the map is complete, because a component may refer to an
  // object that comes later in the tree.
  CloneResolver resolver(map);
  for (auto& [from, to] : pairs) {
    JsonFieldWriter writer(RefStyle::Handle);
    from->Fields(writer);
    JsonFieldReader reader(writer.Result(), &resolver);
    to->Fields(reader);
    // References to objects destroyed since are simply none in the copy.
  }
  // A separate loop, so that every component has its fields before the first OnLoaded runs.
  for (auto& pair : pairs) pair.second->OnLoaded();
  // Replaces the root's local position and rotation from CopyTree; its copied local scale stays.
  root->SetPositionAndRotation(position, rotation);
  // Must come before AwakeTrees, which wakes only active components: parts switched off in the
  // original must not wake in the copy.
  CopyActivity(original, *root, map);
  ReleaseAwake();
  // If an outer hold is still in place, waking is left to whoever holds it.
  if (!AwakeHeld()) AwakeTrees({root});
  return root;
}

}  // namespace pasture
