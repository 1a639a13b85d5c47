// The sprites particles are drawn with, painted in code on first use (no
// image files), and the few materials that show them.
#include "platform/files/Log.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/internal/ParticlesInternal.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace pasture::particles {
namespace {

float Smoothstep(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// Signed distance to a closed polygon, negative inside.
float PolygonDistance(const Vec2* points, int count, Vec2 p) {
  float best = 1e9f;
  bool inside = false;
  for (int i = 0, j = count - 1; i < count; j = i++) {
    const Vec2 a = points[j];
    const Vec2 b = points[i];
    const Vec2 ab = b - a;
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    best = std::min(best, glm::length(p - (a + ab * t)));
    if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) / (b.y - a.y) * ab.x) inside = !inside;
  }
  return inside ? -best : best;
}

struct Texel {
  float light = 1.0f;  // grey level of the colour, 1 = white
  float alpha = 0.0f;
};

// Each painter takes a point in -1..1 (y up) and the size of one texel in
// those units, for anti-aliased edges.
Texel PaintDot(Vec2 p, float) {
  const float r2 = glm::dot(p, p);
  const float a = r2 < 1.0f ? (1.0f - r2) * (1.0f - r2) : 0.0f;
  return {1.0f, a};
}

Texel PaintDisc(Vec2 p, float texel) {
  const float r = glm::length(p);
  return {1.0f, Smoothstep(0.96f, 0.96f - 3.0f * texel, r)};
}

Texel PaintRing(Vec2 p, float texel) {
  const float r = glm::length(p);
  const float d = std::fabs(r - 0.9f);
  const float line = Smoothstep(0.045f + 1.5f * texel, 0.045f - 1.5f * texel, d);
  // A faint halo inside and out keeps a thin ring readable on busy ground.
  const float halo = 0.28f * std::exp(-(d / 0.1f) * (d / 0.1f));
  return {1.0f, std::clamp(std::max(line, halo) * Smoothstep(1.0f, 0.98f, r), 0.0f, 1.0f)};
}

Texel PaintPuff(Vec2 p, float texel) {
  // A cartoon cloud: a few round lobes with a crisp, anti-aliased edge, lit
  // from above so that it reads as a ball of dust, not a flat disc.
  static constexpr Vec3 kLobes[] = {{0.0f, -0.1f, 0.6f},   {-0.42f, -0.2f, 0.4f}, {0.44f, -0.18f, 0.42f},
                                    {-0.14f, 0.3f, 0.46f}, {0.28f, 0.26f, 0.4f}};
  float sd = 1e9f;
  for (const Vec3& l : kLobes) sd = std::min(sd, glm::length(p - Vec2(l.x, l.y)) - l.z);
  const float alpha = Smoothstep(2.0f * texel, -2.0f * texel, sd);
  const float light = 0.78f + 0.22f * std::clamp(0.55f + 0.6f * p.y - 0.15f * p.x, 0.0f, 1.0f);
  return {light, alpha};
}

Texel PaintSpark(Vec2 p, float) {
  // Long along y, thin along x, brightest in the middle.
  const float across = std::exp(-(p.x / 0.2f) * (p.x / 0.2f));
  const float along = Smoothstep(1.0f, 0.35f, std::fabs(p.y));
  return {1.0f, across * along};
}

Texel PaintStar(Vec2 p, float texel) {
  Vec2 points[10];
  for (int i = 0; i < 10; ++i) {
    const float a = 1.5707964f + static_cast<float>(i) * 0.62831855f;
    const float r = (i % 2 == 0) ? 0.95f : 0.43f;
    points[i] = {std::cos(a) * r, std::sin(a) * r};
  }
  const float sd = PolygonDistance(points, 10, p);
  const float alpha = Smoothstep(1.5f * texel, -1.5f * texel, sd);
  // A lighter heart gives the flat star a little sparkle.
  const float light = 0.86f + 0.14f * Smoothstep(0.5f, 0.0f, glm::length(p));
  return {light, alpha};
}

std::shared_ptr<Texture2D> Paint(Sprite sprite) {
  int size = 64;
  Texel (*paint)(Vec2, float) = PaintDot;
  const char* name = "dot";
  switch (sprite) {
    case Sprite::Dot: break;
    case Sprite::Disc: size = 128, paint = PaintDisc, name = "disc"; break;
    case Sprite::Ring: size = 256, paint = PaintRing, name = "ring"; break;
    case Sprite::Puff: size = 128, paint = PaintPuff, name = "puff"; break;
    case Sprite::Spark: paint = PaintSpark, name = "spark"; break;
    case Sprite::Star: size = 128, paint = PaintStar, name = "star"; break;
  }
  auto t = Texture2D::Create(size, size);
  t->name = std::string("Particles/") + name;
  t->SetFilter(FilterMode::Trilinear);
  t->SetWrap(WrapMode::Clamp);
  std::vector<std::uint8_t>& px = t->EditPixels();
  const float texel = 2.0f / static_cast<float>(size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const Vec2 p((static_cast<float>(x) + 0.5f) * texel - 1.0f, (static_cast<float>(y) + 0.5f) * texel - 1.0f);
      const Texel c = paint(p, texel);
      const auto i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)) * 4;
      const auto grey = static_cast<std::uint8_t>(std::lround(std::clamp(c.light, 0.0f, 1.0f) * 255.0f));
      px[i] = px[i + 1] = px[i + 2] = grey;
      px[i + 3] = static_cast<std::uint8_t>(std::lround(std::clamp(c.alpha, 0.0f, 1.0f) * 255.0f));
    }
  }
  t->Apply();
  return t;
}

ScreenPlacement g_placement = nullptr;

}  // namespace

std::shared_ptr<Texture2D> SpriteTexture(Sprite sprite) {
  static std::shared_ptr<Texture2D> painted[6];
  auto& slot = painted[static_cast<std::size_t>(sprite)];
  if (!slot) slot = Paint(sprite);
  return slot;
}

MaterialPtr MaterialFor(Sprite sprite, Blend blend, int queue, bool screen, float depthPull) {
  using Key = std::tuple<int, int, int, bool, float>;
  static std::map<Key, MaterialPtr> made;
  if (screen) depthPull = 0.0f;
  const Key key{static_cast<int>(sprite), static_cast<int>(blend), screen ? render_queue::Overlay : queue, screen,
                depthPull};
  if (const auto it = made.find(key); it != made.end()) return it->second;
  // The screen overlay has no depth of its own to test against.
  auto m = std::make_shared<Material>(screen ? "UI" : "Unlit");
  m->name = std::string("Particles/") + SpriteTexture(sprite)->name.substr(10) +
            (blend == Blend::Additive ? "/additive" : "/alpha") + (screen ? "/screen" : "");
  m->renderQueue = std::get<2>(key);
  PassState& s = m->EditPass(0).state;
  s.blend = blend == Blend::Additive ? BlendMode::Additive : BlendMode::Alpha;
  s.cull = CullMode::Off;
  s.zWrite = false;
  s.zTest = screen ? DepthTest::Always : DepthTest::LessEqual;
  m->SetTexture("_MainTex", SpriteTexture(sprite));
  if (depthPull > 0.0f) m->SetFloat("_DepthPull", depthPull);
  made.emplace(key, m);
  return m;
}

void SetScreenPlacement(ScreenPlacement placement) { g_placement = placement; }
ScreenPlacement GetScreenPlacement() { return g_placement; }

}  // namespace pasture::particles
