/*
 * Brings up a GL ES context with no window or surface behind it, and takes it down again. Start-up
 * runs in a fixed order: client extensions, display, initialisation, API, configuration, context,
 * make current. The first step to fail ends it with a null result and the reason. The display and
 * the context are stored in the object as soon as each is obtained, so the destructor can undo a
 * start that stopped half way.
 */
#include "platform/render/internal/EglContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>

namespace pasture::render {
namespace {

// eglGetError reports on the latest EGL call of this thread, so this has to run before any other
// EGL call that follows the failed one.
std::string EglError(const char* what) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%s failed (EGL error 0x%04x)", what, static_cast<unsigned>(eglGetError()));
  return buf;
}

}  // namespace

std::unique_ptr<EglContext> EglContext::Create(std::string* error) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<EglContext> {
    if (error != nullptr) *error = why;
    return nullptr;
  };
  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (clientExtensions == nullptr || std::string(clientExtensions).find("EGL_MESA_platform_surfaceless") == std::string::npos) {
    return fail("EGL has no surfaceless platform (EGL_MESA_platform_surfaceless); install Mesa's EGL (libegl-mesa0)");
  }
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (getPlatformDisplay == nullptr) return fail("EGL lacks eglGetPlatformDisplayEXT");
  EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY) return fail(EglError("eglGetPlatformDisplay(surfaceless)"));
  EGLint major = 0;
  EGLint minor = 0;
  if (eglInitialize(display, &major, &minor) != EGL_TRUE) return fail(EglError("eglInitialize"));
  // From here on every failing return destroys `self`, which releases the thread and any context
  // already made.
  auto self = std::unique_ptr<EglContext>(new EglContext);
  self->display_ = display;
  if (eglBindAPI(EGL_OPENGL_ES_API) != EGL_TRUE) return fail(EglError("eglBindAPI(OpenGL ES)"));
  // We draw only into framebuffer objects, so any configuration will do; the
  // surfaceless platform offers pbuffer ones (and contexts without one).
  const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                     EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  // eglChooseConfig can succeed and still match nothing, hence the test of `count`. The context
  // can then be made without a configuration, but only where the display's extensions allow it.
  if (eglChooseConfig(display, configAttributes, &config, 1, &count) != EGL_TRUE || count < 1) {
    const char* ext = eglQueryString(display, EGL_EXTENSIONS);
    if (ext == nullptr || std::string(ext).find("EGL_KHR_no_config_context") == std::string::npos) {
      return fail("EGL offers no configuration for OpenGL ES 3");
    }
    config = EGL_NO_CONFIG_KHR;
  }
  const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
  if (context == EGL_NO_CONTEXT) return fail(EglError("eglCreateContext(OpenGL ES 3.0)"));
  self->context_ = context;
  if (eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) != EGL_TRUE) {
    return fail(EglError("eglMakeCurrent without a surface"));
  }
  return self;
}

EglContext::~EglContext() {
  auto display = static_cast<EGLDisplay>(display_);
  if (display == nullptr) return;
  // Unbound first, because EGL puts off destroying a context for as long as it is current.
  eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (context_ != nullptr) eglDestroyContext(display, static_cast<EGLContext>(context_));
  // The display stays initialised: there is one per process, the next context
  // (tests make many) reuses it, and terminating it would unload and reload
  // Mesa's driver each time.
  eglReleaseThread();
}

}  // namespace pasture::render
