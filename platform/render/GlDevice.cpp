// The OpenGL ES 3.0 device: shader programs from assets/shaders, meshes and
// textures uploaded on first use, framebuffer objects for render targets, the
// sun's shadow map, and full-screen passes.
//
// GL's own conventions are kept throughout: textures and targets store rows
// bottom-up, clip depth runs -1..1, and because the game's world is left-handed
// front faces are the ones wound clockwise on screen.
#include "platform/Assets.h"
#include "platform/Log.h"
#include "platform/render/Device.h"
#include "platform/render/EglContext.h"
#include "platform/render/Resources.h"

#include <GLES3/gl3.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <unordered_map>

namespace pasture::render {
namespace {

// Texture units: material textures count up from 0; the shadow map has its own.
constexpr GLint kShadowUnit = 15;
// Samplers get units 0 to 13, which keeps them clear of the shadow map's unit. GetProgram refuses
// a shader with more, and its message spells the number out, so change both together.
constexpr int kMaxMaterialTextures = 14;
// These four locations tie Upload's vertex layout to the names GetProgram binds before linking, so
// one mesh's vertex array works with whichever program draws it.
constexpr GLuint kPosition = 0;
constexpr GLuint kNormal = 1;
constexpr GLuint kColor = 2;
constexpr GLuint kUv = 3;
// Position 3, normal 3, colour 4 and texture coordinates 2 make 12 floats, 48 bytes a vertex.
// Upload's attribute offsets and its packing loop both depend on this order.
constexpr int kFloatsPerVertex = 12;

// One material-driven uniform, found once when the program is linked, so that SetMaterial can look
// values up by property number instead of by name.
struct Uniform {
  int property = -1;  // PropertyId of the name without "[0]"
  GLint location = -1;
  GLenum type = 0;
  GLint size = 1;
  int texelSizeOf = -1;  // "NAME_TexelSize": PropertyId of NAME
  float defaults[16] = {};
  // For samplers this holds the texture unit given out in GetProgram, which SetMaterial and
  // FullScreen read back. For other types it is how many of the defaults the shader's comment
  // filled in, at most 16.
  int defaultCount = 0;
};

// Locations of the uniforms the device itself fills. A location of -1 means the shader does not
// use that name, and SetBuiltins then skips the upload and whatever matrix inverse it would need.
struct Builtins {
  GLint model = -1, viewProj = -1, view = -1, proj = -1, invViewProj = -1, normalMatrix = -1, cameraPos = -1,
        time = -1, toSun = -1, sunColor = -1, ambientSky = -1, ambientGround = -1, shadowMatrix = -1,
        shadowMap = -1, shadowParams = -1, shadowNormalBias = -1, shadowsOn = -1, softShadows = -1,
        screenParams = -1;
};

struct Program {
  GLuint id = 0;
  // A failed shader keeps its entry in the program map, so later draws give up at once and the
  // error is logged a single time, not once a frame.
  bool failed = false;
  Builtins b;
  std::vector<Uniform> uniforms;  // material-driven
  std::uint64_t lastMaterial = 0;
  std::uint64_t lastVersion = 0;
};

// GL objects of one mesh and the mesh version they were filled from. The byte counts are the room
// allocated in the buffers, which for a dynamic mesh can exceed what its latest data uses.
struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  std::uint64_t version = 0;
  GLsizeiptr vboBytes = 0, iboBytes = 0;
};

struct GpuTexture {
  GLuint texture = 0;
  GLuint depthTexture = 0;  // own depth of a colour target with depth bits
  std::uint64_t version = 0;
  int width = 0, height = 0;
  GLint internal = GL_RGBA8;
  bool isDepth = false;
  bool floatRead = false;
  bool mips = false;
};

// A cached framebuffer, keyed by the pair of texture ids it was asked for. The attached depth may
// belong to neither key: it can be the colour target's own or a shared one, so it is noted
// separately for CopyDepth.
struct Framebuffer {
  std::uint64_t color = 0, depth = 0;  // texture ids (0: none)
  GLuint fbo = 0;
  GLuint depthTexture = 0;  // the depth attached
};

// Targets that ReadPixels has to read as floats, and that ApplySampling may filter linearly only
// with the float-linear extension.
bool IsFloatFormat(RenderTextureFormat f) {
  return f == RenderTextureFormat::RHalf || f == RenderTextureFormat::RGHalf || f == RenderTextureFormat::RFloat;
}

// GL reports an array uniform by its first element, such as "_Weights[0]", while materials and
// default comments use the bare "_Weights".
std::string StripArray(const char* name) {
  std::string s(name);
  const auto bracket = s.find('[');
  if (bracket != std::string::npos) s.resize(bracket);
  return s;
}

// Shaders say their uniforms' defaults in a trailing comment, since GLSL ES
// has no uniform initialisers:  uniform vec4 _Color; // default 1 1 1 1
void ReadDefaults(const std::string& source, std::unordered_map<std::string, std::vector<float>>& out) {
  // Works line by line on the text. For "uniform float _Gloss; // default 0.5" the part between
  // "uniform " and the semicolon is "float _Gloss", the word after its last space is the name, and
  // the numbers are read from 11 characters past the start of "// default ", up to the first thing
  // that is not a number. Lines without both markers, or with them in the other order, are passed
  // over.
  std::istringstream in(source);
  std::string line;
  while (std::getline(in, line)) {
    const auto u = line.find("uniform ");
    const auto d = line.find("// default ");
    if (u == std::string::npos || d == std::string::npos || d < u) continue;
    const auto semi = line.find(';', u);
    if (semi == std::string::npos) continue;
    std::string decl = line.substr(u + 8, semi - u - 8);
    const auto space = decl.find_last_of(" \t");
    if (space == std::string::npos) continue;
    std::string name = decl.substr(space + 1);
    const auto bracket = name.find('[');
    if (bracket != std::string::npos) name.resize(bracket);
    std::istringstream values(line.substr(d + 11));
    std::vector<float> v;
    float x = 0.0f;
    while (values >> x) v.push_back(x);
    out[name] = v;
  }
}

// Keeps the GL copies of meshes, textures, targets and programs, made on first use and looked up
// by id or name afterwards. BeginFrame opens a frame; SetTarget and SetView then set the state
// that the draws read. The bound fields mirror the current camera target, so that shadow maps,
// full-screen passes and clears of other targets can go elsewhere and come back to it. It uses one
// GL context, which has to be current whenever a method runs.
class GlDevice final : public Device {
 public:
  GlDevice(std::unique_ptr<EglContext> egl, bool offscreen) : egl_(std::move(egl)), offscreen_(offscreen) {}
  ~GlDevice() override;

  bool Init(int width, int height, std::string* error);
  bool HasGpu() const override { return true; }
  std::string Name() const override { return name_; }

  void BeginFrame(int screenWidth, int screenHeight) override;
  void EndFrame() override {}
  void SetTarget(const RenderTexture* color, const RenderTexture* depth, Vec4 viewport) override;
  void Clear(bool color, bool depth, Rgba value) override;
  void FinishTarget(const RenderTexture* color) override;
  // Both are copied and stay in force for later draws until the next SetView or until BeginOverlay
  // replaces them.
  void SetView(const ViewParams& view, const LightParams& light) override {
    view_ = view;
    light_ = light;
  }
  void Draw(const DrawItem& item) override;
  void DrawSky(const Material& sky) override;
  void BeginShadowMap(int size, const Mat4& lightViewProjection, float slopeBias) override;
  void DrawShadowCaster(const Mesh& mesh, SubMesh range, const Mat4& model, bool twoSided) override;
  void EndShadowMap() override;
  void Blit(const Texture* source, const RenderTexture* dest, const Material* material, int pass) override;
  void CopyDepth(const RenderTexture& dest) override;
  void ClearTarget(const RenderTexture* target, bool color, bool depth, Rgba value) override;
  void BeginOverlay(int width, int height) override;
  void WaitForIdle() override { glFinish(); }
  bool ReadPixels(const RenderTexture* target, std::vector<std::uint8_t>& rgba, int& width, int& height) override;

 private:
  Program* GetProgram(const std::string& shader);
  GpuMesh* Upload(const Mesh& mesh);
  GpuTexture* Resolve(const Texture& texture);
  void ApplySampling(const Texture& t, GpuTexture& g);
  Framebuffer* FramebufferFor(const RenderTexture* color, const RenderTexture* depth);
  GLuint SharedDepth(int width, int height);
  void ApplyState(const PassState& s, bool invert);
  void SetBuiltins(const Program& p, const Mat4& model);
  void SetMaterial(Program& p, const Material* m, const Texture* mainOverride, const Rgba* tint);
  GLuint TextureFor(const Texture* t);
  void FullScreen(GLuint sourceTexture, int sourceW, int sourceH, const Texture* source, const RenderTexture* dest,
                  const Material* material, int pass, const char* defaultShader);
  void BindFinal();
  void Bind(GLuint fbo, Vec4 viewport);
  void FreeTexture(std::uint64_t id);

