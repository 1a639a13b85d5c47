// The GL device's copies of what the game owns: meshes as vertex arrays,
// textures and render targets as GL textures, the framebuffers that bind
// targets, and the depth buffers targets without their own share.
#include "platform/render/internal/GlDevice.h"

#include "platform/files/Log.h"

#include <algorithm>
#include <cmath>

namespace pasture::render::gles {

// These formats depend on floatLinear_: when that flag is off, ApplySampling reads them with
// nearest filtering.
bool IsFloatFormat(RenderTextureFormat f) {
  return f == RenderTextureFormat::RHalf || f == RenderTextureFormat::RGHalf || f == RenderTextureFormat::RFloat;
}

// Allocates storage without filling it, so the contents are undefined until something clears or
// draws. The filter is set here because GL's default minification filter expects mipmaps, and a
// texture with a single level would count as incomplete. The new texture is left bound.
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

GLuint MakeDepthTexture(int w, int h, bool sixteen) {
  return MakeTexture(sixteen ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT,
                     sixteen ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT, w, h, GL_NEAREST);
}

// Takes no entry out of meshes_: one left there with a matching version would make Upload hand
// back deleted names.
void GlDevice::FreeMesh(GpuMesh& m) {
  glDeleteVertexArrays(1, &m.vao);
  glDeleteBuffers(1, &m.vbo);
  glDeleteBuffers(1, &m.ibo);
}

void GlDevice::FreeFinalImage() {
  if (finalFbo_ == 0) return;
  glDeleteFramebuffers(1, &finalFbo_);
  glDeleteTextures(1, &finalColor_);
  glDeleteTextures(1, &finalDepth_);
}

void GlDevice::FreeTexture(std::uint64_t id) {
  auto it = textures_.find(id);
  if (it == textures_.end()) return;
  glDeleteTextures(1, &it->second.texture);
  if (it->second.depthTexture != 0) glDeleteTextures(1, &it->second.depthTexture);
  textures_.erase(it);
  // Framebuffers refer to their targets by id, so those made with this texture go too; otherwise
  // FramebufferFor could return one whose attachment is gone. erase gives the next element, which
  // is why just the other branch advances.
  for (auto f = framebuffers_.begin(); f != framebuffers_.end();) {
    if (f->color == id || f->depth == id) {
      glDeleteFramebuffers(1, &f->fbo);
      f = framebuffers_.erase(f);
    } else {
      ++f;
    }
  }
}

// Colour targets of equal size without a depth buffer of their own share one, so it holds whatever
// the last of them left there. Two 512x512 targets get the same texture, a 512x256 one gets
// another.
GLuint GlDevice::SharedDepth(int width, int height) {
  for (const SharedDepthEntry& d : sharedDepths_) {
    if (d.w == width && d.h == height) return d.texture;
  }
  const GLuint t = MakeDepthTexture(width, height, false);
  sharedDepths_.push_back({width, height, t});
  return t;
}

Framebuffer* GlDevice::FramebufferFor(const RenderTexture* color, const RenderTexture* depth) {
  const std::uint64_t cid = color != nullptr ? color->Id() : 0;
  const std::uint64_t did = depth != nullptr ? depth->Id() : 0;
  // Resolving has to come before the search. A target seen for the first time goes through
  // CreateTarget, which calls back here and adds a framebuffer for that target alone; searching
  // first would miss that entry and add a second one for the same pair.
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
    const GLenum none[] = {GL_NONE};
    glDrawBuffers(1, none);
    glReadBuffer(GL_NONE);
  }
  // Depth comes from the first source that fits: the depth target passed in, the colour argument
  // if it is itself a depth target, the colour target's own depth buffer, then the shared one. A
  // 640x360 colour target with depthBits 0 and no depth argument ends at SharedDepth(640, 360).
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
  // An incomplete framebuffer is stored as well, so its error is logged once when it is made and
  // not at each later lookup.
  framebuffers_.push_back(f);
  return &framebuffers_.back();
}

