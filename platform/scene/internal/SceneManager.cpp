/*
 * Loads, activates and unloads scenes. Prepare reads and checks a scene's data, on a worker for
 * LoadAsync and on the caller's thread for LoadNow and LoadFromText; Activate then builds the
 * objects, fills in their fields and wakes them. Poll activates finished asynchronous loads, and
 * FinishUnloads carries out what UnloadAsync queued, so operations complete only as these two are
 * called. scenes_ owns the scenes, and a Scene pointer is good only while its entry is there. The
 * persistent scene sits in the same list, and lookups and unloading pass over it.
 */
#include "platform/scene/SceneManager.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/files/Log.h"
#include "platform/nav/Navigation.h"
#include "platform/scene/Scene.h"
#include "platform/scene/internal/EngineInternals.h"
#include "platform/scene/internal/JsonFields.h"
#include "platform/scene/internal/PreparedScene.h"
#include "platform/scene/internal/SceneFile.h"

#include <algorithm>
#include <chrono>
#include <unordered_map>

namespace pasture {

Scene::Scene(std::string name, int handle) : name_(std::move(name)), handle_(handle) {}
Scene::~Scene() = default;

// Keeps the order of the other roots, and does nothing if the object is not among them.
void Scene::RemoveRoot(Object* object) { std::erase(roots_, object); }

namespace {

// Resolves the ids of one scene's data, from the object's scope outwards.
class SceneRefResolver final : public RefResolver {
 public:
  // Keeps a reference to the map, which must outlive the resolver and hold the whole scene's ids
  // before the first lookup.
  SceneRefResolver(const std::unordered_map<std::string, Object*>& ids) : ids_(ids) {}
  // Set by ReadFields for each object before its components are read.
  std::string scope;

  Object* Resolve(const Json& value, std::string& error) override {
    if (!value.is_string()) {
      error = std::string("expected an object id or null, got ") + JsonKind(value);
      return nullptr;
    }
    const std::string id = value.get<std::string>();
    // The innermost match wins. With scope "m1/arm/" and id "target" it tries "m1/arm/target",
    // then "m1/target", then "target", so a prefab's part hides a scene object of the same id.
    std::string s = scope;
    while (true) {
      const auto it = ids_.find(s + id);
      if (it != ids_.end()) return it->second;
      if (s.empty()) break;
      // Step out one scope: "a/b/" -> "a/".
      s.pop_back();
      const auto slash = s.rfind('/');
      s = slash == std::string::npos ? "" : s.substr(0, slash + 1);
    }
    error = "no object with id \"" + id + "\" in the scene";
    return nullptr;
  }