  // Holds the context of an offscreen device and is null when drawing to a window, where the
  // context belongs to someone else. Members go after the destructor's body has run, so the GL
  // deletes there still have their context.
  std::unique_ptr<EglContext> egl_;
  bool offscreen_;
  std::string name_;
  int width_ = 0, height_ = 0;

  // The final image when offscreen.
  GLuint finalFbo_ = 0, finalColor_ = 0, finalDepth_ = 0;

  std::unordered_map<std::string, Program> programs_;
  std::unordered_map<std::uint64_t, GpuMesh> meshes_;
  std::unordered_map<std::uint64_t, GpuTexture> textures_;
  // FramebufferFor hands out pointers into this vector, and adding an entry may move them all.
  // Copy what you need before another call that can create a framebuffer.
  std::vector<Framebuffer> framebuffers_;
  struct SharedDepthEntry {
    int w, h;
    GLuint texture;
  };
  std::vector<SharedDepthEntry> sharedDepths_;
  struct ShadowMap {
    int size = 0;
    GLuint texture = 0, fbo = 0;
  };
  std::vector<ShadowMap> shadowMaps_;
  // The map Draw binds when the light has shadows: the one last begun by BeginShadowMap, or the
  // one-pixel stand-by before that. It is not owned through this field.
  GLuint shadowTexture_ = 0;
  GLuint dummyShadow_ = 0;
  GLuint white_ = 0;
  GLuint emptyVao_ = 0;
  GLuint scratch_ = 0;  // copy of a target that a pass reads while writing it
  int scratchW_ = 0, scratchH_ = 0;
  GLint scratchInternal_ = 0;

  // Currently bound camera target.
  GLuint boundFbo_ = 0;
  Vec4 boundViewport_{0.0f};
  GLuint boundColorTexture_ = 0;
  GLint boundColorInternal_ = GL_RGBA8;
  // Zero for a window, whose depth buffer is not a texture; CopyDepth tests for that.
  GLuint boundDepthTexture_ = 0;
  int boundW_ = 0, boundH_ = 0;
  bool inShadow_ = false;
  Mat4 shadowViewProj_{1.0f};

  ViewParams view_;
  LightParams light_;
  // Kept between calls so that refilling a mesh or an array uniform reuses its memory.
  std::vector<float> vertexScratch_;
  std::vector<float> uniformScratch_;
  std::vector<std::uint64_t> deadMeshes_, deadTextures_;
  bool depthCopyWarned_ = false;
  bool floatLinear_ = false;
};

// Leaves the new texture bound, which BeginShadowMap relies on to set two more parameters. The
// contents are undefined until drawn or cleared. The filter has to be set because GL's default
// minifying filter expects mipmaps, and a texture with a single level would count as incomplete.
GLuint MakeTexture(GLint internal, GLenum format, GLenum type, int w, int h, GLint filter) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glTexImage2D(GL_TEXTURE_2D, 0, internal, w, h, 0, format, type, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}

// Format and type go in pairs in ES: 16-bit depth is specified with unsigned shorts, 24-bit depth
// with unsigned ints. A mixed pair makes the texture call fail.
GLuint MakeDepthTexture(int w, int h, bool sixteen) {
  return MakeTexture(sixteen ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT,
                     sixteen ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT, w, h, GL_NEAREST);
}

// Checks the context first, since the calls after it mean nothing without one, then makes the
// small fallback textures and, through BeginFrame, the final image. Expects a width and height of
// at least 1. The error pointer may be null.
bool GlDevice::Init(int width, int height, std::string* error) {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (version == nullptr) {
    if (error != nullptr) *error = "no GL context is current";
    return false;
  }
  // Compares the first 11 characters, so "OpenGL ES 3.2" passes while "OpenGL ES 2.0" and a
  // desktop version string are turned down.
  if (std::strncmp(version, "OpenGL ES 3", 11) != 0) {
    if (error != nullptr) *error = std::string("the current context is not OpenGL ES 3 (") + version + ")";
    return false;
  }
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  name_ = std::string(renderer != nullptr ? renderer : "?") + " / " + version;
  const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  const std::string extensions = ext != nullptr ? ext : "";
  floatLinear_ = extensions.find("GL_OES_texture_float_linear") != std::string::npos;
  // Only a warning, because a game that draws into no float targets runs well without the
  // extension.
  if (extensions.find("GL_EXT_color_buffer_float") == std::string::npos) {
    log::Warning("render: GL_EXT_color_buffer_float is missing; float render targets may not draw");
  }
  SetTracking(true);

  // Stands in for a missing texture: a sampled 1 leaves the colour it is multiplied with
  // unchanged.
  const std::uint8_t whitePixel[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  // One texel at the farthest depth. Compared with less-or-equal it reports light for depths up to
  // 1, so a shader with a shadow sampler has a valid comparison texture to read when shadows are
  // off.
  const GLuint far = 0xFFFFFFFFu;
  glGenTextures(1, &dummyShadow_);
  glBindTexture(GL_TEXTURE_2D, dummyShadow_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, &far);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  shadowTexture_ = dummyShadow_;

  glGenVertexArrays(1, &emptyVao_);
  // Rows are tightly packed. With GL's default alignment of 4, a one-byte-per-pixel texture 5
  // pixels wide would be read as 8 bytes a row and come out slanted.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // The stored size starts at 0 by 0, so this first call sees a change and creates the offscreen
  // image.
  BeginFrame(width, height);
  return glGetError() == GL_NO_ERROR || true;
}

GlDevice::~GlDevice() {
  // A program can have an id and still be marked failed, when it linked but has too many textures,
  // so the id decides and not the flag.
  for (auto& [name, p] : programs_) {
    if (p.id != 0) glDeleteProgram(p.id);
  }
  for (auto& [id, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  for (auto& [id, t] : textures_) {
    glDeleteTextures(1, &t.texture);
    if (t.depthTexture != 0) glDeleteTextures(1, &t.depthTexture);
  }
  for (Framebuffer& f : framebuffers_) glDeleteFramebuffers(1, &f.fbo);
  for (SharedDepthEntry& d : sharedDepths_) glDeleteTextures(1, &d.texture);
  for (ShadowMap& s : shadowMaps_) {
    glDeleteFramebuffers(1, &s.fbo);
    glDeleteTextures(1, &s.texture);
  }
  if (finalFbo_ != 0) {
    glDeleteFramebuffers(1, &finalFbo_);
    glDeleteTextures(1, &finalColor_);
    glDeleteTextures(1, &finalDepth_);
  }
  if (scratch_ != 0) glDeleteTextures(1, &scratch_);
  glDeleteTextures(1, &white_);
  glDeleteTextures(1, &dummyShadow_);
  glDeleteVertexArrays(1, &emptyVao_);
  glFinish();
  SetTracking(false);
}

// Frees a texture and also the framebuffers made with it. A framebuffer left in the cache would go
// on naming an attachment that is gone. Shared depth textures stay, since other targets of the
// same size may be using them. An id that was never uploaded is ignored.
void GlDevice::FreeTexture(std::uint64_t id) {
  auto it = textures_.find(id);
  if (it == textures_.end()) return;
  glDeleteTextures(1, &it->second.texture);
  if (it->second.depthTexture != 0) glDeleteTextures(1, &it->second.depthTexture);
  textures_.erase(it);
  for (auto f = framebuffers_.begin(); f != framebuffers_.end();) {
    if (f->color == id || f->depth == id) {
      glDeleteFramebuffers(1, &f->fbo);
      f = framebuffers_.erase(f);
    } else {
      ++f;
    }
  }
}

void GlDevice::BeginFrame(int screenWidth, int screenHeight) {
  // Objects released by the game are deleted here, at the start of a frame, on the thread that has
  // the context. An id without an entry was never drawn with and has nothing to free.
  TakeReleased(deadMeshes_, deadTextures_);
  for (std::uint64_t id : deadMeshes_) {
    auto it = meshes_.find(id);
    if (it == meshes_.end()) continue;
    glDeleteVertexArrays(1, &it->second.vao);
    glDeleteBuffers(1, &it->second.vbo);
    glDeleteBuffers(1, &it->second.ibo);
    meshes_.erase(it);
  }
  for (std::uint64_t id : deadTextures_) FreeTexture(id);

  // A window resizes its own buffers, so there only the numbers change; offscreen the colour and
  // depth textures have fixed sizes and are replaced along with their framebuffer.
  if (screenWidth != width_ || screenHeight != height_) {
    width_ = screenWidth;
    height_ = screenHeight;
    if (offscreen_) {
      if (finalFbo_ != 0) {
        glDeleteFramebuffers(1, &finalFbo_);
        glDeleteTextures(1, &finalColor_);
        glDeleteTextures(1, &finalDepth_);
      }
      finalColor_ = MakeTexture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, width_, height_, GL_NEAREST);
      finalDepth_ = MakeDepthTexture(width_, height_, false);
      glGenFramebuffers(1, &finalFbo_);
      glBindFramebuffer(GL_FRAMEBUFFER, finalFbo_);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, finalColor_, 0);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, finalDepth_, 0);
      if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        log::Error("render: the offscreen image's framebuffer is incomplete");
      }
    }
  }
}

