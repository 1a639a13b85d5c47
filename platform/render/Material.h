// Materials: which shader programs draw a mesh, with which named values, in
// which render queue and with which blend, cull and depth state.
//
// A material has one or more numbered passes; each pass names a shader (the
// files assets/shaders/NAME.vert and NAME.frag, GLSL ES 3.00) and its own
// state. Objects draw pass 0; full-screen passes pick any pass by number.
// Properties are matched to the shader's uniforms by name ("_Color",
// "_MainTex", "weight"...); a property the shader lacks is kept and ignored.
//
// Material assets live in assets/materials/NAME.json:
//
//   {
//     "queue": 2000,
//     "passes": [{"shader": "Lit", "blend": "opaque", "cull": "back",
//                 "zwrite": true, "ztest": "lequal"}],
//     "properties": {
//       "_Color": [1, 1, 1, 1],        // 2 to 4 numbers: a vector (or colour)
//       "_Glossiness": 0.2,            // a number: a float
//       "_Flat": {"int": 1},           // an integer
//       "weight": {"floats": [0.2, 0.1]},
//       "offset": {"vectors": [[0, 0, 0, 0]]},
//       "_Matrix": {"matrix": [16 numbers, column by column]}
//     }
//   }
//
// Load() hands out the one shared instance of an asset; Clone() makes a copy
// that can be changed without touching others.
//
// Writing a shader: vertex inputs are aPosition (location 0), aNormal (1),
// aColor (2), aUv (3). The renderer sets, where a shader declares them:
// uModel, uViewProj, uView, uProj, uInvViewProj (mat4), uNormalMatrix (mat3),
// uCameraPos, uToSun, uSunColor, uAmbientSky, uAmbientGround (vec3), uTime,
// uShadowsOn, uSoftShadows, uShadowNormalBias (float), uShadowMatrix (mat4),
// uShadowParams (vec4: strength, texel, softness, depth bias), uShadowMap
// (sampler2DShadow) and uScreenParams (vec4: target width, height, 1/width,
// 1/height). "NAME_TexelSize" (vec4: 1/width, 1/height, width, height) follows
// texture NAME. A material property missing from the material takes the
// value after "// default" on its uniform's line (GLSL ES has no uniform
// initialisers), else 0. A full-screen pass may come with a fragment shader
// only: NAME.frag then runs with FullScreen.vert (vUv 0..1 from bottom-left).
#pragma once

#include "common/Mat4.h"
#include "common/Rgba.h"
#include "common/Vec.h"
#include "platform/files/Limits.h"
#include "platform/render/RenderTexture.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pasture {

/// Render queues: lower draws first. Up to kOpaqueLast counts as opaque (drawn
/// front to back before the sky); later ones as transparent (back to front,
/// after the sky).
namespace render_queue {
inline constexpr int Background = 1000;
inline constexpr int Geometry = 2000;
inline constexpr int AlphaTest = 2450;
inline constexpr int OpaqueLast = 2500;
inline constexpr int Transparent = 3000;
inline constexpr int Overlay = 4000;
}  // namespace render_queue

enum class BlendMode : std::int32_t {
  Opaque = 0,         ///< no blending
  Alpha = 1,          ///< src * a + dst * (1 - a)
  Additive = 2,       ///< src * a + dst
  Premultiplied = 3,  ///< src + dst * (1 - a)
  Multiply = 4,       ///< src * dst
};
enum class CullMode : std::int32_t { Back = 0, Front = 1, Off = 2 };
enum class DepthTest : std::int32_t { Less = 0, LessEqual = 1, Equal = 2, GreaterEqual = 3, Always = 4 };

struct PassState {
  BlendMode blend = BlendMode::Opaque;
  CullMode cull = CullMode::Back;
  bool zWrite = true;
  DepthTest zTest = DepthTest::LessEqual;
  /// Depth offset (slope factor, units) against z-fighting of decals.
  float offsetFactor = 0.0f;
  float offsetUnits = 0.0f;
};

struct MaterialPass {
  std::string shader;
  PassState state;
};

enum class PropertyType : std::uint8_t { Float, Int, Vector, Matrix, Texture, FloatArray, VectorArray };

/// A small number for a property name, the same for the whole run; lookups by
/// id skip the string compare on every draw.
int PropertyId(std::string_view name);
const std::string& PropertyName(int id);