 private:
  const std::unordered_map<std::string, Object*>& ids_;
};

// Takes its strings by value, so that a worker does not depend on the caller's buffers. `text` is
// used only when `fromText` is set. Faults are left in the result for Activate to report.
std::unique_ptr<PreparedScene> Prepare(std::string name, std::string text, bool fromText) {
  auto p = std::make_unique<PreparedScene>();
  bool ok;
  if (fromText) {
    ok = ParseScene(name, name + ".json", text, p->desc, p->errors);
  } else {
    ok = ReadSceneFile(name, p->desc, p->errors);
  }
  // ReadSceneFile leaves the description untouched when the file cannot be read, and the failure
  // message still needs the name.
  p->desc.name = name;
  if (ok) PrepareServices(*p);
  return p;
}

}  // namespace

SceneManager::SceneManager(Engine& engine) : engine_(engine) {}

SceneManager::~SceneManager() {
  // Waits for loads still being prepared; their scenes are not activated.
  for (PendingLoad& l : loads_) {
    if (l.future.valid()) l.future.wait();
  }
}

Scene* SceneManager::CreatePersistentScene() {
  scenes_.push_back(std::make_unique<Scene>("DontDestroyOnLoad", 0));
  // Marked by hand, because this scene does not pass through Activate.
  scenes_.back()->SetLoaded(true);
  return scenes_.back().get();
}

std::shared_ptr<SceneOperation> SceneManager::LoadAsync(std::string_view name, LoadMode mode) {
  auto op = std::make_shared<SceneOperation>();
  op->name_ = std::string(name);
  PendingLoad l;
  l.op = op;
  l.mode = mode;
  l.future = std::async(std::launch::async, Prepare, std::string(name), std::string(), false);
  loads_.push_back(std::move(l));
  return op;
}

Scene* SceneManager::LoadNow(std::string_view name, LoadMode mode) {
  auto prepared = Prepare(std::string(name), std::string(), false);
  return Activate(*prepared, mode, nullptr);
}

Scene* SceneManager::LoadFromText(std::string_view name, std::string_view text, LoadMode mode) {
  auto prepared = Prepare(std::string(name), std::string(text), true);
  return Activate(*prepared, mode, nullptr);
}

void SceneManager::Poll() {
  // Loads finish in the order they were asked for, so that a later additive
  // load never lands before the single load it follows.
  while (!loads_.empty()) {
    // This reference ends with the erase below.
    PendingLoad& l = loads_.front();
    if (waitForLoads_) l.future.wait();
    if (l.future.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      l.op->progress_ = 0.0f;
      return;
    }
    std::unique_ptr<PreparedScene> prepared = l.future.get();
    // Taken out of the list before Activate, which runs component code: a load requested from
    // there may grow loads_ and would invalidate a reference into it.
    PendingLoad done = std::move(l);
    loads_.erase(loads_.begin());
    Scene* scene = Activate(*prepared, done.mode, done.op.get());
    done.op->scene_ = scene;
    done.op->succeeded_ = scene != nullptr;
    done.op->progress_ = 1.0f;
    done.op->done_ = true;
  }
}

namespace {

void ReportNotLoaded(const std::string& scene, const std::vector<std::string>& errors) {
  for (const std::string& e : errors) log::Errorf("scene %s: %s", scene.c_str(), e.c_str());
  log::Errorf("scene %s: not loaded", scene.c_str());
}

// The scene's objects in file order (a parent comes before its children),
// with their components attached and not yet filled in.
void CreateObjects(Engine& engine, const SceneDesc& desc, Scene* scene, std::vector<Object*>& objects,
                   std::unordered_map<std::string, Object*>& ids, std::vector<std::vector<Component*>>& components) {
  for (std::size_t i = 0; i < desc.objects.size(); ++i) {
    const ObjectDesc& d = desc.objects[i];
    // Parents come first in the list, so the parent has already been created at this point.
    Object* parent = d.parent >= 0 ? objects[static_cast<std::size_t>(d.parent)] : nullptr;
    Object* o = engine.CreateObject(d.name, scene, parent);
    o->SetTag(d.tag);
    o->SetLayer(d.layer);
    o->SetLocalPosition(d.position);
    o->SetLocalRotation(quat::Euler(d.euler));
    o->SetLocalScale(d.scale);
    objects.push_back(o);
    ids[d.id] = o;
    // emplace leaves an existing entry alone, so an alias never takes an id that an earlier object
    // already holds.
    if (!d.alias.empty()) ids.emplace(d.alias, o);
    for (const ComponentDesc& cd : d.components) {
      auto c = ComponentRegistry::Instance().Create(cd.type);
      // Stored under the object's index and in the description's order, since ReadFields pairs
      // components with their JSON by position.
      components[i].push_back(o->Attach(std::move(c)));
    }
  }
}

// Fields come after every object exists, so that references may point forward.
void ReadFields(const SceneDesc& desc, const std::unordered_map<std::string, Object*>& ids,
                const std::vector<std::vector<Component*>>& components, std::vector<std::string>& errors) {
  SceneRefResolver resolver(ids);
  for (std::size_t i = 0; i < desc.objects.size(); ++i) {
    const ObjectDesc& d = desc.objects[i];
    resolver.scope = d.scope;
    for (std::size_t k = 0; k < d.components.size(); ++k) {
      JsonFieldReader reader(d.components[k].fields, &resolver);
      components[i][k]->Fields(reader);
      reader.CheckUnknownKeys();
      // The reader's faults and those of CheckFields go into one list, and reading continues with
      // the next component, so a broken scene reports all it can at once.
      std::vector<std::string> faults = reader.Errors();
      components[i][k]->CheckFields(faults);
      for (const std::string& e : faults) {
        errors.push_back(SceneMessage(d.source, d.name, d.components[k].type, e));
      }
    }
  }
}

}  // namespace

// Returns null if the scene has faults, either from Prepare or found while reading fields. The old
// scenes are unloaded only after both checks, so a failed single load leaves them running.
Scene* SceneManager::Activate(PreparedScene& prepared, LoadMode mode, SceneOperation*) {
  const SceneDesc& desc = prepared.desc;
  if (!prepared.errors.empty()) {
    ReportNotLoaded(desc.name, prepared.errors);
    return nullptr;
  }

  auto owned = std::make_unique<Scene>(desc.name, nextHandle_++);
  Scene* scene = owned.get();
  // Listed before its objects exist, so from here on a failure has to take the entry out again.
  scenes_.push_back(std::move(owned));

  std::vector<std::string> errors;
  std::vector<Object*> objects;
  objects.reserve(desc.objects.size());
  std::unordered_map<std::string, Object*> ids;
  std::vector<std::vector<Component*>> components(desc.objects.size());

  // Held until all fields and active flags are set, so that no component wakes half filled in.
  EngineInternals::HoldAwake(engine_);
  CreateObjects(engine_, desc, scene, objects, ids, components);
  ReadFields(desc, ids, components, errors);
  // Activity last: switching objects off must not wake anything yet.
  for (std::size_t i = 0; i < desc.objects.size(); ++i) {
    if (!desc.objects[i].active) objects[i]->activeSelf_ = false;
  }
  EngineInternals::ReleaseAwake(engine_);

  if (!errors.empty()) {
    // Roll back: nothing of a broken scene stays, and nothing of it ran.
    const std::vector<Object*> roots = scene->Roots();
    for (Object* r : roots) engine_.DestroyImmediate(r);
    std::erase_if(scenes_, [scene](const std::unique_ptr<Scene>& s) { return s.get() == scene; });
    ReportNotLoaded(desc.name, errors);
    return nullptr;
  }
  for (const std::vector<Component*>& list : components) {
    // Called for every component, those of inactive objects included, while the old scenes still
    // exist and before anything of the new scene is woken.
    for (Component* c : list) c->OnLoaded();
  }

  if (mode == LoadMode::Single) {
    // Collected first, because UnloadNow erases from scenes_ and would break a loop over it.
    std::vector<Scene*> old;
    for (const auto& s : scenes_) {
      if (s.get() != scene && s.get() != EngineInternals::PersistentScene(engine_)) old.push_back(s.get());
    }
    for (Scene* s : old) UnloadNow(s);
  }
  InstallServices(prepared, *scene);
  scene->SetLoaded(true);
  // An additive scene becomes the active one only when there is none. This is set before the
  // awakening below, so code run there already sees the right active scene.
  if (mode == LoadMode::Single || active_ == nullptr) active_ = scene;
  EngineInternals::AwakeTrees(engine_, scene->Roots());
  return scene;
}

std::shared_ptr<SceneOperation> SceneManager::UnloadAsync(Scene* scene) {
  auto op = std::make_shared<SceneOperation>();
  // Nothing to unload: the operation is done at once, without succeeded_ being set here. An
  // unknown name given to the other overload also ends up here as null.
  if (scene == nullptr || scene == EngineInternals::PersistentScene(engine_)) {
    op->done_ = true;
    return op;
  }
  op->name_ = scene->Name();
  unloads_.push_back({op, scene});
  return op;
}

std::shared_ptr<SceneOperation> SceneManager::UnloadAsync(std::string_view name) {
  return UnloadAsync(FindScene(name));
}

void SceneManager::FinishUnloads() {
  std::vector<PendingUnload> list;
  // Swapped out first, so an unload requested while these run goes to the fresh list and waits for
  // the next call.
  list.swap(unloads_);
  for (PendingUnload& u : list) {
    // The scene may be gone by now, for instance through a single load or a second request for it.
    // Only the pointer is compared, so a stale one is not followed.
    const bool present = std::any_of(scenes_.begin(), scenes_.end(),
                                     [&](const std::unique_ptr<Scene>& s) { return s.get() == u.scene; });
    if (present) UnloadNow(u.scene);
    u.op->succeeded_ = present;
    u.op->progress_ = 1.0f;
    u.op->done_ = true;
  }
}

void SceneManager::UnloadNow(Scene* scene) {
  // Systems are told first, while the scene's objects still exist.
  for (const auto& s : engine_.Systems()) s->OnSceneUnloading(*scene);
  const std::vector<Object*> roots = scene->Roots();
  for (Object* r : roots) r->Destroy();
  // Flushed here because the Scene itself is freed below, and its destroyed objects have to be
  // gone by then.
  EngineInternals::FlushDestroyed(engine_);
  scene->SetLoaded(false);
  for (auto& u : unloads_) {
    // Otherwise a new scene created at the same address could be taken for this one and unloaded
    // by the old request.
    if (u.scene == scene) u.scene = nullptr;
  }
  std::erase_if(scenes_, [scene](const std::unique_ptr<Scene>& s) { return s.get() == scene; });
  if (active_ == scene) {
    active_ = nullptr;
    for (const auto& s : scenes_) {
      // There is no break, so the last scene in the list, the newest one left, becomes active. If
      // only the persistent scene remains, there is none.
      if (s.get() != EngineInternals::PersistentScene(engine_)) active_ = s.get();
    }
  }
}

bool SceneManager::SetActiveScene(Scene* scene) {
  // Refuses a scene that is still being activated, since Activate marks it loaded only near its
  // end.
  if (scene == nullptr || !scene->IsLoaded() || scene == EngineInternals::PersistentScene(engine_)) return false;
  active_ = scene;
  return true;
}

Scene* SceneManager::FindScene(std::string_view name) const {
  // Searched from the back, so that of several scenes with one name the newest is found.
  for (auto it = scenes_.rbegin(); it != scenes_.rend(); ++it) {
    if ((*it)->Name() == name && it->get() != EngineInternals::PersistentScene(engine_)) return it->get();
  }
  return nullptr;
}

std::vector<Scene*> SceneManager::LoadedScenes() const {
  std::vector<Scene*> out;
  for (const auto& s : scenes_) {
    if (s.get() != EngineInternals::PersistentScene(engine_)) out.push_back(s.get());
  }
  return out;
}

}  // namespace pasture