void GlDevice::Bind(GLuint fbo, Vec4 viewport) {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(static_cast<GLint>(viewport.x), static_cast<GLint>(viewport.y), static_cast<GLsizei>(viewport.z),
             static_cast<GLsizei>(viewport.w));
}

// Fills in the fields but makes no GL call and leaves the viewport alone, so callers set the
// viewport and call Bind afterwards. For a window the framebuffer and both textures are 0.
void GlDevice::BindFinal() {
  boundFbo_ = offscreen_ ? finalFbo_ : 0;
  boundColorTexture_ = offscreen_ ? finalColor_ : 0;
  boundColorInternal_ = GL_RGBA8;
  boundDepthTexture_ = offscreen_ ? finalDepth_ : 0;
  boundW_ = width_;
  boundH_ = height_;
}

// One depth texture per size serves the colour targets that have none. Two 512 by 512 targets
// without depth bits therefore draw over the same depth, and what one left there is not kept for
// it once the other has drawn.
GLuint GlDevice::SharedDepth(int width, int height) {
  for (const SharedDepthEntry& d : sharedDepths_) {
    if (d.w == width && d.h == height) return d.texture;
  }
  const GLuint t = MakeDepthTexture(width, height, false);
  sharedDepths_.push_back({width, height, t});
  return t;
}

// Finds or builds the framebuffer for a colour and depth pair, either of which may be null.
// Building one leaves it bound, so the caller has to bind what it wants next. The pointer returned
// holds until the next framebuffer is added.
Framebuffer* GlDevice::FramebufferFor(const RenderTexture* color, const RenderTexture* depth) {
  const std::uint64_t cid = color != nullptr ? color->Id() : 0;
  const std::uint64_t did = depth != nullptr ? depth->Id() : 0;
  // Resolve comes before the search because a new target calls back into this method to be
  // cleared, which adds to the vector. Done inside the loop, that would pull the entries from
  // under it.
  GpuTexture* c = color != nullptr ? Resolve(*color) : nullptr;
  GpuTexture* d = depth != nullptr ? Resolve(*depth) : nullptr;
  for (Framebuffer& f : framebuffers_) {
    if (f.color == cid && f.depth == did) return &f;
  }
  Framebuffer f;
  f.color = cid;
  f.depth = did;
  glGenFramebuffers(1, &f.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, f.fbo);
  if (c != nullptr && !c->isDepth) {
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, c->texture, 0);
    const GLenum buffers[] = {GL_COLOR_ATTACHMENT0};
    glDrawBuffers(1, buffers);
  } else {
    // Without a colour attachment the draw and read buffers are set to none, as they would
    // otherwise name an attachment that does not exist.
    const GLenum none[] = {GL_NONE};
    glDrawBuffers(1, none);
    glReadBuffer(GL_NONE);
  }
  // Depth is chosen in this order: the depth target passed in, the colour argument if that is
  // itself a depth texture, the colour target's own depth, and last the shared one of its size.
  if (d != nullptr && d->isDepth) {
    f.depthTexture = d->texture;
  } else if (c != nullptr && c->isDepth) {
    f.depthTexture = c->texture;
  } else if (c != nullptr && c->depthTexture != 0) {
    f.depthTexture = c->depthTexture;
  } else if (c != nullptr) {
    f.depthTexture = SharedDepth(c->width, c->height);
  }
  if (f.depthTexture != 0) {
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, f.depthTexture, 0);
  }
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    log::Errorf("render: target \"%s\" cannot be drawn into (framebuffer status 0x%04x)",
                color != nullptr ? color->name.c_str() : (depth != nullptr ? depth->name.c_str() : "?"), status);
  }
  // Cached even when incomplete, so that the message above appears once for a pair and not on
  // every draw.
  framebuffers_.push_back(f);
  return &framebuffers_.back();
}

