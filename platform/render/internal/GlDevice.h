// The OpenGL ES 3.0 device's own parts, shared by its files: the device
// (GlDevice.cpp: start, frame, draws, shadow map, read-back), its GPU copies of
// meshes, textures and targets (GlResources.cpp), its shader programs and
// uniforms (GlPrograms.cpp) and its bound target and pipeline state
// (GlState.cpp). Nothing outside platform/render/ includes it.
//
// GL's own conventions are kept throughout: textures and targets store rows
// bottom-up, clip depth runs -1..1, and because the game's world is left-handed
// front faces are the ones wound clockwise on screen.
#pragma once

#include "platform/render/Material.h"
#include "platform/render/internal/Device.h"
#include "platform/render/internal/EglContext.h"

#include <GLES3/gl3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace pasture::render::gles {

// Texture units: material textures count up from 0; the shadow map has its own.
constexpr GLint kShadowUnit = 15;
constexpr int kMaxMaterialTextures = 14;
constexpr GLuint kPosition = 0;
constexpr GLuint kNormal = 1;
constexpr GLuint kColor = 2;
constexpr GLuint kUv = 3;
constexpr GLuint kPiece = 4;
constexpr int kFloatsPerVertex = 13;
// Instance matrices live in a float texture, four texels (columns) each,
// this many to a row; vertex shaders fetch them by instance and piece.
constexpr GLint kMatrixUnit = 14;
constexpr int kMatricesPerRow = 256;

struct Uniform {
  int property = -1;  // PropertyId of the name without "[0]"
  GLint location = -1;
  GLenum type = 0;
  GLint size = 1;
  int texelSizeOf = -1;  // "NAME_TexelSize": PropertyId of NAME
  float defaults[16] = {};
  int defaultCount = 0;
};

struct Builtins {
  GLint model = -1, viewProj = -1, view = -1, proj = -1, invViewProj = -1, normalMatrix = -1, cameraPos = -1,
        time = -1, toSun = -1, sunColor = -1, ambientSky = -1, ambientGround = -1, shadowMatrix = -1,
        shadowMap = -1, shadowParams = -1, shadowNormalBias = -1, shadowsOn = -1, softShadows = -1,
        screenParams = -1, instanceMatrices = -1, instanceStart = -1, instanceStride = -1;
};

struct Program {
  GLuint id = 0;
  bool failed = false;
  Builtins b;
  std::vector<Uniform> uniforms;  // material-driven
  std::uint64_t lastMaterial = 0;
  std::uint64_t lastVersion = 0;
  /// Built with PASTURE_INSTANCED: reads its model matrices from the
  /// instance matrices.
  bool instanced = false;
};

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

struct Framebuffer {
  std::uint64_t color = 0, depth = 0;  // texture ids (0: none)
  GLuint fbo = 0;
  GLuint depthTexture = 0;  // the depth attached
};

/// The camera target draws go to, and what passes that read it need to know.
struct BoundTarget {
  GLuint fbo = 0;
  Vec4 viewport{0.0f};
  GLuint colorTexture = 0;
  GLint colorInternal = GL_RGBA8;
  GLuint depthTexture = 0;
  int width = 0, height = 0;
};

