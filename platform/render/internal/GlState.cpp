// The GL device's bound state: the camera target draws go to, its clears, the
// blend, cull and depth state of a material pass, and full-screen passes that
// draw elsewhere and then bind the camera's target again.
#include "platform/render/internal/GlDevice.h"

#include "platform/files/Log.h"

#include <glm/gtc/matrix_transform.hpp>

namespace pasture::render::gles {

void GlDevice::ApplyState(const PassState& s, bool invert) {
  switch (s.blend) {
    case BlendMode::Opaque: glDisable(GL_BLEND); break;
    case BlendMode::Alpha:
      glEnable(GL_BLEND);
      // Alpha has its own factors so that coverage adds up: 0.5 drawn over 0.5 gives 0.5 + 0.5 *
      // 0.5 = 0.75, where the colour factors would give 0.5.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case BlendMode::Additive:
      glEnable(GL_BLEND);
      // The zero and one for alpha keep the target's alpha as it was, while colour is added.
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
  // The test stays on even for DepthTest::Always, because GL writes no depth while it is disabled.
  glEnable(GL_DEPTH_TEST);
  // Indexed by the enum's number, so this order must follow the declaration of DepthTest.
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

// Touches GL alone; callers keep bound_ in step themselves.
void GlDevice::Bind(GLuint fbo, Vec4 viewport) {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(static_cast<GLint>(viewport.x), static_cast<GLint>(viewport.y), static_cast<GLsizei>(viewport.z),
             static_cast<GLsizei>(viewport.w));
}

// Fills in bound_ but neither sets its viewport nor binds anything, so callers must do both
// afterwards. The window has no textures to offer, hence the zeros when not offscreen.
void GlDevice::BindFinal() {
  bound_.fbo = offscreen_ ? finalFbo_ : 0;
  bound_.colorTexture = offscreen_ ? finalColor_ : 0;
  bound_.colorInternal = GL_RGBA8;
  bound_.depthTexture = offscreen_ ? finalDepth_ : 0;
  bound_.width = width_;
  bound_.height = height_;
}

void GlDevice::SetTarget(const RenderTexture* color, const RenderTexture* depth, Vec4 viewport) {
  if (color == nullptr && depth == nullptr) {
    BindFinal();
  } else {
    // Looking up the framebuffer may create targets and leave a different one bound in GL, so the
    // Bind at the end of this method has to come last.
    const Framebuffer* f = FramebufferFor(color, depth);
    bound_.fbo = f->fbo;
    bound_.depthTexture = f->depthTexture;
    const RenderTexture* main = color != nullptr ? color : depth;
    const GpuTexture* g = Resolve(*main);
    bound_.colorTexture = (color != nullptr && !color->IsDepth()) ? g->texture : 0;
    bound_.colorInternal = g->internal;
    bound_.width = main->Width();
    bound_.height = main->Height();
  }
  bound_.viewport = viewport;
  Bind(bound_.fbo, viewport);
}

void GlDevice::Clear(bool color, bool depth, Rgba value) {
  GLbitfield bits = 0;
  if (color) {
    // glClear obeys the colour and depth write masks, and an earlier pass may have switched them
    // off.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(value.r, value.g, value.b, value.a);
    bits |= GL_COLOR_BUFFER_BIT;
  }
  if (depth) {
    glDepthMask(GL_TRUE);
    glClearDepthf(1.0f);
    bits |= GL_DEPTH_BUFFER_BIT;
  }
  // glClear ignores the viewport, so a camera covering part of its target needs the scissor. On a
  // 1920x1080 target, a viewport at x 960 and 960 wide clears just the right half.
  const bool partial = bound_.viewport.x > 0.0f || bound_.viewport.y > 0.0f ||
                       static_cast<int>(bound_.viewport.z) < bound_.width || static_cast<int>(bound_.viewport.w) < bound_.height;
  if (partial) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(bound_.viewport.x), static_cast<GLint>(bound_.viewport.y),
              static_cast<GLsizei>(bound_.viewport.z), static_cast<GLsizei>(bound_.viewport.w));
  }
  if (bits != 0) glClear(bits);
  glDisable(GL_SCISSOR_TEST);
}

// Drawing changes level 0 alone, so the smaller mipmaps are rebuilt once the drawing into a target
// is done. The final image has none.
void GlDevice::FinishTarget(const RenderTexture* color) {
  if (color == nullptr) return;
  GpuTexture* g = Resolve(*color);
  if (g->mips) {
    glBindTexture(GL_TEXTURE_2D, g->texture);
    glGenerateMipmap(GL_TEXTURE_2D);
  }
}

void GlDevice::BindWhole(const RenderTexture* dest) {
  if (dest != nullptr) {
    SetTarget(dest, nullptr, Vec4(0, 0, static_cast<float>(dest->Width()), static_cast<float>(dest->Height())));
  } else {
    BindFinal();
    bound_.viewport = Vec4(0, 0, static_cast<float>(width_), static_cast<float>(height_));
    Bind(bound_.fbo, bound_.viewport);
  }
}

void GlDevice::Restore(const BoundTarget& saved) {
  bound_ = saved;
  Bind(bound_.fbo, bound_.viewport);
}

void GlDevice::FullScreen(GLuint sourceTexture, int sourceW, int sourceH, const Texture* source,
                          const RenderTexture* dest, const Material* material, int pass, const char* defaultShader) {
  // A full copy is needed, since BindWhole overwrites bound_. If the program is unavailable the
  // draw is skipped, but the saved target is still restored.
  const BoundTarget saved = bound_;
  BindWhole(dest);
  const std::string shader = material != nullptr ? material->Pass(pass).shader : std::string(defaultShader);
  Program* p = GetProgram(shader);
  if (p != nullptr) {
    glUseProgram(p->id);
    PassState state;
    if (material != nullptr) {
      state = material->Pass(pass).state;
    } else {
      state.cull = CullMode::Off;
      state.zWrite = false;
    }
    state.zTest = DepthTest::Always;  // full-screen passes cover every pixel
    ApplyState(state, false);
    SetBuiltins(*p, Mat4(1.0f));
    SetMaterial(*p, material, source, nullptr);
    if (sourceTexture != 0) {
      // A raw device texture (a camera's depth): bind it where "_MainTex" goes.
      static const int kMainTex = PropertyId("_MainTex");
      static const int kTexel = PropertyId("_MainTex_TexelSize");
      for (const Uniform& u : p->uniforms) {
        if (u.type == GL_SAMPLER_2D && u.property == kMainTex) {
          // For a sampler, defaultCount is used as its texture unit. SetMaterial ran first with no
          // source, so this bind replaces what it put there.
          glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.defaultCount));
          glBindTexture(GL_TEXTURE_2D, sourceTexture);
        } else if (u.property == kTexel) {
          // For a 1920x1080 source this is (1/1920, 1/1080, 1920, 1080).
          glUniform4f(u.location, 1.0f / static_cast<float>(sourceW), 1.0f / static_cast<float>(sourceH),
                      static_cast<float>(sourceW), static_cast<float>(sourceH));
        }
      }
    }
    glBindVertexArray(emptyVao_);
    // The vertex array has no buffers, so the shader has to place the three corners from the
    // vertex index.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls;
  }
  if (dest != nullptr) FinishTarget(dest);
  Restore(saved);
}