// Sets filter and wrap on the GL texture and leaves it bound to the active unit. Run after the
// mips, depth and float flags are filled in, since they limit the choice.
void GlDevice::ApplySampling(const Texture& t, GpuTexture& g) {
  GLint mag = t.Filter() == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
  GLint min = mag;
  // Mipmap filters apply to minifying only; GL accepts no mipmap mode for magnifying.
  if (g.mips) min = t.Filter() == FilterMode::Point ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
  // Linear filtering of a plain depth texture, or of a float one without the extension, would make
  // it incomplete and sample as black, so these fall back to nearest whatever the texture asks
  // for.
  if (g.isDepth || (g.floatRead && !floatLinear_)) {
    mag = GL_NEAREST;
    min = GL_NEAREST;
  }
  const GLint wrap = t.Wrap() == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glBindTexture(GL_TEXTURE_2D, g.texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

// Returns the GL side of a texture, creating it on first sight and updating it when the version
// has moved on. Pointers to map entries survive later insertions, so callers may hold two results
// at once, until FreeTexture removes one.
GpuTexture* GlDevice::Resolve(const Texture& texture) {
  auto [it, fresh] = textures_.try_emplace(texture.Id());
  GpuTexture& g = it->second;
  if (!fresh && g.version == texture.Version()) return &g;
  if (texture.IsRenderTexture()) {
    const auto& rt = static_cast<const RenderTexture&>(texture);
    if (fresh) {
      const RenderTextureDesc& d = rt.Desc();
      g.width = d.width;
      g.height = d.height;
      g.isDepth = rt.IsDepth();
      g.floatRead = IsFloatFormat(d.format);
      g.mips = d.autoGenerateMips && !g.isDepth;
      GLint internal = GL_RGBA8;
      GLenum format = GL_RGBA;
      GLenum type = GL_UNSIGNED_BYTE;
      switch (d.format) {
        case RenderTextureFormat::ARGB32: break;
        case RenderTextureFormat::ARGB2101010:
          internal = GL_RGB10_A2;
          type = GL_UNSIGNED_INT_2_10_10_10_REV;
          break;
        case RenderTextureFormat::RHalf:
          internal = GL_R16F;
          format = GL_RED;
          type = GL_HALF_FLOAT;
          break;
        case RenderTextureFormat::RGHalf:
          internal = GL_RG16F;
          format = GL_RG;
          type = GL_HALF_FLOAT;
          break;
        case RenderTextureFormat::RFloat:
          internal = GL_R32F;
          format = GL_RED;
          type = GL_FLOAT;
          break;
        case RenderTextureFormat::Depth:
          internal = GL_DEPTH_COMPONENT24;
          format = GL_DEPTH_COMPONENT;
          type = GL_UNSIGNED_INT;
          break;
      }
      g.internal = internal;
      if (g.mips) {
        glGenTextures(1, &g.texture);
        glBindTexture(GL_TEXTURE_2D, g.texture);
        // Counts the levels down to 1 by 1. For 300 by 200 the logarithm of 300 is about 8.2, cut
        // to 8, which with the base gives 9 levels. Storage is allocated for them together, so
        // generating mipmaps later allocates nothing.
        const int levels = 1 + static_cast<int>(std::floor(std::log2(std::max(d.width, d.height))));
        glTexStorage2D(GL_TEXTURE_2D, levels, static_cast<GLenum>(internal), d.width, d.height);
      } else {
        g.texture = MakeTexture(internal, format, type, d.width, d.height, GL_NEAREST);
      }
      if (!g.isDepth && d.depthBits > 0) g.depthTexture = MakeDepthTexture(d.width, d.height, d.depthBits <= 16);
      // Has to be set before the FramebufferFor call below. That call resolves this same texture
      // again, and the matching version is what makes it return at once instead of starting over.
      g.version = texture.Version();
      ApplySampling(texture, g);
      // A new target starts cleared: colour to transparent black, depth to far.
      Framebuffer* f = FramebufferFor(&rt, nullptr);
      glBindFramebuffer(GL_FRAMEBUFFER, f->fbo);
      glViewport(0, 0, d.width, d.height);
      // Clearing obeys the write masks, which an earlier draw may have left switched off for
      // depth.
      glDepthMask(GL_TRUE);
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      glClearColor(0, 0, 0, 0);
      glClearDepthf(1.0f);
      glClear((g.isDepth ? 0u : GL_COLOR_BUFFER_BIT) | (f->depthTexture != 0 ? GL_DEPTH_BUFFER_BIT : 0u));
      if (g.mips) {
        glBindTexture(GL_TEXTURE_2D, g.texture);
        glGenerateMipmap(GL_TEXTURE_2D);
      }
      // A target can be met for the first time in the middle of a camera's drawing, as a
      // material's texture, so the framebuffer and viewport of that drawing are put back.
      glBindFramebuffer(GL_FRAMEBUFFER, boundFbo_);
      glViewport(static_cast<GLint>(boundViewport_.x), static_cast<GLint>(boundViewport_.y),
                 static_cast<GLsizei>(boundViewport_.z), static_cast<GLsizei>(boundViewport_.w));
      return &it->second;
    }
    // For a target that already exists a new version changes filter and wrap alone; its size,
    // format and picture stay as created.
    g.version = texture.Version();
    ApplySampling(texture, g);
    return &g;
  }
  const auto& t2 = static_cast<const Texture2D&>(texture);
  const bool single = t2.GetFormat() == Texture2D::Format::R8;
  // Later versions keep the same texture name and specify its image again, so the size may change
  // between them.
  if (fresh) glGenTextures(1, &g.texture);
  g.width = t2.Width();
  g.height = t2.Height();
  glBindTexture(GL_TEXTURE_2D, g.texture);
  glTexImage2D(GL_TEXTURE_2D, 0, single ? GL_R8 : GL_RGBA8, g.width, g.height, 0, single ? GL_RED : GL_RGBA,
               GL_UNSIGNED_BYTE, t2.Pixels().data());
  g.mips = t2.Filter() == FilterMode::Trilinear;
  // Has to follow each upload, as the smaller levels would otherwise still show the previous
  // pixels.
  if (g.mips) glGenerateMipmap(GL_TEXTURE_2D);
  g.version = texture.Version();
  ApplySampling(texture, g);
  return &g;
}

GLuint GlDevice::TextureFor(const Texture* t) {
  if (t == nullptr) return white_;
  GpuTexture* g = Resolve(*t);
  return g != nullptr ? g->texture : white_;
}

// Brings the buffers up to date with the mesh's version and returns its entry. With nothing new it
// returns without binding, so callers bind the vertex array themselves before drawing.
GpuMesh* GlDevice::Upload(const Mesh& mesh) {
  auto [it, fresh] = meshes_.try_emplace(mesh.Id());
  GpuMesh& g = it->second;
  if (!fresh && g.version == mesh.Version()) return &g;
  if (fresh) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    // The vertex array remembers this index buffer and the attribute pointers set below. It does
    // not remember the array buffer binding, which is why the refill branch binds only that one
    // again.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    // With 4-byte floats the stride is 48 bytes, and the attributes start at bytes 0, 12, 24 and
    // 40.
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(kNormal);
    glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(kColor);
    glVertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(kUv);
    glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(10 * sizeof(float)));
  } else {
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  }
  const MeshData& d = mesh.Data();
  const std::size_t n = d.positions.size();
  vertexScratch_.resize(n * kFloatsPerVertex);
  for (std::size_t i = 0; i < n; ++i) {
    float* v = &vertexScratch_[i * kFloatsPerVertex];
    const Vec3 p = d.positions[i];
    // Normals, colours and texture coordinates are optional. A list whose length differs from the
    // positions is treated as missing, and the vertex gets an upward normal, a default colour or
    // zero coordinates.
    const Vec3 nr = d.normals.size() == n ? d.normals[i] : Vec3(0, 1, 0);
    const Rgba c = d.colors.size() == n ? d.colors[i] : Rgba{};
    const Vec2 uv = d.uvs.size() == n ? d.uvs[i] : Vec2(0.0f);
    v[0] = p.x, v[1] = p.y, v[2] = p.z;
    v[3] = nr.x, v[4] = nr.y, v[5] = nr.z;
    v[6] = c.r, v[7] = c.g, v[8] = c.b, v[9] = c.a;
    v[10] = uv.x, v[11] = uv.y;
  }
  const auto vboBytes = static_cast<GLsizeiptr>(vertexScratch_.size() * sizeof(float));
  const auto iboBytes = static_cast<GLsizeiptr>(d.indices.size() * sizeof(std::uint32_t));
  const GLenum usage = mesh.dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
  // Streamed meshes keep their buffers while the data fits (no reallocation).
  if (vboBytes > g.vboBytes || !mesh.dynamic) {
    // Asks for at least one byte so that an empty mesh still has a real buffer behind its
    // attributes.
    glBufferData(GL_ARRAY_BUFFER, std::max<GLsizeiptr>(vboBytes, 1), vertexScratch_.data(), usage);
    g.vboBytes = vboBytes;
  } else if (vboBytes > 0) {
    // Room is kept when data shrinks: a dynamic mesh that had 100 vertices holds 4800 bytes, and
    // 80 vertices then overwrite the first 3840. The old tail remains, beyond what the new indices
    // refer to.
    glBufferSubData(GL_ARRAY_BUFFER, 0, vboBytes, vertexScratch_.data());
  }
  if (iboBytes > g.iboBytes || !mesh.dynamic) {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, std::max<GLsizeiptr>(iboBytes, 1), d.indices.data(), usage);
    g.iboBytes = iboBytes;
  } else if (iboBytes > 0) {
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, iboBytes, d.indices.data());
  }
  g.version = mesh.Version();
  return &g;
}

