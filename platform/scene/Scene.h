// A loaded scene: its name, its root objects and the services built for it
// when it loaded (its navigation mesh).
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace pasture {

class Object;
namespace nav {
class NavMesh;
}

class Scene {
 public:
  Scene(std::string name, int handle);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return name_; }
  /// Unique per load; a reloaded scene gets a new handle.
  int Handle() const { return handle_; }
  bool IsLoaded() const { return loaded_; }
  const std::vector<Object*>& Roots() const { return roots_; }

  /// The scene's navigation mesh, or null when it has no walkable geometry.
  nav::NavMesh* Navigation() const { return navMesh_.get(); }
  void SetNavigation(std::unique_ptr<nav::NavMesh> mesh);

  // Kept up to date by the objects themselves.
  void AddRoot(Object* object) { roots_.push_back(object); }
  void RemoveRoot(Object* object);
  std::vector<Object*>& MutableRoots() { return roots_; }
  void SetLoaded(bool loaded) { loaded_ = loaded; }

 private:
  std::string name_;
  int handle_ = 0;
  bool loaded_ = false;
  std::vector<Object*> roots_;
  std::unique_ptr<nav::NavMesh> navMesh_;
};

}  // namespace pasture