void GlDevice::ApplySampling(const Texture& t, GpuTexture& g) {
  GLint mag = t.Filter() == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
  GLint min = mag;
  // g.mips must be settled before this call: a mipmap filter on a texture with one level leaves it
  // incomplete.
  if (g.mips) min = t.Filter() == FilterMode::Point ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
  // Depth, and float formats without floatLinear_, may not be filterable. Plain GL_NEAREST also
  // drops the mipmap choice above, so reads stay on level 0.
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

namespace {

struct GlFormat {
  GLint internal = GL_RGBA8;
  GLenum format = GL_RGBA;
  GLenum type = GL_UNSIGNED_BYTE;
};

GlFormat FormatOf(RenderTextureFormat f) {
  switch (f) {
    case RenderTextureFormat::ARGB32: break;
    case RenderTextureFormat::ARGB2101010: return {GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV};
    case RenderTextureFormat::RHalf: return {GL_R16F, GL_RED, GL_HALF_FLOAT};
    case RenderTextureFormat::RGHalf: return {GL_RG16F, GL_RG, GL_HALF_FLOAT};
    case RenderTextureFormat::RFloat: return {GL_R32F, GL_RED, GL_FLOAT};
    case RenderTextureFormat::Depth: return {GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT};
  }
  // ARGB32 and values outside the enum end here, with the RGBA8 defaults of GlFormat.
  return {};
}

}  // namespace

GpuTexture* GlDevice::Resolve(const Texture& texture) {
  auto [it, fresh] = textures_.try_emplace(texture.Id());
  GpuTexture& g = it->second;
  // An unchanged version costs one lookup. For a render texture a newer version just reapplies the
  // sampling, since its pixels exist on the GPU alone and a new allocation would lose them.
  if (!fresh && g.version == texture.Version()) return &g;
  if (texture.IsRenderTexture()) {
    if (fresh) {
      CreateTarget(static_cast<const RenderTexture&>(texture), g);
    } else {
      g.version = texture.Version();
      ApplySampling(texture, g);
    }
    return &g;
  }
  UploadTexture2D(static_cast<const Texture2D&>(texture), g, fresh);
  return &g;
}

void GlDevice::CreateTarget(const RenderTexture& rt, GpuTexture& g) {
  const RenderTextureDesc& d = rt.Desc();
  g.width = d.width;
  g.height = d.height;
  g.isDepth = rt.IsDepth();
  g.floatRead = IsFloatFormat(d.format);
  g.mips = d.autoGenerateMips && !g.isDepth;
  const GlFormat f = FormatOf(d.format);
  g.internal = f.internal;
  if (g.mips) {
    glGenTextures(1, &g.texture);
    glBindTexture(GL_TEXTURE_2D, g.texture);
    // A full chain down to 1x1, counted from the longer side: 1024x512 gives 1 + 10 = 11 levels,
    // 1000x600 gives 1 + 9 = 10.
    const int levels = 1 + static_cast<int>(std::floor(std::log2(std::max(d.width, d.height))));
    glTexStorage2D(GL_TEXTURE_2D, levels, static_cast<GLenum>(f.internal), d.width, d.height);
  } else {
    g.texture = MakeTexture(f.internal, f.format, f.type, d.width, d.height, GL_NEAREST);
  }
  if (!g.isDepth && d.depthBits > 0) g.depthTexture = MakeDepthTexture(d.width, d.height, d.depthBits <= 16);
  // The version is set before FramebufferFor, which resolves this same texture again; with equal
  // versions that inner call returns at once.
  g.version = rt.Version();
  ApplySampling(rt, g);
  // A new target starts cleared: colour to transparent black, depth to far.
  Framebuffer* fb = FramebufferFor(&rt, nullptr);
  glBindFramebuffer(GL_FRAMEBUFFER, fb->fbo);
  glViewport(0, 0, d.width, d.height);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(0, 0, 0, 0);
  glClearDepthf(1.0f);
  glClear((g.isDepth ? 0u : GL_COLOR_BUFFER_BIT) | (fb->depthTexture != 0 ? GL_DEPTH_BUFFER_BIT : 0u));
  if (g.mips) {
    glBindTexture(GL_TEXTURE_2D, g.texture);
    glGenerateMipmap(GL_TEXTURE_2D);
  }
  // A target can be created in the middle of a frame, when a draw first samples it, so the current
  // framebuffer and viewport are bound again.
  Bind(bound_.fbo, bound_.viewport);
}

void GlDevice::UploadTexture2D(const Texture2D& t2, GpuTexture& g, bool fresh) {
  const bool single = t2.GetFormat() == Texture2D::Format::R8;
  // An update keeps the GL name and allocates again through glTexImage2D, which may change the
  // size. Storage from glTexStorage2D could not be resized like this.
  if (fresh) glGenTextures(1, &g.texture);
  g.width = t2.Width();
  g.height = t2.Height();
  glBindTexture(GL_TEXTURE_2D, g.texture);
  glTexImage2D(GL_TEXTURE_2D, 0, single ? GL_R8 : GL_RGBA8, g.width, g.height, 0, single ? GL_RED : GL_RGBA,
               GL_UNSIGNED_BYTE, t2.Pixels().data());
  g.mips = t2.Filter() == FilterMode::Trilinear;
  if (g.mips) glGenerateMipmap(GL_TEXTURE_2D);
  g.version = t2.Version();
  ApplySampling(t2, g);
}

GLuint GlDevice::TextureFor(const Texture* t) {
  if (t == nullptr) return white_;
  GpuTexture* g = Resolve(*t);
  return g != nullptr ? g->texture : white_;
}

// Gives a pass a readable copy of the target, because sampling a texture while drawing into it is
// undefined. The copy reads the framebuffer bound in GL, which must therefore be bound_.fbo, and
// the next call overwrites the same scratch texture.
GLuint GlDevice::CopyOfBoundColor() {
  if (scratch_ == 0 || scratchW_ != bound_.width || scratchH_ != bound_.height ||
      scratchInternal_ != bound_.colorInternal) {
    if (scratch_ != 0) glDeleteTextures(1, &scratch_);
    // Same format as the target: a copy between formats may be refused.
    glGenTextures(1, &scratch_);
    glBindTexture(GL_TEXTURE_2D, scratch_);
    glTexStorage2D(GL_TEXTURE_2D, 1, static_cast<GLenum>(bound_.colorInternal), bound_.width, bound_.height);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    scratchW_ = bound_.width;
    scratchH_ = bound_.height;
    scratchInternal_ = bound_.colorInternal;
  }
  glBindTexture(GL_TEXTURE_2D, scratch_);
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, bound_.width, bound_.height);
  return scratch_;
}