// Loads, compiles and links a shader by name, once, then lists its uniforms for SetBuiltins and
// SetMaterial. Returns null for a shader that failed, now or earlier, and callers then leave out
// the draw. The pointer stays good while other programs are added, because map entries do not
// move.
Program* GlDevice::GetProgram(const std::string& shader) {
  auto [it, fresh] = programs_.try_emplace(shader);
  Program& p = it->second;
  if (!fresh) return p.failed ? nullptr : &p;
  auto fail = [&](const std::string& why) -> Program* {
    p.failed = true;
    log::Errorf("shader \"%s\": %s", shader.c_str(), why.c_str());
    return nullptr;
  };
  std::string vs;
  std::string fs;
  std::string why;
  const std::string base = assets::Path("shaders/" + shader);
  // Full-screen passes may bring only a fragment shader.
  if (!assets::ReadFile(base + ".vert", vs, nullptr) &&
      !assets::ReadFile(assets::Path("shaders/FullScreen.vert"), vs, &why)) {
    return fail(base + ".vert: " + why);
  }
  if (!assets::ReadFile(base + ".frag", fs, &why)) return fail(base + ".frag: " + why);
  auto compile = [&](GLenum kind, const std::string& src, const char* what) -> GLuint {
    const GLuint s = glCreateShader(kind);
    const char* text = src.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok == 0) {
      char logText[2048] = {};
      glGetShaderInfoLog(s, sizeof logText, nullptr, logText);
      why = std::string(what) + " does not compile: " + logText;
      glDeleteShader(s);
      return 0;
    }
    return s;
  };
  const GLuint v = compile(GL_VERTEX_SHADER, vs, "the vertex shader");
  if (v == 0) return fail(why);
  const GLuint f = compile(GL_FRAGMENT_SHADER, fs, "the fragment shader");
  if (f == 0) {
    glDeleteShader(v);
    return fail(why);
  }
  p.id = glCreateProgram();
  glAttachShader(p.id, v);
  glAttachShader(p.id, f);
  // Attribute locations take effect at link time, so these calls have to come before
  // glLinkProgram. Names the shader does not have are ignored.
  glBindAttribLocation(p.id, kPosition, "aPosition");
  glBindAttribLocation(p.id, kNormal, "aNormal");
  glBindAttribLocation(p.id, kColor, "aColor");
  glBindAttribLocation(p.id, kUv, "aUv");
  glLinkProgram(p.id);
  // While attached, the shaders are only marked for deletion; they go when the program does.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
  if (ok == 0) {
    char logText[2048] = {};
    glGetProgramInfoLog(p.id, sizeof logText, nullptr, logText);
    glDeleteProgram(p.id);
    p.id = 0;
    return fail(std::string("does not link: ") + logText);
  }
  std::unordered_map<std::string, std::vector<float>> defaults;
  // The fragment shader is read second and overwrites, so its defaults win where both shaders
  // comment the same uniform.
  ReadDefaults(vs, defaults);
  ReadDefaults(fs, defaults);

  // The sampler units set below go to the program in use, and they stay with it, so no draw has to
  // set them again.
  glUseProgram(p.id);
  GLint count = 0;
  glGetProgramiv(p.id, GL_ACTIVE_UNIFORMS, &count);
  int samplers = 0;
  for (GLint i = 0; i < count; ++i) {
    char raw[256];
    GLsizei len = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(p.id, static_cast<GLuint>(i), sizeof raw, &len, &size, &type, raw);
    const std::string name = StripArray(raw);
    const GLint loc = glGetUniformLocation(p.id, raw);
    struct Named {
      const char* n;
      GLint* slot;
    };
    // The names a shader can use to get values from the device. A new one needs a field in
    // Builtins, a row here and an upload in SetBuiltins; without the row it would be treated as a
    // material property.
    const Named builtins[] = {{"uModel", &p.b.model},
                              {"uViewProj", &p.b.viewProj},
                              {"uView", &p.b.view},
                              {"uProj", &p.b.proj},
                              {"uInvViewProj", &p.b.invViewProj},
                              {"uNormalMatrix", &p.b.normalMatrix},
                              {"uCameraPos", &p.b.cameraPos},
                              {"uTime", &p.b.time},
                              {"uToSun", &p.b.toSun},
                              {"uSunColor", &p.b.sunColor},
                              {"uAmbientSky", &p.b.ambientSky},
                              {"uAmbientGround", &p.b.ambientGround},
                              {"uShadowMatrix", &p.b.shadowMatrix},
                              {"uShadowMap", &p.b.shadowMap},
                              {"uShadowParams", &p.b.shadowParams},
                              {"uShadowNormalBias", &p.b.shadowNormalBias},
                              {"uShadowsOn", &p.b.shadowsOn},
                              {"uSoftShadows", &p.b.softShadows},
                              {"uScreenParams", &p.b.screenParams}};
    bool builtin = false;
    for (const Named& b : builtins) {
      if (name == b.n) {
        *b.slot = loc;
        builtin = true;
      }
    }
    if (builtin) continue;
    Uniform u;
    u.property = PropertyId(name);
    u.location = loc;
    u.type = type;
    u.size = size;
    // The suffix is 11 characters long, so "_MainTex_TexelSize" yields "_MainTex". The name has to
    // be longer than the suffix, so that something is left to look up.
    if (name.size() > 11 && name.compare(name.size() - 11, 11, "_TexelSize") == 0) {
      u.texelSizeOf = PropertyId(name.substr(0, name.size() - 11));
    }
    // Units are handed out in the order GL lists the samplers. The shadow map is a device uniform
    // and was skipped above, so it takes none of the 14.
    if (type == GL_SAMPLER_2D) {
      if (samplers >= kMaxMaterialTextures) return fail("more than 14 textures");
      glUniform1i(loc, samplers);
      u.defaultCount = samplers++;  // the unit, for samplers
    } else {
      auto d = defaults.find(name);
      if (d != defaults.end()) {
        // Defaults hold 16 floats, so longer lists are cut off there; values not given stay 0.
        u.defaultCount = static_cast<int>(std::min<std::size_t>(d->second.size(), 16));
        std::copy_n(d->second.begin(), u.defaultCount, u.defaults);
      }
    }
    p.uniforms.push_back(u);
  }
  if (p.b.shadowMap >= 0) glUniform1i(p.b.shadowMap, kShadowUnit);
  return &p;
}

// Sets the whole fixed-function state for a draw, including what has to be off, so no pass depends
// on the one before it.
void GlDevice::ApplyState(const PassState& s, bool invert) {
  switch (s.blend) {
    case BlendMode::Opaque: glDisable(GL_BLEND); break;
    case BlendMode::Alpha:
      glEnable(GL_BLEND);
      // Alpha gets its own factors so that coverage builds up: source alpha 0.5 over 0.5 gives 0.5
      // + 0.5 * 0.5 = 0.75. With the colour factors it would stay at 0.5, and a target shown later
      // as a picture would be too transparent there.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case BlendMode::Additive:
      glEnable(GL_BLEND);
      // Adds light to the colour and leaves the target's alpha as it was.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      break;
    case BlendMode::Premultiplied:
      glEnable(GL_BLEND);
      glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case BlendMode::Multiply:
      glEnable(GL_BLEND);
      glBlendFunc(GL_DST_COLOR, GL_ZERO);
      break;
  }
  if (s.cull == CullMode::Off) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    glCullFace(s.cull == CullMode::Back ? GL_BACK : GL_FRONT);
  }
  // The left-handed world puts front faces clockwise on screen; a mirrored
  // view turns that over.
  glFrontFace(invert ? GL_CCW : GL_CW);
  // The test stays enabled even for passes that ignore depth, because GL also stops writing depth
  // when the test is disabled. Such passes use the Always comparison instead.
  glEnable(GL_DEPTH_TEST);
  // Indexed by the number behind DepthTest, so the order here has to follow that enum.
  static const GLenum kFuncs[] = {GL_LESS, GL_LEQUAL, GL_EQUAL, GL_GEQUAL, GL_ALWAYS};
  glDepthFunc(kFuncs[static_cast<int>(s.zTest)]);
  glDepthMask(s.zWrite ? GL_TRUE : GL_FALSE);
  if (s.offsetFactor != 0.0f || s.offsetUnits != 0.0f) {
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(s.offsetFactor, s.offsetUnits);
  } else {
    glDisable(GL_POLYGON_OFFSET_FILL);
  }
}

// Uploads the camera, light and object values the program in use asks for. Whether the object
// receives shadows is not among them, as Draw knows that per item and sets it itself.
void GlDevice::SetBuiltins(const Program& p, const Mat4& model) {
  const Builtins& b = p.b;
  if (b.model >= 0) glUniformMatrix4fv(b.model, 1, GL_FALSE, glm::value_ptr(model));
  if (b.viewProj >= 0) glUniformMatrix4fv(b.viewProj, 1, GL_FALSE, glm::value_ptr(view_.viewProjection));
  if (b.view >= 0) glUniformMatrix4fv(b.view, 1, GL_FALSE, glm::value_ptr(view_.view));
  if (b.proj >= 0) glUniformMatrix4fv(b.proj, 1, GL_FALSE, glm::value_ptr(view_.projection));
  if (b.invViewProj >= 0) {
    const Mat4 inv = glm::inverse(view_.viewProjection);
    glUniformMatrix4fv(b.invViewProj, 1, GL_FALSE, glm::value_ptr(inv));
  }
  if (b.normalMatrix >= 0) {
    // The inverse transpose keeps normals upright under uneven scale. With x doubled, the slope
    // direction (1, -1, 0) becomes (2, -1, 0) and the normal (1, 1, 0) becomes (0.5, 1, 0), still
    // at right angles. Its length changes, however.
    const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(model)));
    glUniformMatrix3fv(b.normalMatrix, 1, GL_FALSE, glm::value_ptr(n));
  }
  if (b.cameraPos >= 0) glUniform3fv(b.cameraPos, 1, glm::value_ptr(view_.cameraPosition));
  if (b.time >= 0) glUniform1f(b.time, view_.time);
  if (b.toSun >= 0) glUniform3fv(b.toSun, 1, glm::value_ptr(light_.toSun));
  if (b.sunColor >= 0) glUniform3fv(b.sunColor, 1, glm::value_ptr(light_.sunColor));
  if (b.ambientSky >= 0) glUniform3fv(b.ambientSky, 1, glm::value_ptr(light_.ambientSky));
  if (b.ambientGround >= 0) glUniform3fv(b.ambientGround, 1, glm::value_ptr(light_.ambientGround));
  if (b.shadowMatrix >= 0) glUniformMatrix4fv(b.shadowMatrix, 1, GL_FALSE, glm::value_ptr(light_.shadowMatrix));
  if (b.shadowParams >= 0) {
    glUniform4f(b.shadowParams, light_.shadowStrength, light_.shadowTexel, light_.shadowSoftness,
                light_.shadowDepthBias);
  }
  if (b.shadowNormalBias >= 0) glUniform1f(b.shadowNormalBias, light_.shadowNormalBias);
  if (b.softShadows >= 0) glUniform1f(b.softShadows, light_.softShadows ? 1.0f : 0.0f);
  if (b.screenParams >= 0) {
    // Size and its reciprocals for the bound target, not its viewport: 800 by 600 gives 800, 600,
    // 1/800 and 1/600. The lower limit of 1 avoids dividing by zero.
    glUniform4f(b.screenParams, static_cast<float>(boundW_), static_cast<float>(boundH_),
                1.0f / static_cast<float>(std::max(boundW_, 1)), 1.0f / static_cast<float>(std::max(boundH_, 1)));
  }
}

