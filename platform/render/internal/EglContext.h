// An OpenGL ES 3.0 context without any window: EGL on Mesa's surfaceless
// platform. Made current on the calling thread for as long as it lives.
#pragma once

#include <memory>
#include <string>

namespace pasture::render {

class EglContext {
 public:
  /// Null with the reason in `error` when EGL or an ES 3.0 context cannot be had.
  static std::unique_ptr<EglContext> Create(std::string* error);
  ~EglContext();
  EglContext(const EglContext&) = delete;
  EglContext& operator=(const EglContext&) = delete;

 private:
  EglContext() = default;
  void* display_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace pasture::render