class Material {
 public:
  /// A material of one pass with this shader, in the Geometry queue.
  explicit Material(std::string shader = "Lit");
  ~Material();

  /// The shared instance of assets/materials/NAME.json, loaded on first use.
  /// A name starting with '#' (#RRGGBB or #RRGGBBAA) gives a plain lit
  /// material of that colour. Null (logged once per name) when the file is
  /// missing or broken.
  static std::shared_ptr<Material> Load(std::string_view name);
  /// Parses material JSON text; false with the reason (field and what was
  /// expected) when it is broken.
  static bool Parse(std::string_view text, Material& out, std::string* error);
  /// Forgets every loaded asset (tests; scenes keep their own pointers).
  static void ClearCache();

  std::shared_ptr<Material> Clone() const;

  std::string name;
  int renderQueue = render_queue::Geometry;
  bool IsTransparent() const { return renderQueue > render_queue::OpaqueLast; }
  /// Drawn only into shadow maps, never into a camera's picture (a cheap
  /// stand-in that casts an actor's shadow): JSON "shadowCasterOnly".
  bool shadowCasterOnly = false;

  // Passes.
  int PassCount() const { return static_cast<int>(passes_.size()); }
  const MaterialPass& Pass(int index) const;
  MaterialPass& EditPass(int index);
  void SetPasses(std::vector<MaterialPass> passes);
  const std::string& Shader() const { return passes_.front().shader; }

  // Properties. Setting a property of another type replaces it.
  void SetFloat(std::string_view property, float v) { SetFloat(PropertyId(property), v); }
  void SetInt(std::string_view property, int v) { SetInt(PropertyId(property), v); }
  void SetVector(std::string_view property, Vec4 v) { SetVector(PropertyId(property), v); }
  void SetColor(std::string_view property, Rgba c) { SetVector(PropertyId(property), Vec4(c.r, c.g, c.b, c.a)); }
  void SetMatrix(std::string_view property, const Mat4& m) { SetMatrix(PropertyId(property), m); }
  void SetTexture(std::string_view property, TexturePtr t) { SetTexture(PropertyId(property), std::move(t)); }
  /// Arrays up to kMaxArrayLength entries (more are cut).
  void SetFloatArray(std::string_view property, std::span<const float> v) { SetFloatArray(PropertyId(property), v); }
  void SetVectorArray(std::string_view property, std::span<const Vec4> v) { SetVectorArray(PropertyId(property), v); }

  void SetFloat(int id, float v);
  void SetInt(int id, int v);
  void SetVector(int id, Vec4 v);
  void SetMatrix(int id, const Mat4& m);
  void SetTexture(int id, TexturePtr t);
  void SetFloatArray(int id, std::span<const float> v);
  void SetVectorArray(int id, std::span<const Vec4> v);

  /// Values read back; an absent property (or one of another type) gives the
  /// fallback. Ints read as floats and the other way round.
  float GetFloat(std::string_view property, float fallback = 0.0f) const;
  int GetInt(std::string_view property, int fallback = 0) const;
  Vec4 GetVector(std::string_view property, Vec4 fallback = Vec4(0.0f)) const;
  Rgba GetColor(std::string_view property, Rgba fallback = Rgba{1, 1, 1, 1}) const;
  Mat4 GetMatrix(std::string_view property) const;
  TexturePtr GetTexture(std::string_view property) const;
  std::vector<float> GetFloatArray(std::string_view property) const;
  std::vector<Vec4> GetVectorArray(std::string_view property) const;
  bool HasProperty(std::string_view property) const;

  static constexpr std::size_t kMaxArrayLength = limits::kMaxMaterialArrayLength;

  struct Property {
    int id = -1;
    PropertyType type = PropertyType::Float;
    int intValue = 0;
    Vec4 vector{0.0f};  ///< floats in x
    Mat4 matrix{1.0f};
    TexturePtr texture;
    std::vector<Vec4> array;  ///< float arrays in x
  };
  const std::vector<Property>& Properties() const { return properties_; }
  const Property* Find(int id) const;

  /// Unique per material object; Version moves on with every change.
  std::uint64_t Id() const { return id_; }
  std::uint64_t Version() const { return version_; }

 private:
  Property& Slot(int id, PropertyType type);
  std::vector<MaterialPass> passes_;
  std::vector<Property> properties_;
  std::uint64_t id_;
  std::uint64_t version_ = 1;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace pasture