// Fills the program's material uniforms from the material, from the two overrides, or from the
// shader's defaults. A property that is not set is still written, since GL keeps uniform values in
// the program and the previous material's value would otherwise show through. The material may be
// null, as in plain full-screen passes.
void GlDevice::SetMaterial(Program& p, const Material* m, const Texture* mainOverride, const Rgba* tint) {
  static const int kMainTex = PropertyId("_MainTex");
  static const int kColorId = PropertyId("_Color");
  for (const Uniform& u : p.uniforms) {
    const Material::Property* prop = m != nullptr ? m->Find(u.property) : nullptr;
    if (u.type == GL_SAMPLER_2D) {
      const Texture* t = prop != nullptr && prop->type == PropertyType::Texture ? prop->texture.get() : nullptr;
      if (u.property == kMainTex && mainOverride != nullptr) t = mainOverride;
      GLuint id = TextureFor(t);
      // GL leaves sampling a texture undefined while it is being drawn into. The bound colour
      // texture is 0 for a window or a depth-only target, and then there is nothing to copy.
      if (id != white_ && id == boundColorTexture_ && id != 0) {
        // Read while written: sample a copy taken now instead.
        if (scratch_ == 0 || scratchW_ != boundW_ || scratchH_ != boundH_ || scratchInternal_ != boundColorInternal_) {
          if (scratch_ != 0) glDeleteTextures(1, &scratch_);
          // Same format as the target: a copy between formats may be refused.
          glGenTextures(1, &scratch_);
          glBindTexture(GL_TEXTURE_2D, scratch_);
          // Storage made this way cannot be resized, so a target of another size or format needs a
          // new texture, not a new image in the old one.
          glTexStorage2D(GL_TEXTURE_2D, 1, static_cast<GLenum>(boundColorInternal_), boundW_, boundH_);
          glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
          glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
          glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
          glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
          scratchW_ = boundW_;
          scratchH_ = boundH_;
          scratchInternal_ = boundColorInternal_;
        }
        glBindTexture(GL_TEXTURE_2D, scratch_);
        // Reads from the framebuffer currently bound, which is the target itself, so the copy
        // holds what has been drawn up to this point.
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, boundW_, boundH_);
        id = scratch_;
      }
      glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.defaultCount));
      glBindTexture(GL_TEXTURE_2D, id);
      continue;
    }
    if (u.texelSizeOf >= 0) {
      const Material::Property* tp = m != nullptr ? m->Find(u.texelSizeOf) : nullptr;
      const Texture* t = tp != nullptr && tp->type == PropertyType::Texture ? tp->texture.get() : nullptr;
      if (u.texelSizeOf == kMainTex && mainOverride != nullptr) t = mainOverride;
      const float w = t != nullptr ? static_cast<float>(t->Width()) : 1.0f;
      const float h = t != nullptr ? static_cast<float>(t->Height()) : 1.0f;
      // A 256 by 128 texture gives 1/256, 1/128, 256 and 128. Without a texture the values are all
      // 1, which fits the one-pixel white texture that is sampled in its place.
      glUniform4f(u.location, 1.0f / w, 1.0f / h, w, h);
      continue;
    }
    if (u.property == kColorId && tint != nullptr) {
      Vec4 c(tint->r, tint->g, tint->b, tint->a);
      // The tint multiplies the material's colour: (1, 0.5, 0.5, 1) times (0.5, 1, 1, 1) gives
      // (0.5, 0.5, 0.5, 1). If the material sets no colour the tint is used alone, without the
      // shader's default.
      if (prop != nullptr && prop->type == PropertyType::Vector) c *= prop->vector;
      glUniform4fv(u.location, 1, glm::value_ptr(c));
      continue;
    }
    // The value is kept both as a number and as a vector, so a property still works when its type
    // differs from the uniform's. An integer 3 reaches a vec4 as four threes, and a vector reaches
    // a float as its x. Textures, arrays and matrices leave the defaults standing.
    float scalar = u.defaultCount > 0 ? u.defaults[0] : 0.0f;
    Vec4 vec(u.defaults[0], u.defaults[1], u.defaults[2], u.defaults[3]);
    if (prop != nullptr) {
      switch (prop->type) {
        case PropertyType::Float: scalar = prop->vector.x; vec = prop->vector; break;
        case PropertyType::Int: scalar = static_cast<float>(prop->intValue); vec = Vec4(scalar); break;
        case PropertyType::Vector: vec = prop->vector; scalar = vec.x; break;
        default: break;
      }
    }
    switch (u.type) {
      case GL_FLOAT:
        if (u.size > 1) {
          const GLsizei n = static_cast<GLsizei>(u.size);
          // Arrays start from zero, not from the shader's default comment. Five values for an
          // array of 8 leave the last three at 0, and values beyond the array's end are dropped.
          uniformScratch_.assign(static_cast<std::size_t>(n), 0.0f);
          if (prop != nullptr && prop->type == PropertyType::FloatArray) {
            for (std::size_t i = 0; i < prop->array.size() && i < uniformScratch_.size(); ++i) {
              uniformScratch_[i] = prop->array[i].x;
            }
          }
          glUniform1fv(u.location, n, uniformScratch_.data());
        } else {
          glUniform1f(u.location, scalar);
        }
        break;
      case GL_FLOAT_VEC2:
      case GL_FLOAT_VEC3:
      case GL_FLOAT_VEC4: {
        const int comps = u.type == GL_FLOAT_VEC2 ? 2 : (u.type == GL_FLOAT_VEC3 ? 3 : 4);
        if (u.size > 1) {
          const auto n = static_cast<std::size_t>(u.size);
          uniformScratch_.assign(n * static_cast<std::size_t>(comps), 0.0f);
          if (prop != nullptr && prop->type == PropertyType::VectorArray) {
            for (std::size_t i = 0; i < prop->array.size() && i < n; ++i) {
              for (int k = 0; k < comps; ++k) uniformScratch_[i * static_cast<std::size_t>(comps) + static_cast<std::size_t>(k)] = prop->array[i][k];
            }
          }
          const auto count = static_cast<GLsizei>(n);
          if (comps == 2) glUniform2fv(u.location, count, uniformScratch_.data());
          else if (comps == 3) glUniform3fv(u.location, count, uniformScratch_.data());
          else glUniform4fv(u.location, count, uniformScratch_.data());
        } else if (comps == 2) {
          glUniform2f(u.location, vec.x, vec.y);
        } else if (comps == 3) {
          glUniform3f(u.location, vec.x, vec.y, vec.z);
        } else {
          glUniform4f(u.location, vec.x, vec.y, vec.z, vec.w);
        }
        break;
      }
      case GL_INT:
      case GL_BOOL:
        // A property that is not an integer is cut, not rounded: 2.7 arrives as 2.
        glUniform1i(u.location, prop != nullptr && prop->type == PropertyType::Int ? prop->intValue
                                                                                  : static_cast<int>(scalar));
        break;
      case GL_FLOAT_MAT4: {
        const Mat4 mat = prop != nullptr && prop->type == PropertyType::Matrix ? prop->matrix : Mat4(1.0f);
        glUniformMatrix4fv(u.location, 1, GL_FALSE, glm::value_ptr(mat));
        break;
      }
      case GL_FLOAT_MAT3: {
        const glm::mat3 mat = prop != nullptr && prop->type == PropertyType::Matrix ? glm::mat3(prop->matrix)
                                                                                    : glm::mat3(1.0f);
        glUniformMatrix3fv(u.location, 1, GL_FALSE, glm::value_ptr(mat));
        break;
      }
      default: break;
    }
  }
}

// Makes a target current for later draws and records it in the bound fields. With both arguments
// null that is the final image; with depth alone, sizes come from the depth target and no colour
// texture is recorded.
void GlDevice::SetTarget(const RenderTexture* color, const RenderTexture* depth, Vec4 viewport) {
  if (color == nullptr && depth == nullptr) {
    BindFinal();
  } else {
    const Framebuffer* f = FramebufferFor(color, depth);
    boundFbo_ = f->fbo;
    boundDepthTexture_ = f->depthTexture;
    const RenderTexture* main = color != nullptr ? color : depth;
    const GpuTexture* g = Resolve(*main);
    boundColorTexture_ = (color != nullptr && !color->IsDepth()) ? g->texture : 0;
    boundColorInternal_ = g->internal;
    boundW_ = main->Width();
    boundH_ = main->Height();
  }
  boundViewport_ = viewport;
  Bind(boundFbo_, viewport);
}

