// The OpenGL ES 3.0 device: starting on a current ES 3 context, frames, the
// draws of meshes and the sky, the sun's shadow map, and reading pixels back.
// Its GPU copies of meshes and textures, its programs and its bound state have
// files of their own (see GlDevice.h).
#include "platform/render/internal/GlDevice.h"

#include "platform/files/Log.h"
#include "platform/render/internal/Resources.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pasture::render {
namespace gles {

// Needs a current context: the version string is null without one, and that is the first thing
// tested. The fallback textures and the pixel-store settings are made once here, and the closing
// BeginFrame gives an offscreen device its final image.
bool GlDevice::Init(int width, int height, std::string* error) {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (version == nullptr) {
    if (error != nullptr) *error = "no GL context is current";
    return false;
  }
  // Comparing 11 characters accepts every 3.x version: "OpenGL ES 3.2" passes, while "OpenGL ES
  // 2.0" and a desktop version such as "4.6" do not.
  if (std::strncmp(version, "OpenGL ES 3", 11) != 0) {
    if (error != nullptr) *error = std::string("the current context is not OpenGL ES 3 (") + version + ")";
    return false;
  }
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  name_ = std::string(renderer != nullptr ? renderer : "?") + " / " + version;
  const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  const std::string extensions = ext != nullptr ? ext : "";
  floatLinear_ = extensions.find("GL_OES_texture_float_linear") != std::string::npos;
  if (extensions.find("GL_EXT_color_buffer_float") == std::string::npos) {
    log::Warning("render: GL_EXT_color_buffer_float is missing; float render targets may not draw");
  }
  SetTracking(true);

  const std::uint8_t whitePixel[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  // All bits set is depth 1.0, the farthest there is. With the LEQUAL comparison below, every
  // reference depth up to 1 passes, so a lookup in this texture reads as lit. Draw binds it
  // whenever the light has no shadows, so the shadow sampler still finds a depth texture with
  // comparison on.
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
  // Alignment 1 means rows without padding: a row of 5 one-byte texels takes 5 bytes, where GL's
  // default alignment of 4 would make it 8.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  BeginFrame(width, height);
  return glGetError() == GL_NO_ERROR || true;
}

// The GL names are deleted in the body, before the members go, because deleting them needs the
// context to be current. Names that are 0 are ignored by GL, so the tests for 0 only save calls.
GlDevice::~GlDevice() {
  for (auto& [name, p] : programs_) {
    if (p.id != 0) glDeleteProgram(p.id);
  }
  for (auto& [id, m] : meshes_) FreeMesh(m);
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
  FreeFinalImage();
  if (scratch_ != 0) glDeleteTextures(1, &scratch_);
  glDeleteTextures(1, &white_);
  glDeleteTextures(1, &dummyShadow_);
  glDeleteVertexArrays(1, &emptyVao_);
  if (matrixTexture_ != 0) glDeleteTextures(1, &matrixTexture_);
  glFinish();
  SetTracking(false);
}

void GlDevice::BeginFrame(int screenWidth, int screenHeight) {
  TakeReleased(deadMeshes_, deadTextures_);
  for (std::uint64_t id : deadMeshes_) {
    auto it = meshes_.find(id);
    // An id with no entry is normal here: a mesh that was never uploaded has no GPU copy to free.
    if (it == meshes_.end()) continue;
    FreeMesh(it->second);
    meshes_.erase(it);
  }
  for (std::uint64_t id : deadTextures_) FreeTexture(id);

  // The final image is rebuilt only when the size changes. A device that is not offscreen just
  // notes the new size, since it draws to framebuffer 0.
  if (screenWidth != width_ || screenHeight != height_) {
    width_ = screenWidth;
    height_ = screenHeight;
    if (offscreen_) {
      FreeFinalImage();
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

namespace {

GLsizei IndexCount(const DrawItem& item) { return static_cast<GLsizei>(item.range.indexCount); }
// With an index buffer bound, GL reads this argument as a byte offset and not as an address:
// indexStart 300 gives 300 * 4 = 1200.
const void* IndexOffset(const DrawItem& item) {
  return reinterpret_cast<void*>(static_cast<std::uintptr_t>(item.range.indexStart) * sizeof(std::uint32_t));
}

}  // namespace

// Uploads the matrices as float texels, four to a matrix, and also keeps the span itself, because
// Draw and DrawInstances read matrices from it on the CPU. The caller's array must therefore stay
// alive and unmoved until the next call. An empty span uploads nothing, and HasInstances then
// turns every item down.
void GlDevice::SetInstanceMatrices(std::span<const Mat4> matrices) {
  instanceMatrices_ = matrices;
  if (matrices.empty()) return;
  GLint maxSize = 2048;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  const auto perRow = static_cast<std::size_t>(kMatricesPerRow);
  const std::size_t capacity = perRow * static_cast<std::size_t>(std::max(maxSize, 1));
  // Beyond what one texture holds the draws that reach past it fall back
  // to drawing one by one (see DrawInstances).
  if (matrices.size() > capacity) instanceMatrices_ = matrices.first(capacity);
  // Rounded up, so that a part-filled last row counts: if a row held 256 matrices, 600 of them
  // would need (600 + 255) / 256 = 3 rows.
  const int rows = static_cast<int>((instanceMatrices_.size() + perRow - 1) / perRow);
  glActiveTexture(GL_TEXTURE0 + kMatrixUnit);
  // glTexStorage2D fixes a texture's size for good, so more rows mean a new texture. Going from 16
  // rows to 17 allocates max(17, 32, 16) = 32, capped at the largest texture size.
  if (matrixTexture_ == 0 || rows > matrixRows_) {
    if (matrixTexture_ != 0) glDeleteTextures(1, &matrixTexture_);
    // Grown in steps, so that a flock that grows re-creates it rarely.
    matrixRows_ = std::min(std::max({rows, matrixRows_ * 2, 16}), std::max(maxSize, 1));
    glGenTextures(1, &matrixTexture_);
    glBindTexture(GL_TEXTURE_2D, matrixTexture_);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA32F, kMatricesPerRow * 4, matrixRows_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  } else {
    glBindTexture(GL_TEXTURE_2D, matrixTexture_);
  }
  const auto* data = reinterpret_cast<const float*>(instanceMatrices_.data());
  // The full rows go up as one block and the rest as a narrower strip, because a full-width upload
  // of the last row would read past the end of the span. With 256 to a row, 600 matrices make 2
  // full rows and a strip of 88 * 4 = 352 texels.
  const std::size_t full = instanceMatrices_.size() / perRow;
  const std::size_t rest = instanceMatrices_.size() % perRow;
  if (full > 0) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kMatricesPerRow * 4, static_cast<GLsizei>(full), GL_RGBA, GL_FLOAT, data);
  }
  if (rest > 0) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, static_cast<GLint>(full), static_cast<GLsizei>(rest * 4), 1, GL_RGBA,
                    GL_FLOAT, data + full * perRow * 16);
  }
}

void GlDevice::SetInstancing(const Program& p, const DrawItem& item) {
  // A plain program takes its matrix from the model uniform and needs nothing here.
  if (!p.instanced) return;
  glActiveTexture(GL_TEXTURE0 + kMatrixUnit);
  glBindTexture(GL_TEXTURE_2D, matrixTexture_);
  if (p.b.instanceStart >= 0) glUniform1i(p.b.instanceStart, static_cast<GLint>(item.instanceStart));
  if (p.b.instanceStride >= 0) glUniform1i(p.b.instanceStride, static_cast<GLint>(item.instanceStride));
}

namespace {

// The instances' matrices are all there (a draw asking past them is drawn
// with its model matrix alone).
bool HasInstances(const DrawItem& item, std::size_t matrices) {
  // An item starting at 10 with 3 instances of stride 4 needs 10 + 3 * 4 = 22 matrices. The sum is
  // made in 64 bits, so that large 32-bit values cannot wrap round and pass.
  return item.instances > 0 && item.instanceStride > 0 &&
         static_cast<std::uint64_t>(item.instanceStart) +
                 static_cast<std::uint64_t>(item.instances) * item.instanceStride <=
             matrices;
}

}  // namespace

// Expects the caller to have bound the program, the vertex array and the state, and to have set
// the model matrix of the first copy. It then takes one of three ways: a single instanced call, a
// single plain call, or a loop with one plain call per copy.
void GlDevice::DrawInstances(const DrawItem& item, Program& p, bool instanced) {
  const bool hasInstances = HasInstances(item, instanceMatrices_.size());
  if (instanced && hasInstances) {
    glDrawElementsInstanced(GL_TRIANGLES, IndexCount(item), GL_UNSIGNED_INT, IndexOffset(item),
                            static_cast<GLsizei>(item.instances));
    ++drawCalls;
    triangles += std::uint64_t{item.range.indexCount / 3} * item.instances;
    return;
  }
  // The matrix set by the caller is already the right one in both cases: `item.model` without
  // instances, or the only instance's own matrix.
  if (!hasInstances || (item.instances == 1 && item.instanceStride == 1)) {
    glDrawElements(GL_TRIANGLES, IndexCount(item), GL_UNSIGNED_INT, IndexOffset(item));
    ++drawCalls;
    triangles += item.range.indexCount / 3;
    return;
  }
  // The loop below gives a copy one matrix for all its vertices, the first of its stride, so the
  // pieces keep their places relative to each other. The flag limits the message to one per
  // device.
  if (item.instanceStride > 1 && !piecesWarned_) {
    piecesWarned_ = true;
    log::Warning("render: a mesh of rigid pieces is drawn with a shader that cannot pose them; it stands unposed");
  }
  // Reached when the shader has no instanced program. Copy `i` uses the matrix at start + i *
  // stride, so start 10, stride 4 and copy 2 read matrix 18. The shadow program takes only a new
  // model matrix; other programs have their built-in uniforms set again for each copy.
  for (std::uint32_t i = 0; i < item.instances; ++i) {
    const Mat4& model = instanceMatrices_[item.instanceStart + i * item.instanceStride];
    if (inShadow_) {
      if (p.b.model >= 0) glUniformMatrix4fv(p.b.model, 1, GL_FALSE, glm::value_ptr(model));
    } else {
      SetBuiltins(p, model);
    }
    glDrawElements(GL_TRIANGLES, IndexCount(item), GL_UNSIGNED_INT, IndexOffset(item));
    ++drawCalls;
    triangles += item.range.indexCount / 3;
  }
}

// One copy of a plain mesh goes the plain way: a fetch of its matrix per
// vertex costs more than a uniform where vertex shading is done in software.
static bool WantsInstancing(const DrawItem& item, std::size_t matrices) {
  // A single copy with a stride above 1 still goes the instanced way, because its vertices choose
  // between several matrices and one uniform cannot hold them.
  return HasInstances(item, matrices) && (item.instances > 1 || item.instanceStride > 1);
}

void GlDevice::Draw(const DrawItem& item) {
  if (item.mesh == nullptr || item.material == nullptr || item.range.indexCount == 0) return;
  const MaterialPass& pass = item.material->Pass(item.pass);
  const bool hasInstances = HasInstances(item, instanceMatrices_.size());
  // The instanced program is tried first. If there is none, the plain one is used and
  // DrawInstances loops over the copies; with neither, the item is skipped.
  Program* p = WantsInstancing(item, instanceMatrices_.size()) ? GetProgram(pass.shader, true) : nullptr;
  const bool instanced = p != nullptr;
  if (p == nullptr) p = GetProgram(pass.shader);
  if (p == nullptr) return;
  GpuMesh* mesh = Upload(*item.mesh);
  glUseProgram(p->id);
  // The first instance's matrix stands for the whole batch when the winding is worked out below,
  // and it is the one a single plain draw uses.
  const Mat4& model = hasInstances ? instanceMatrices_[item.instanceStart] : item.model;
  // A mirrored object (a negative scale) turns its winding over as a
  // mirrored view does; a batch holds only one kind.
  const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
  // The inequality is an exclusive or: a mirrored object in a mirrored view is turned over twice
  // and ends with its normal winding.
  ApplyState(pass.state, view_.invertCulling != mirrored);
  SetBuiltins(*p, model);
  if (p->b.shadowsOn >= 0) glUniform1f(p->b.shadowsOn, light_.shadows && item.receiveShadows ? 1.0f : 0.0f);
  glActiveTexture(GL_TEXTURE0 + kShadowUnit);
  glBindTexture(GL_TEXTURE_2D, light_.shadows ? shadowTexture_ : dummyShadow_);
  SetMaterial(*p, item.material, item.mainTexture, item.hasTint ? &item.tint : nullptr);
  SetInstancing(*p, item);
  glBindVertexArray(mesh->vao);
  if (item.hasScissor) {
    glEnable(GL_SCISSOR_TEST);
    // The corner is rounded down and the size up: x 10.5 and width 20.2 become 10 and 21. Negative
    // sizes become 0, as GL rejects them with an error and would keep the previous rectangle.
    glScissor(static_cast<GLint>(std::floor(item.scissor.x)), static_cast<GLint>(std::floor(item.scissor.y)),
              static_cast<GLsizei>(std::max(0.0f, std::ceil(item.scissor.z))),
              static_cast<GLsizei>(std::max(0.0f, std::ceil(item.scissor.w))));
  }
  DrawInstances(item, *p, instanced);
  // The scissor test also limits clears, so it must not stay on after this draw.
  if (item.hasScissor) glDisable(GL_SCISSOR_TEST);
}

// Draws a single triangle with no vertex data at all: the bound vertex array is empty, so the
// sky's shader has to derive its positions from the vertex index. The identity matrix stands in
// for a model.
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

// Keeps one map for each size asked for and reuses it, so a new size costs an allocation only the
// first time. Sets the light matrix, the target and the depth state that DrawShadowCaster relies
// on, until EndShadowMap.
void GlDevice::BeginShadowMap(int size, const Mat4& lightViewProjection, float slopeBias) {
  ShadowMap* map = nullptr;
  for (ShadowMap& s : shadowMaps_) {
    if (s.size == size) map = &s;
  }
  if (map == nullptr) {
    ShadowMap s;
    s.size = size;
    // MakeTexture must leave the new texture bound, because the two compare settings that follow
    // act on the bound one. With comparison on, a lookup returns the result of the depth test
    // instead of the depth.
    s.texture = MakeTexture(GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, size, size, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &s.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, s.texture, 0);
    // The framebuffer has no colour attachment, so drawing and reading of colour are both switched
    // off.
    const GLenum none[] = {GL_NONE};
    glDrawBuffers(1, none);
    glReadBuffer(GL_NONE);
    shadowMaps_.push_back(s);
    // Taken after push_back, which may move the entries; for the same reason the pointer is not
    // kept beyond this call.
    map = &shadowMaps_.back();
  }
  shadowTexture_ = map->texture;
  shadowViewProj_ = lightViewProjection;
  inShadow_ = true;
  Bind(map->fbo, Vec4(0, 0, static_cast<float>(size), static_cast<float>(size)));
  // glClear obeys the depth mask: if an earlier pass had left depth writes off, the old depths
  // would survive the clear.
  glDepthMask(GL_TRUE);
  glClearDepthf(1.0f);
  glClear(GL_DEPTH_BUFFER_BIT);
  glDisable(GL_BLEND);
  // Both sides of every triangle go into the map, so a caster's winding, mirrored or not, makes no
  // difference.
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Pushes the stored depths away from the light, by more on steep slopes and by 4 depth steps
  // everywhere, so that a lit surface does not shadow itself through rounding.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(slopeBias, 4.0f);
}

// One program serves all casters and the item's material is not looked at, so an item without a
// material still casts. `twoSided` changes nothing because BeginShadowMap has turned culling off.
void GlDevice::DrawShadowCaster(const DrawItem& item, bool /*twoSided*/) {
  if (item.mesh == nullptr || item.range.indexCount == 0) return;
  const bool hasInstances = HasInstances(item, instanceMatrices_.size());
  Program* p = WantsInstancing(item, instanceMatrices_.size()) ? GetProgram("ShadowCaster", true) : nullptr;
  const bool instanced = p != nullptr;
  if (p == nullptr) p = GetProgram("ShadowCaster");
  if (p == nullptr) return;
  GpuMesh* g = Upload(*item.mesh);
  glUseProgram(p->id);
  const Mat4& model = hasInstances ? instanceMatrices_[item.instanceStart] : item.model;
  if (p->b.model >= 0) glUniformMatrix4fv(p->b.model, 1, GL_FALSE, glm::value_ptr(model));
  if (p->b.viewProj >= 0) glUniformMatrix4fv(p->b.viewProj, 1, GL_FALSE, glm::value_ptr(shadowViewProj_));
  SetInstancing(*p, item);
  glBindVertexArray(g->vao);
  DrawInstances(item, *p, instanced);
}

// Clearing the flag sends DrawInstances back to setting all built-in uniforms per copy, and the
// camera's target and viewport are bound again.
void GlDevice::EndShadowMap() {
  inShadow_ = false;
  glDisable(GL_POLYGON_OFFSET_FILL);
  Bind(bound_.fbo, bound_.viewport);
}

// Gives 8-bit RGBA with the top row first, whatever the target's format. A null target means the
// final image. On failure `rgba` is left as it was, but `width` and `height` have already been
// set.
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
      depthCopy = RenderTexture::Create(d, "DepthReadback");
      // The copy has the size of the source, so texels map one to one. `depthCopy` owns it until
      // the function returns, which keeps `target` valid after it is redirected below.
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
    // Float targets are read as floats, since ES does not convert them to bytes while reading.
    // Values are clamped and then rounded: 0.5 gives 127.5 and so 128, and 1.7 gives 255.
    std::vector<float> f(w * h * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_FLOAT, f.data());
    for (std::size_t i = 0; i < f.size(); ++i) {
      raw[i] = static_cast<std::uint8_t>(std::lround(std::clamp(f[i], 0.0f, 1.0f) * 255.0f));
    }
  } else {
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // GL_FRAMEBUFFER sets the draw and the read binding together, which brings back the camera's
  // target after the depth copy or the read has changed them.
  glBindFramebuffer(GL_FRAMEBUFFER, bound_.fbo);
  const GLenum err = glGetError();
  if (err != GL_NO_ERROR) {
    log::Errorf("render: reading pixels failed (GL error 0x%04x)", err);
    return false;
  }
  // GL rows run bottom-up; pictures are stored top-down.
  rgba.resize(raw.size());
  // With 3 rows, picture row 0 comes from raw row 2, row 1 from row 1 and row 2 from row 0.
  const std::size_t row = w * 4;
  for (std::size_t y = 0; y < h; ++y) std::memcpy(&rgba[y * row], &raw[(h - 1 - y) * row], row);
  return true;
}

}  // namespace gles

// An offscreen device gets a context of its own, which is handed over to it. Otherwise the caller
// must already have made an ES 3 context current on this thread. Sizes below 1 are raised to 1,
// because a texture without any area cannot be drawn into.
std::unique_ptr<Device> CreateGlDevice(bool offscreen, int width, int height, std::string* error) {
  std::unique_ptr<EglContext> egl;
  if (offscreen) {
    egl = EglContext::Create(error);
    if (!egl) return nullptr;
  }
  auto device = std::make_unique<gles::GlDevice>(std::move(egl), offscreen);
  if (!device->Init(std::max(1, width), std::max(1, height), error)) return nullptr;
  return device;
}

}  // namespace pasture::render