void GlDevice::Blit(const Texture* source, const RenderTexture* dest, const Material* material, int pass) {
  FullScreen(0, 0, 0, source, dest, material, pass, "Blit");
}

void GlDevice::CopyDepth(const RenderTexture& dest) {
  if (bound_.depthTexture == 0) {
    if (!depthCopyWarned_) log::Warning("render: this camera's depth cannot be read (a window's own depth buffer)");
    depthCopyWarned_ = true;
    return;
  }
  // Depth is attached to the camera's target while we read it: safe, because
  // the copy draws into another framebuffer with depth writes off.
  FullScreen(bound_.depthTexture, bound_.width, bound_.height, nullptr, &dest, nullptr, 0, "CopyDepth");
}

void GlDevice::ClearTarget(const RenderTexture* target, bool color, bool depth, Rgba value) {
  const BoundTarget saved = bound_;
  BindWhole(target);
  // A depth target has no colour attachment to clear.
  if (target != nullptr && target->IsDepth()) color = false;
  Clear(color, depth, value);
  if (target != nullptr) FinishTarget(target);
  Restore(saved);
}

void GlDevice::BeginOverlay(int width, int height) {
  BindFinal();
  bound_.viewport = Vec4(0, 0, static_cast<float>(width), static_cast<float>(height));
  Bind(bound_.fbo, bound_.viewport);
  view_ = ViewParams{};
  // One unit is one pixel with the origin at the bottom left: on a 1280x720 overlay, the point
  // (640, 360) lands in the centre.
  view_.projection = glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
  view_.viewProjection = view_.projection;
  light_ = LightParams{};
  // With no sun and equal sky and ground light, the light values favour no direction.
  light_.sunColor = Vec3(0.0f);
  light_.ambientSky = Vec3(1.0f);
  light_.ambientGround = Vec3(1.0f);
}

}  // namespace pasture::render::gles