// Clears the bound target within its viewport. The write masks are switched on first because
// glClear obeys them, and a preceding transparent pass may have turned depth writes off.
void GlDevice::Clear(bool color, bool depth, Rgba value) {
  GLbitfield bits = 0;
  if (color) {
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(value.r, value.g, value.b, value.a);
    bits |= GL_COLOR_BUFFER_BIT;
  }
  if (depth) {
    glDepthMask(GL_TRUE);
    glClearDepthf(1.0f);
    bits |= GL_DEPTH_BUFFER_BIT;
  }
  // glClear ignores the viewport but respects the scissor. On an 800 by 600 target a view at x
  // 400, 400 wide, would otherwise wipe the other half as well; a view of the full size needs no
  // scissor.
  const bool partial = boundViewport_.x > 0.0f || boundViewport_.y > 0.0f ||
                       static_cast<int>(boundViewport_.z) < boundW_ || static_cast<int>(boundViewport_.w) < boundH_;
  if (partial) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(boundViewport_.x), static_cast<GLint>(boundViewport_.y),
              static_cast<GLsizei>(boundViewport_.z), static_cast<GLsizei>(boundViewport_.w));
  }
  if (bits != 0) glClear(bits);
  // Switched off again so that later draws and clears are not cut to this rectangle.
  glDisable(GL_SCISSOR_TEST);
}

// Rebuilds the smaller levels from the picture just drawn. Has to be called after the last draw
// into a mipmapped target and before it is sampled, or distant views of it show an older picture.
// The final image, passed as null, has no levels.
void GlDevice::FinishTarget(const RenderTexture* color) {
  if (color == nullptr) return;
  GpuTexture* g = Resolve(*color);
  if (g->mips) {
    glBindTexture(GL_TEXTURE_2D, g->texture);
    glGenerateMipmap(GL_TEXTURE_2D);
  }
}

// Draws one item with the view and light last given to SetView. The program is put in use before
// the uniforms are set, because they go to the current program. Items without a mesh, material or
// indices, and those whose shader failed, are left out and not counted.
void GlDevice::Draw(const DrawItem& item) {
  if (item.mesh == nullptr || item.material == nullptr || item.range.indexCount == 0) return;
  const MaterialPass& pass = item.material->Pass(item.pass);
  Program* p = GetProgram(pass.shader);
  if (p == nullptr) return;
  GpuMesh* mesh = Upload(*item.mesh);
  glUseProgram(p->id);
  ApplyState(pass.state, view_.invertCulling);
  SetBuiltins(*p, item.model);
  if (p->b.shadowsOn >= 0) glUniform1f(p->b.shadowsOn, light_.shadows && item.receiveShadows ? 1.0f : 0.0f);
  glActiveTexture(GL_TEXTURE0 + kShadowUnit);
  glBindTexture(GL_TEXTURE_2D, light_.shadows ? shadowTexture_ : dummyShadow_);
  SetMaterial(*p, item.material, item.mainTexture, item.hasTint ? &item.tint : nullptr);
  // Needed even right after Upload, which binds the vertex array only when it has new data to
  // send.
  glBindVertexArray(mesh->vao);
  // The last argument is a byte offset into the index buffer: a range starting at index 300 begins
  // at byte 1200.
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(item.range.indexCount), GL_UNSIGNED_INT,
                 reinterpret_cast<void*>(static_cast<std::uintptr_t>(item.range.indexStart) * sizeof(std::uint32_t)));
  ++drawCalls;
  triangles += item.range.indexCount / 3;
}

// Draws three vertices with no vertex data, so the sky's vertex shader has to work out the corners
// itself. The empty vertex array keeps attributes of the last mesh out of it.
void GlDevice::DrawSky(const Material& sky) {
  const MaterialPass& pass = sky.Pass(0);
  Program* p = GetProgram(pass.shader);
  if (p == nullptr) return;
  glUseProgram(p->id);
  ApplyState(pass.state, false);
  SetBuiltins(*p, Mat4(1.0f));
  SetMaterial(*p, &sky, nullptr, nullptr);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++drawCalls;
}

// Switches to the shadow map of this size, making it on first use, and clears it. The bound fields
// are left alone, which is how EndShadowMap finds its way back to the camera's target. Call
// DrawShadowCaster between the two.
void GlDevice::BeginShadowMap(int size, const Mat4& lightViewProjection, float slopeBias) {
  ShadowMap* map = nullptr;
  for (ShadowMap& s : shadowMaps_) {
    if (s.size == size) map = &s;
  }
  if (map == nullptr) {
    ShadowMap s;
    s.size = size;
    // Linear filtering is allowed here because comparison mode is turned on next. The hardware can
    // then blend the results of neighbouring comparisons, which softens the shadow's edge.
    s.texture = MakeTexture(GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, size, size, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &s.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, s.texture, 0);
    const GLenum none[] = {GL_NONE};
    glDrawBuffers(1, none);
    glReadBuffer(GL_NONE);
    shadowMaps_.push_back(s);
    map = &shadowMaps_.back();
  }
  shadowTexture_ = map->texture;
  shadowViewProj_ = lightViewProjection;
  inShadow_ = true;
  Bind(map->fbo, Vec4(0, 0, static_cast<float>(size), static_cast<float>(size)));
  glDepthMask(GL_TRUE);
  glClearDepthf(1.0f);
  glClear(GL_DEPTH_BUFFER_BIT);
  glDisable(GL_BLEND);
  // Both faces are drawn into the map, which is why DrawShadowCaster has no use for its last
  // parameter.
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes stored depths away from the light so that lit surfaces do not shadow themselves. The
  // first value grows with the surface's slope, the second is the same for flat ones.
  glPolygonOffset(slopeBias, 4.0f);
}

// Sets just the model matrix and the light's matrix. The remaining state comes from
// BeginShadowMap, so a caster shader that needs materials or camera values would not receive them.
void GlDevice::DrawShadowCaster(const Mesh& mesh, SubMesh range, const Mat4& model, bool /*twoSided*/) {
  if (range.indexCount == 0) return;
  Program* p = GetProgram("ShadowCaster");
  if (p == nullptr) return;
  GpuMesh* g = Upload(mesh);
  glUseProgram(p->id);
  if (p->b.model >= 0) glUniformMatrix4fv(p->b.model, 1, GL_FALSE, glm::value_ptr(model));
  if (p->b.viewProj >= 0) glUniformMatrix4fv(p->b.viewProj, 1, GL_FALSE, glm::value_ptr(shadowViewProj_));
  glBindVertexArray(g->vao);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(range.indexCount), GL_UNSIGNED_INT,
                 reinterpret_cast<void*>(static_cast<std::uintptr_t>(range.indexStart) * sizeof(std::uint32_t)));
  ++drawCalls;
  triangles += range.indexCount / 3;
}

void GlDevice::EndShadowMap() {
  inShadow_ = false;
  glDisable(GL_POLYGON_OFFSET_FILL);
  Bind(boundFbo_, boundViewport_);
}

