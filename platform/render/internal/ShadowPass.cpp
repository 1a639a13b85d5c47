// A camera's light: the sun and the ambient light it is lit by, and the sun's
// shadow map fitted around the part of its view that shadows reach.
#include "platform/render/internal/FrameState.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace pasture::render {
namespace {

Vec3 ToVec3(Rgba c, float k = 1.0f) { return Vec3(c.r, c.g, c.b) * k; }

/// The light's view of the shadowed slice: a square around it, snapped to
/// whole texels, and the depths casters may lie between.
struct ShadowFit {
  Mat4 lightRot{1.0f};
  Mat4 lightViewProj{1.0f};
  Vec3 center{0.0f};  ///< the slice's centre in light space, snapped
  float radius = 0.0f;
  float texel = 0.0f;
  float nearD = 0.0f;
  float farD = 0.0f;
};

ShadowFit FitShadow(const Camera& cam, const CameraView& v, const RenderSettings* settings, const Light& sun,
                    int size) {
  const float shadowDistance = std::min(settings != nullptr ? settings->shadowDistance : 45.0f, cam.farClip);
  // The visible slice from the near plane to the shadow distance, as a sphere
  // so that its size does not change as the camera turns (no shimmering).
  const Mat4 invViewProj = glm::inverse(v.viewProjection);
  auto ndcDepth = [&](float distance) {
    const Vec4 c = v.projection * Vec4(0.0f, 0.0f, -distance, 1.0f);
    return c.w != 0.0f ? c.z / c.w : 0.0f;
  };
  const float zn = cam.orthographic ? -1.0f : -1.0f;
  const float zf = cam.orthographic ? ndcDepth(std::min(shadowDistance, cam.farClip)) : ndcDepth(shadowDistance);
  Vec3 corners[8];
  Vec3 center(0.0f);
  for (int i = 0; i < 8; ++i) {
    const Vec4 p = invViewProj * Vec4((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? zf : zn, 1.0f);
    corners[i] = Vec3(p) / p.w;
    center += corners[i];
  }
  center /= 8.0f;
  float radius = 0.0f;
  for (const Vec3& c : corners) radius = std::max(radius, glm::length(c - center));
  radius = std::ceil(radius * 4.0f) / 4.0f;

  ShadowFit fit;
  const Vec3 dir = sun.Direction();
  const Vec3 upAxis = std::fabs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  fit.lightRot = glm::lookAt(Vec3(0.0f), dir, upAxis);
  Vec3 lc = mat4::MultiplyPoint3x4(fit.lightRot, center);
  fit.texel = 2.0f * radius / static_cast<float>(size);
  lc.x = std::floor(lc.x / fit.texel) * fit.texel;
  lc.y = std::floor(lc.y / fit.texel) * fit.texel;
  fit.nearD = -lc.z - radius - kShadowCasterReach;
  fit.farD = -lc.z + radius;
  const Mat4 lightProj =
      glm::ortho(lc.x - radius, lc.x + radius, lc.y - radius, lc.y + radius, fit.nearD, fit.farD);
  fit.lightViewProj = lightProj * fit.lightRot;
  fit.center = lc;
  fit.radius = radius;
  return fit;
}

// Casters outside the light's slice are dropped before they are batched, so
// that nothing out of its reach is sent.
void BatchCasters(FrameState& f, const ShadowFit& fit) {
  std::size_t kept = 0;
  for (const Candidate& c : f.casters) {
    const Vec3 p = mat4::MultiplyPoint3x4(fit.lightRot, c.center);
    if (std::fabs(p.x - fit.center.x) > fit.radius + c.radius || std::fabs(p.y - fit.center.y) > fit.radius + c.radius) {
      continue;
    }
    if (-p.z > fit.farD + c.radius || -p.z < fit.nearD - c.radius) continue;
    f.casters[kept++] = c;
  }
  f.casters.resize(kept);
  BatchCandidates(f, f.casters, f.casterDraws, false);
}

void DrawCasters(Device& dev, const FrameState& f, const ShadowFit& fit, int size, RenderStats& stats) {
  dev.BeginShadowMap(size, fit.lightViewProj, 1.5f);
  for (const Candidate& c : f.casterDraws) {
    dev.DrawShadowCaster(c.Item(), c.material->Pass(0).state.cull == CullMode::Off);
    stats.shadowCasters += static_cast<int>(c.instances);
  }
  dev.EndShadowMap();
  stats.shadowMapSize = size;
}

}  // namespace

LightParams LightAndShadows(Device& dev, FrameState& f, const Camera& camera, const CameraView& v,
                            const RenderSettings* settings, Light* sun, RenderStats& stats) {
  LightParams light;
  if (settings != nullptr) {
    light.ambientSky = ToVec3(settings->ambientSkyColor, settings->ambientIntensity);
    light.ambientGround = ToVec3(settings->ambientGroundColor, settings->ambientIntensity);
  }
  if (sun != nullptr) {
    light.toSun = -sun->Direction();
    light.sunColor = ToVec3(sun->color, sun->intensity);
  } else {
    light.sunColor = Vec3(0.0f);
  }
  const bool wantShadows = sun != nullptr && sun->shadows != ShadowMode::None && camera.renderShadows &&
                           !f.casters.empty() && sun->shadowStrength > 0.0f;
  if (!wantShadows) {
    dev.SetInstanceMatrices(f.drawMatrices);
    return light;
  }

  const int size = ShadowMapSize(sun->shadowResolution);
  const ShadowFit fit = FitShadow(camera, v, settings, *sun, size);
  BatchCasters(f, fit);
  dev.SetInstanceMatrices(f.drawMatrices);
  DrawCasters(dev, f, fit, size, stats);

  const Mat4 bias = glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
  light.shadows = true;
  light.softShadows = sun->shadows == ShadowMode::Soft;
  light.shadowMatrix = bias * fit.lightViewProj;
  light.shadowStrength = std::clamp(sun->shadowStrength, 0.0f, 1.0f);
  light.shadowTexel = 1.0f / static_cast<float>(size);
  light.shadowSoftness = std::clamp(sun->shadowSoftness, 1.0f, 8.0f);
  light.shadowNormalBias = sun->shadowNormalBias * fit.texel;
  light.shadowDepthBias = sun->shadowBias / std::max(fit.farD - fit.nearD, 1e-3f);
  return light;
}

}  // namespace pasture::render