GpuMesh* GlDevice::Upload(const Mesh& mesh) {
  auto [it, fresh] = meshes_.try_emplace(mesh.Id());
  GpuMesh& g = it->second;
  if (!fresh && g.version == mesh.Version()) return &g;
  if (fresh) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    // The vertex array records the attribute pointers and the index buffer, so it is bound before
    // either is set.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    // Byte offsets are position 0, normal 12, colour 24, uv 40 and piece 48. They must agree with
    // the writes to v[0] through v[12] below.
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(kNormal);
    glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(kColor);
    glVertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(kUv);
    glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(10 * sizeof(float)));
    glEnableVertexAttribArray(kPiece);
    glVertexAttribPointer(kPiece, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12 * sizeof(float)));
  } else {
    // Binding the vertex array brings its index buffer back, but GL_ARRAY_BUFFER is not part of
    // that state and needs its own bind.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  }
  const MeshData& d = mesh.Data();
  const std::size_t n = d.positions.size();
  vertexScratch_.resize(n * kFloatsPerVertex);
  for (std::size_t i = 0; i < n; ++i) {
    float* v = &vertexScratch_[i * kFloatsPerVertex];
    const Vec3 p = d.positions[i];
    // An optional list whose length differs from the positions is ignored as a whole, and each
    // vertex gets the default instead.
    const Vec3 nr = d.normals.size() == n ? d.normals[i] : Vec3(0, 1, 0);
    const Rgba c = d.colors.size() == n ? d.colors[i] : Rgba{};
    const Vec2 uv = d.uvs.size() == n ? d.uvs[i] : Vec2(0.0f);
    v[0] = p.x, v[1] = p.y, v[2] = p.z;
    v[3] = nr.x, v[4] = nr.y, v[5] = nr.z;
    v[6] = c.r, v[7] = c.g, v[8] = c.b, v[9] = c.a;
    v[10] = uv.x, v[11] = uv.y;
    v[12] = d.pieces.size() == n ? static_cast<float>(d.pieces[i]) : 0.0f;
  }
  const auto vboBytes = static_cast<GLsizeiptr>(vertexScratch_.size() * sizeof(float));
  const auto iboBytes = static_cast<GLsizeiptr>(d.indices.size() * sizeof(std::uint32_t));
  const GLenum usage = mesh.dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
  // Streamed meshes keep their buffers while the data fits (no reallocation).
  if (vboBytes > g.vboBytes || !mesh.dynamic) {
    glBufferData(GL_ARRAY_BUFFER, std::max<GLsizeiptr>(vboBytes, 1), vertexScratch_.data(), usage);
    g.vboBytes = vboBytes;
  } else if (vboBytes > 0) {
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

}  // namespace pasture::render::gles