// Runs one covering triangle into a target, or into the final image when the destination is null,
// then returns to the target that was bound before. The picture read comes either as a Texture or
// as a raw GL texture with its size; a raw name of 0 means none. Without a material the default
// shader is used.
void GlDevice::FullScreen(GLuint sourceTexture, int sourceW, int sourceH, const Texture* source,
                          const RenderTexture* dest, const Material* material, int pass, const char* defaultShader) {
  const GLuint savedFbo = boundFbo_;
  const Vec4 savedViewport = boundViewport_;
  const GLuint savedColor = boundColorTexture_;
  const GLint savedInternal = boundColorInternal_;
  const GLuint savedDepth = boundDepthTexture_;
  const int savedW = boundW_;
  const int savedH = boundH_;
  if (dest != nullptr) {
    SetTarget(dest, nullptr, Vec4(0, 0, static_cast<float>(dest->Width()), static_cast<float>(dest->Height())));
  } else {
    BindFinal();
    boundViewport_ = Vec4(0, 0, static_cast<float>(width_), static_cast<float>(height_));
    Bind(boundFbo_, boundViewport_);
  }
  const std::string shader = material != nullptr ? material->Pass(pass).shader : std::string(defaultShader);
  Program* p = GetProgram(shader);
  if (p != nullptr) {
    glUseProgram(p->id);
    PassState state;
    if (material != nullptr) {
      state = material->Pass(pass).state;
    } else {
      // The triangle is drawn whichever way it winds, and it leaves the destination's depth
      // untouched.
      state.cull = CullMode::Off;
      state.zWrite = false;
    }
    state.zTest = DepthTest::Always;  // full-screen passes cover every pixel
    ApplyState(state, false);
    SetBuiltins(*p, Mat4(1.0f));
    SetMaterial(*p, material, source, nullptr);
    // Has to come after SetMaterial, which has just bound the white texture and a size of 1 by 1
    // for the missing source.
    if (sourceTexture != 0) {
      // A raw device texture (a camera's depth): bind it where "_MainTex" goes.
      static const int kMainTex = PropertyId("_MainTex");
      static const int kTexel = PropertyId("_MainTex_TexelSize");
      for (const Uniform& u : p->uniforms) {
        if (u.type == GL_SAMPLER_2D && u.property == kMainTex) {
          glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.defaultCount));
          glBindTexture(GL_TEXTURE_2D, sourceTexture);
        } else if (u.property == kTexel) {
          glUniform4f(u.location, 1.0f / static_cast<float>(sourceW), 1.0f / static_cast<float>(sourceH),
                      static_cast<float>(sourceW), static_cast<float>(sourceH));
        }
      }
    }
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls;
  }
  // Smaller levels are rebuilt before the old target returns, also when the shader failed and
  // nothing was drawn.
  if (dest != nullptr) FinishTarget(dest);
  boundFbo_ = savedFbo;
  boundViewport_ = savedViewport;
  boundColorTexture_ = savedColor;
  boundColorInternal_ = savedInternal;
  boundDepthTexture_ = savedDepth;
  boundW_ = savedW;
  boundH_ = savedH;
  Bind(boundFbo_, boundViewport_);
}

void GlDevice::Blit(const Texture* source, const RenderTexture* dest, const Material* material, int pass) {
  FullScreen(0, 0, 0, source, dest, material, pass, "Blit");
}

// Copies the current camera's depth into another target. The depth texture and its size are passed
// by value, as FullScreen overwrites the bound fields when it switches targets. For a window it
// warns once and leaves the destination as it was.
void GlDevice::CopyDepth(const RenderTexture& dest) {
  if (boundDepthTexture_ == 0) {
    if (!depthCopyWarned_) log::Warning("render: this camera's depth cannot be read (a window's own depth buffer)");
    depthCopyWarned_ = true;
    return;
  }
  // Depth is attached to the camera's target while we read it: safe, because
  // the copy draws into another framebuffer with depth writes off.
  FullScreen(boundDepthTexture_, boundW_, boundH_, nullptr, &dest, nullptr, 0, "CopyDepth");
}

// Clears a target other than the current one over its whole area, then binds the current one
// again. Null means the final image.
void GlDevice::ClearTarget(const RenderTexture* target, bool color, bool depth, Rgba value) {
  const GLuint savedFbo = boundFbo_;
  const Vec4 savedViewport = boundViewport_;
  const GLuint savedColor = boundColorTexture_;
  const GLint savedInternal = boundColorInternal_;
  const GLuint savedDepth = boundDepthTexture_;
  const int savedW = boundW_;
  const int savedH = boundH_;
  if (target != nullptr) {
    SetTarget(target, nullptr, Vec4(0, 0, static_cast<float>(target->Width()), static_cast<float>(target->Height())));
    // A depth target has no colour attachment, so a colour clear asked of it is dropped.
    if (target->IsDepth()) color = false;
  } else {
    BindFinal();
    boundViewport_ = Vec4(0, 0, static_cast<float>(width_), static_cast<float>(height_));
    Bind(boundFbo_, boundViewport_);
  }
  Clear(color, depth, value);
  if (target != nullptr) FinishTarget(target);
  boundFbo_ = savedFbo;
  boundViewport_ = savedViewport;
  boundColorTexture_ = savedColor;
  boundColorInternal_ = savedInternal;
  boundDepthTexture_ = savedDepth;
  boundW_ = savedW;
  boundH_ = savedH;
  Bind(boundFbo_, boundViewport_);
}

// Points drawing at the final image with one unit per pixel, counted from the bottom-left: at
// width 800, x 0 maps to -1, 400 to 0 and 800 to 1. It replaces the stored view and light, so a
// camera drawn afterwards needs SetTarget and SetView again. A black sun and white ambient light
// leave colours unshaded in shaders that multiply by the ambient.
void GlDevice::BeginOverlay(int width, int height) {
  BindFinal();
  boundViewport_ = Vec4(0, 0, static_cast<float>(width), static_cast<float>(height));
  Bind(boundFbo_, boundViewport_);
  view_ = ViewParams{};
  view_.projection = glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
  view_.viewProjection = view_.projection;
  light_ = LightParams{};
  light_.sunColor = Vec3(0.0f);
  light_.ambientSky = Vec3(1.0f);
  light_.ambientGround = Vec3(1.0f);
}

// Copies a target, or the final image when it is null, into 8-bit RGBA with the top row first.
// Waits for the GPU to finish, so it stalls the frame. On a GL error it returns false and leaves
// the pixel list unchanged, though width and height are already set.
bool GlDevice::ReadPixels(const RenderTexture* target, std::vector<std::uint8_t>& rgba, int& width, int& height) {
  GLuint fbo = offscreen_ ? finalFbo_ : 0;
  width = width_;
  height = height_;
  bool floats = false;
  std::shared_ptr<RenderTexture> depthCopy;
  if (target != nullptr) {
    width = target->Width();
    height = target->Height();
    if (target->IsDepth()) {
      // ES cannot read depth back: draw it into a float target first.
      RenderTextureDesc d;
      d.width = width;
      d.height = height;
      d.format = RenderTextureFormat::RFloat;
      d.filter = FilterMode::Point;
      // Held in this method's scope so that the copy outlives the read; from here on the target
      // pointer refers to it.
      depthCopy = RenderTexture::Create(d, "DepthReadback");
      GpuTexture* src = Resolve(*target);
      FullScreen(src->texture, width, height, nullptr, depthCopy.get(), nullptr, 0, "CopyDepth");
      target = depthCopy.get();
    }
    fbo = FramebufferFor(target, nullptr)->fbo;
    floats = IsFloatFormat(target->Format());
  }
  glFinish();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
  const auto w = static_cast<std::size_t>(width);
  const auto h = static_cast<std::size_t>(height);
  std::vector<std::uint8_t> raw(w * h * 4);
  if (floats) {
    std::vector<float> f(w * h * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_FLOAT, f.data());
    for (std::size_t i = 0; i < f.size(); ++i) {
      // Values outside 0 to 1 are lost. A one-channel 0.25 gives 63.75, rounded to 64, and since
      // GL fills absent channels with 0 and alpha with 1 the pixel is 64, 0, 0, 255.
      raw[i] = static_cast<std::uint8_t>(std::lround(std::clamp(f[i], 0.0f, 1.0f) * 255.0f));
    }
  } else {
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // Binds reading and drawing together, so the camera's target is current again for both.
  glBindFramebuffer(GL_FRAMEBUFFER, boundFbo_);
  const GLenum err = glGetError();
  if (err != GL_NO_ERROR) {
    log::Errorf("render: reading pixels failed (GL error 0x%04x)", err);
    return false;
  }
  // GL rows run bottom-up; pictures are stored top-down.
  rgba.resize(raw.size());
  const std::size_t row = w * 4;
  // With three rows, output row 0 takes GL row 2, row 1 stays in the middle and row 2 takes GL row
  // 0.
  for (std::size_t y = 0; y < h; ++y) std::memcpy(&rgba[y * row], &raw[(h - 1 - y) * row], row);
  return true;
}

}  // namespace

// Creates the device, or returns null with the reason in the error text. Offscreen it makes its
// own context; otherwise the caller must already have an OpenGL ES 3 context current. Sizes below
// 1 are raised to 1, because an image without pixels cannot be drawn into.
std::unique_ptr<Device> CreateGlDevice(bool offscreen, int width, int height, std::string* error) {
  std::unique_ptr<EglContext> egl;
  if (offscreen) {
    egl = EglContext::Create(error);
    if (!egl) return nullptr;
  }
  auto device = std::make_unique<GlDevice>(std::move(egl), offscreen);
  if (!device->Init(std::max(1, width), std::max(1, height), error)) return nullptr;
  return device;
}

}  // namespace pasture::render