bool IsFloatFormat(RenderTextureFormat f);
GLuint MakeTexture(GLint internal, GLenum format, GLenum type, int w, int h, GLint filter);
GLuint MakeDepthTexture(int w, int h, bool sixteen);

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
  void SetView(const ViewParams& view, const LightParams& light) override {
    view_ = view;
    light_ = light;
  }
  void SetInstanceMatrices(std::span<const Mat4> matrices) override;
  void Draw(const DrawItem& item) override;
  void DrawSky(const Material& sky) override;
  void BeginShadowMap(int size, const Mat4& lightViewProjection, float slopeBias) override;
  void DrawShadowCaster(const DrawItem& item, bool twoSided) override;
  void EndShadowMap() override;
  void Blit(const Texture* source, const RenderTexture* dest, const Material* material, int pass) override;
  void CopyDepth(const RenderTexture& dest) override;
  void ClearTarget(const RenderTexture* target, bool color, bool depth, Rgba value) override;
  void BeginOverlay(int width, int height) override;
  void WaitForIdle() override { glFinish(); }
  bool ReadPixels(const RenderTexture* target, std::vector<std::uint8_t>& rgba, int& width, int& height) override;

 private:
  // --- resources (GlResources.cpp) ---
  GpuMesh* Upload(const Mesh& mesh);
  GpuTexture* Resolve(const Texture& texture);
  void CreateTarget(const RenderTexture& target, GpuTexture& g);
  void UploadTexture2D(const Texture2D& texture, GpuTexture& g, bool fresh);
  void ApplySampling(const Texture& t, GpuTexture& g);
  GLuint TextureFor(const Texture* t);
  /// A copy of the bound colour target, for a pass that samples what it draws into.
  GLuint CopyOfBoundColor();
  Framebuffer* FramebufferFor(const RenderTexture* color, const RenderTexture* depth);
  GLuint SharedDepth(int width, int height);
  void FreeTexture(std::uint64_t id);
  void FreeMesh(GpuMesh& m);
  void FreeFinalImage();

  // --- programs (GlPrograms.cpp) ---
  /// The shader's program; `instanced` asks for its instanced form, null
  /// when the shader has none (or does not build).
  Program* GetProgram(const std::string& shader, bool instanced = false);
  /// Draws `item`'s instances with `p` (its instanced form, or one draw per
  /// instance when the shader has none, posed by the instance's first matrix).
  void DrawInstances(const DrawItem& item, Program& p, bool instanced);
  void SetInstancing(const Program& p, const DrawItem& item);
  bool ReadUniforms(Program& p, const std::string& vs, const std::string& fs, std::string& why);
  void SetBuiltins(const Program& p, const Mat4& model);
  void SetMaterial(Program& p, const Material* m, const Texture* mainOverride, const Rgba* tint);
  void BindSampler(const Uniform& u, GLuint texture);
  void SetValue(const Uniform& u, const Material::Property* prop);
  void SetFloatArray(const Uniform& u, const Material::Property* prop);
  void SetVectorArray(const Uniform& u, const Material::Property* prop, int components);

  // --- state (GlState.cpp) ---
  void ApplyState(const PassState& s, bool invert);
  void FullScreen(GLuint sourceTexture, int sourceW, int sourceH, const Texture* source, const RenderTexture* dest,
                  const Material* material, int pass, const char* defaultShader);
  /// Binds `dest` whole, or the whole final image when null.
  void BindWhole(const RenderTexture* dest);
  /// Binds the camera target that was bound before a pass drew elsewhere.
  void Restore(const BoundTarget& saved);
  void BindFinal();
  void Bind(GLuint fbo, Vec4 viewport);

  std::unique_ptr<EglContext> egl_;
  bool offscreen_;
  std::string name_;
  int width_ = 0, height_ = 0;

  // The final image when offscreen.
  GLuint finalFbo_ = 0, finalColor_ = 0, finalDepth_ = 0;

  std::unordered_map<std::string, Program> programs_;
  std::unordered_map<std::uint64_t, GpuMesh> meshes_;
  std::unordered_map<std::uint64_t, GpuTexture> textures_;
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
  GLuint shadowTexture_ = 0;
  GLuint dummyShadow_ = 0;
  GLuint white_ = 0;
  GLuint emptyVao_ = 0;
  GLuint scratch_ = 0;  // copy of a target that a pass reads while writing it
  int scratchW_ = 0, scratchH_ = 0;
  GLint scratchInternal_ = 0;

  // Currently bound camera target.
  BoundTarget bound_;
  bool inShadow_ = false;
  Mat4 shadowViewProj_{1.0f};

  ViewParams view_;
  LightParams light_;
  std::span<const Mat4> instanceMatrices_;
  GLuint matrixTexture_ = 0;
  int matrixRows_ = 0;
  bool piecesWarned_ = false;
  std::vector<float> vertexScratch_;
  std::vector<float> uniformScratch_;
  std::vector<std::uint64_t> deadMeshes_, deadTextures_;
  bool depthCopyWarned_ = false;
  bool floatLinear_ = false;
};

}  // namespace pasture::render::gles
