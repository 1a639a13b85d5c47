// A scene read and checked on the loader's worker, with the services built
// for it there, waiting to be set up on the main thread.
#pragma once

#include "platform/scene/internal/SceneFile.h"

#include <memory>
#include <string>
#include <vector>

namespace pasture {

class Scene;
namespace nav {
class NavMesh;
}

struct PreparedScene {
  PreparedScene();
  ~PreparedScene();
  SceneDesc desc;
  std::vector<std::string> errors;
  std::unique_ptr<nav::NavMesh> navMesh;
};

/// Worker side: builds what the scene needs beside its objects (the
/// navigation mesh from its walkable geometry). Faults go to `errors`.
void PrepareServices(PreparedScene& prepared);
/// Main thread: hands those services to the scene as it is set up.
void InstallServices(PreparedScene& prepared, Scene& scene);

}  // namespace pasture
