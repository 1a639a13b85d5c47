// The GL device's shader programs: compiled from assets/shaders on first use,
// their built-in uniforms found by name, and the material's properties handed
// to the rest on every draw.
#include "platform/render/internal/GlDevice.h"

#include "platform/files/Assets.h"
#include "platform/files/Log.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <sstream>

namespace pasture::render::gles {
namespace {

// GL reports an array uniform as its first element, so "uWeights[0]" has to become "uWeights"
// before it can match a built-in's name, a property id or a parsed default. A name without a
// bracket comes back as it is.
std::string StripArray(const char* name) {
  std::string s(name);
  const auto bracket = s.find('[');
  if (bracket != std::string::npos) s.resize(bracket);
  return s;
}

// Shaders say their uniforms' defaults in a trailing comment, since GLSL ES
// has no uniform initialisers:  uniform vec4 _Color; // default 1 1 1 1
void ReadDefaults(const std::string& source, std::unordered_map<std::string, std::vector<float>>& out) {
  // Plain text search, one line at a time, so the declaration and its default must share a line.
  // For the example above, the text between "uniform " and the semicolon is "vec4 _Color", the
  // part after the last space gives the key "_Color", and 1 1 1 1 become four floats. Precision
  // qualifiers fall away with the type.
  std::istringstream in(source);
  std::string line;
  while (std::getline(in, line)) {
    const auto u = line.find("uniform ");
    const auto d = line.find("// default ");
    // The default must stand after the declaration; a line with just one of the two marks is
    // passed over.
    if (u == std::string::npos || d == std::string::npos || d < u) continue;
    const auto semi = line.find(';', u);
    if (semi == std::string::npos) continue;
    std::string decl = line.substr(u + 8, semi - u - 8);
    const auto space = decl.find_last_of(" \t");
    if (space == std::string::npos) continue;
    std::string name = decl.substr(space + 1);
    // The array size is cut here so that the key equals what StripArray makes of GL's name for the
    // same uniform.
    const auto bracket = name.find('[');
    if (bracket != std::string::npos) name.resize(bracket);
    std::istringstream values(line.substr(d + 11));
    std::vector<float> v;
    // Reading stops at the first thing that is not a number, so words may follow the values.
    float x = 0.0f;
    while (values >> x) v.push_back(x);
    // A later declaration replaces an earlier one under the same name.
    out[name] = v;
  }
}

// The names shaders give the uniforms the device sets itself.
struct NamedBuiltin {
  const char* name;
  // Pointer to the member that keeps this uniform's location, so one loop can fill any of them.
  GLint Builtins::*slot;
};
// A name listed here is claimed by the device: ReadUniforms does not add it to the material-driven
// list, so a material property of that name has no effect on it. A new built-in needs a field in
// Builtins, a row here and code that sets its value.
constexpr NamedBuiltin kBuiltins[] = {{"uModel", &Builtins::model},
                                      {"uViewProj", &Builtins::viewProj},
                                      {"uView", &Builtins::view},
                                      {"uProj", &Builtins::proj},
                                      {"uInvViewProj", &Builtins::invViewProj},
                                      {"uNormalMatrix", &Builtins::normalMatrix},
                                      {"uCameraPos", &Builtins::cameraPos},
                                      {"uTime", &Builtins::time},
                                      {"uToSun", &Builtins::toSun},
                                      {"uSunColor", &Builtins::sunColor},
                                      {"uAmbientSky", &Builtins::ambientSky},
                                      {"uAmbientGround", &Builtins::ambientGround},
                                      {"uShadowMatrix", &Builtins::shadowMatrix},
                                      {"uShadowMap", &Builtins::shadowMap},
                                      {"uShadowParams", &Builtins::shadowParams},
                                      {"uShadowNormalBias", &Builtins::shadowNormalBias},
                                      {"uShadowsOn", &Builtins::shadowsOn},
                                      {"uSoftShadows", &Builtins::softShadows},
                                      {"uScreenParams", &Builtins::screenParams},
                                      {"uInstanceMatrices", &Builtins::instanceMatrices},
                                      {"uInstanceStart", &Builtins::instanceStart},
                                      {"uInstanceStride", &Builtins::instanceStride}};

// What a vertex shader that asks for PASTURE_INSTANCED gets: its model matrix
// from the instance matrices, by instance and by the vertex's piece.
std::string InstancingPrelude() {
  // Each matrix takes four texels in a row. With start 250, stride 4, instance 2 and piece 1 the
  // index is 250 + 8 + 1 = 259, which lies in row 1, column 3, so texels 12 to 15 of that row are
  // fetched. Location 4 must stay equal to kPiece, and the row length must match the texture the
  // matrices are uploaded to. The 0.5 rounds the float piece number before it is truncated. A
  // mirrored matrix has a negative determinant, which would turn the cofactor normals inside out,
  // hence the sign change.
  return "#define PASTURE_INSTANCED 1\n"
         "layout(location = 4) in float aPiece;\n"
         "uniform highp sampler2D uInstanceMatrices;\n"
         "uniform int uInstanceStart;\n"
         "uniform int uInstanceStride;\n"
         "mat4 InstanceModel() {\n"
         "  int index = uInstanceStart + gl_InstanceID * uInstanceStride + int(aPiece + 0.5);\n"
         "  ivec2 at = ivec2((index % " + std::to_string(kMatricesPerRow) + ") * 4, index / " +
         std::to_string(kMatricesPerRow) + ");\n"
         "  return mat4(texelFetch(uInstanceMatrices, at, 0), texelFetch(uInstanceMatrices, at + ivec2(1, 0), 0),\n"
         "              texelFetch(uInstanceMatrices, at + ivec2(2, 0), 0),\n"
         "              texelFetch(uInstanceMatrices, at + ivec2(3, 0), 0));\n"
         "}\n"
         // The cofactors: the inverse transpose up to its scale, and defined
         // for a part squashed flat (a closed eye) too.
         "mat3 InstanceNormalMatrix(mat4 m) {\n"
         "  mat3 a = mat3(m);\n"
         "  mat3 c = mat3(cross(a[1], a[2]), cross(a[2], a[0]), cross(a[0], a[1]));\n"
         "  return determinant(a) < 0.0 ? -c : c;\n"
         "}\n";
}

// Puts the prelude after the #version line; false when the shader does not
// ask for it.
bool MakeInstanced(std::string& vs) {
  if (vs.find("PASTURE_INSTANCED") == std::string::npos) return false;
  const auto eol = vs.find('\n');
  // GLSL ES wants #version before everything else, so the prelude cannot simply be put in front. A
  // source that does not begin with that directive is refused, and the caller then treats the
  // shader as having no instanced form.
  if (eol == std::string::npos || vs.compare(0, 8, "#version") != 0) return false;
  vs.insert(eol + 1, InstancingPrelude());
  return true;
}

// Returns true for a known name whatever its location is, which keeps the uniform out of the
// material's list. Slots that are not found keep -1, and SetBuiltins skips those.
bool SetBuiltinLocation(Builtins& b, const std::string& name, GLint location) {
  bool builtin = false;
  for (const NamedBuiltin& n : kBuiltins) {
    if (name == n.name) {
      b.*n.slot = location;
      builtin = true;
    }
  }
  return builtin;
}

// A full-screen pass may bring only a fragment shader.
bool ReadSources(const std::string& shader, std::string& vs, std::string& fs, std::string& why) {
  const std::string base = assets::Path("shaders/" + shader);
  if (!assets::ReadFile(base + ".vert", vs, nullptr) &&
      !assets::ReadFile(assets::Path("shaders/FullScreen.vert"), vs, &why)) {
    why = base + ".vert: " + why;
    return false;
  }
  if (!assets::ReadFile(base + ".frag", fs, &why)) {
    why = base + ".frag: " + why;
    return false;
  }
  return true;
}

// Returns a shader object that the caller must delete, or 0 with the reason in `why`. GL never
// uses 0 as a shader's name, so it can serve as the failure value.
GLuint Compile(GLenum kind, const std::string& src, const char* what, std::string& why) {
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
}

// Compiles and links into p.id (0 when it fails).
bool Link(Program& p, const std::string& vs, const std::string& fs, std::string& why) {
  const GLuint v = Compile(GL_VERTEX_SHADER, vs, "the vertex shader", why);
  if (v == 0) return false;
  const GLuint f = Compile(GL_FRAGMENT_SHADER, fs, "the fragment shader", why);
  if (f == 0) {
    // The vertex shader already exists here and would leak if it were not deleted on this way out.
    glDeleteShader(v);
    return false;
  }
  p.id = glCreateProgram();
  glAttachShader(p.id, v);
  glAttachShader(p.id, f);
  // Attribute locations take effect at link time, so these calls must come before glLinkProgram.
  // Fixed numbers let one vertex array serve every program. Names that the shader does not use are
  // ignored.
  glBindAttribLocation(p.id, kPosition, "aPosition");
  glBindAttribLocation(p.id, kNormal, "aNormal");
  glBindAttribLocation(p.id, kColor, "aColor");
  glBindAttribLocation(p.id, kUv, "aUv");
  glBindAttribLocation(p.id, kPiece, "aPiece");
  glLinkProgram(p.id);
  // Deleting an attached shader just marks it; GL keeps it until the program itself is deleted.
  // Both the success and the failure path below are therefore done with the shaders.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
  if (ok == 0) {
    char logText[2048] = {};
    glGetProgramInfoLog(p.id, sizeof logText, nullptr, logText);
    glDeleteProgram(p.id);
    p.id = 0;
    why = std::string("does not link: ") + logText;
    return false;
  }
  return true;
}

}  // namespace

// Both forms of a shader live in one map: "Lit" and "Lit#instanced" are separate entries, each
// built on its first request. The entry is inserted before the build, so a failure is remembered
// too and is neither retried nor logged again on later draws. Pointers into the map stay valid as
// it grows, because unordered_map does not move its elements.
Program* GlDevice::GetProgram(const std::string& shader, bool instanced) {
  auto [it, fresh] = instanced ? programs_.try_emplace(shader + "#instanced") : programs_.try_emplace(shader);
  Program& p = it->second;
  if (!fresh) return p.failed ? nullptr : &p;
  std::string vs;
  std::string fs;
  std::string why;
  if (!ReadSources(shader, vs, fs, why)) {
    p.failed = true;
    log::Errorf("shader \"%s\": %s", shader.c_str(), why.c_str());
    return nullptr;
  }
  // No error is logged, since a shader without an instanced form is an allowed case.
  if (instanced && !MakeInstanced(vs)) {
    p.failed = true;  // drawn one instance at a time instead
    return nullptr;
  }
  p.instanced = instanced;
  // ReadUniforms can fail after a successful link, so `failed`, and not a zero id, is what marks a
  // program as unusable.
  if (!Link(p, vs, fs, why) || !ReadUniforms(p, vs, fs, why)) {
    p.failed = true;
    log::Errorf("shader \"%s\"%s: %s", shader.c_str(), instanced ? " (instanced)" : "", why.c_str());
    return nullptr;
  }
  return &p;
}

// The built-ins' locations, and the material-driven uniforms with their
// defaults; samplers get their texture units here.
bool GlDevice::ReadUniforms(Program& p, const std::string& vs, const std::string& fs, std::string& why) {
  std::unordered_map<std::string, std::vector<float>> defaults;
  // The fragment shader is read second, so its default wins when both stages give one for the same
  // uniform.
  ReadDefaults(vs, defaults);
  ReadDefaults(fs, defaults);

  // The glUniform calls below write to the current program, so it has to be made current first. It
  // is still current on return.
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
    // The location is asked for with GL's own spelling, "[0]" included; for an array this is where
    // the glUniform...v calls start writing. A uniform inside a block has location -1, and GL
    // silently ignores writes to that.
    const GLint loc = glGetUniformLocation(p.id, raw);
    if (SetBuiltinLocation(p.b, name, loc)) continue;
    Uniform u;
    u.property = PropertyId(name);
    u.location = loc;
    u.type = type;
    u.size = size;
    if (name.size() > 11 && name.compare(name.size() - 11, 11, "_TexelSize") == 0) {
      u.texelSizeOf = PropertyId(name.substr(0, name.size() - 11));
    }
    if (type == GL_SAMPLER_2D) {
      // Units 0 to 13 go to material textures in the order GL lists them; the fifteenth sampler
      // would take kMatrixUnit. The built-in samplers were already handled above and do not count.
      if (samplers >= kMaxMaterialTextures) {
        why = "more than 14 textures";
        return false;
      }
      // A sampler's unit is part of the program's state and stays set, so drawing later just has
      // to bind textures to the units.
      glUniform1i(loc, samplers);
      u.defaultCount = samplers++;  // the unit, for samplers
    } else {
      auto d = defaults.find(name);
      if (d != defaults.end()) {
        // Values beyond the sixteen that `defaults` holds are dropped; components without a value
        // stay 0.
        u.defaultCount = static_cast<int>(std::min<std::size_t>(d->second.size(), 16));
        std::copy_n(d->second.begin(), u.defaultCount, u.defaults);
      }
    }
    p.uniforms.push_back(u);
  }
  // These two units are fixed for all programs, so the shadow map and the matrix texture can stay
  // bound while programs change.
  if (p.b.shadowMap >= 0) glUniform1i(p.b.shadowMap, kShadowUnit);
  if (p.b.instanceMatrices >= 0) glUniform1i(p.b.instanceMatrices, kMatrixUnit);
  return true;
}

// Writes to whichever program is current, so `p` must be in use before the call. Values come from
// view_, light_ and bound_, so the view and target must be set before it as well. The location
// checks also save work: the two matrix inverses are computed just for shaders that use them.
// uShadowsOn and the instance start and stride are not written here.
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
    // The inverse transpose keeps normals at right angles to a surface under uneven scale: a model
    // stretched by 2 along x scales a normal's x by 0.5.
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
    // Size, then one over the size: a 1920 by 1080 target gives (1920, 1080, 1/1920, 1/1080). The
    // lower bound of 1 avoids dividing by zero when the bound size is 0.
    glUniform4f(b.screenParams, static_cast<float>(bound_.width), static_cast<float>(bound_.height),
                1.0f / static_cast<float>(std::max(bound_.width, 1)), 1.0f / static_cast<float>(std::max(bound_.height, 1)));
  }
}

// `p` must be current. GL keeps uniform values in the program between draws, so uniforms the
// material does not set are still given their defaults; otherwise the previous material's values
// would show through. `m` may be null, which gives defaults throughout. `mainOverride` replaces
// the material's _MainTex, and `tint` applies to _Color.
void GlDevice::SetMaterial(Program& p, const Material* m, const Texture* mainOverride, const Rgba* tint) {
  static const int kMainTex = PropertyId("_MainTex");
  static const int kColorId = PropertyId("_Color");
  for (const Uniform& u : p.uniforms) {
    const Material::Property* prop = m != nullptr ? m->Find(u.property) : nullptr;
    if (u.type == GL_SAMPLER_2D) {
      // A property that is not a texture counts as no texture, and TextureFor is then asked with
      // null.
      const Texture* t = prop != nullptr && prop->type == PropertyType::Texture ? prop->texture.get() : nullptr;
      if (u.property == kMainTex && mainOverride != nullptr) t = mainOverride;
      BindSampler(u, TextureFor(t));
      continue;
    }
    if (u.texelSizeOf >= 0) {
      const Material::Property* tp = m != nullptr ? m->Find(u.texelSizeOf) : nullptr;
      const Texture* t = tp != nullptr && tp->type == PropertyType::Texture ? tp->texture.get() : nullptr;
      if (u.texelSizeOf == kMainTex && mainOverride != nullptr) t = mainOverride;
      const float w = t != nullptr ? static_cast<float>(t->Width()) : 1.0f;
      const float h = t != nullptr ? static_cast<float>(t->Height()) : 1.0f;
      glUniform4f(u.location, 1.0f / w, 1.0f / h, w, h);
      continue;
    }
    if (u.property == kColorId && tint != nullptr) {
      Vec4 c(tint->r, tint->g, tint->b, tint->a);
      // The tint multiplies the material's colour: tint (0.5, 1, 1, 1) on (0.8, 0.8, 0.8, 1) gives
      // (0.4, 0.8, 0.8, 1). Without a vector property the tint is used alone, and the shader's
      // default is not mixed in. The upload needs _Color to be a vec4 in the shader.
      if (prop != nullptr && prop->type == PropertyType::Vector) c *= prop->vector;
      glUniform4fv(u.location, 1, glm::value_ptr(c));
      continue;
    }
    SetValue(u, prop);
  }
}

// For samplers `defaultCount` is the texture unit that ReadUniforms assigned, not a number of
// defaults. Sampling a texture that is also the draw target is undefined in GL, which is why the
// bound colour texture is swapped for a copy. The copy is taken before the unit is selected, so
// the binding made here is the last one.
void GlDevice::BindSampler(const Uniform& u, GLuint texture) {
  // Read while written: sample a copy taken now instead.
  if (texture != white_ && texture == bound_.colorTexture && texture != 0) texture = CopyOfBoundColor();
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.defaultCount));
  glBindTexture(GL_TEXTURE_2D, texture);
}

// A property of another type than the uniform's gives the uniform's default
// (or, for numbers, the number in every component).
void GlDevice::SetValue(const Uniform& u, const Material::Property* prop) {
  float scalar = u.defaultCount > 0 ? u.defaults[0] : 0.0f;
  // Components the default leaves out are 0, so "default 1" on a vec4 means (1, 0, 0, 0).
  Vec4 vec(u.defaults[0], u.defaults[1], u.defaults[2], u.defaults[3]);
  if (prop != nullptr) {
    switch (prop->type) {
      case PropertyType::Float: scalar = prop->vector.x; vec = prop->vector; break;
      case PropertyType::Int: scalar = static_cast<float>(prop->intValue); vec = Vec4(scalar); break;
      case PropertyType::Vector: vec = prop->vector; scalar = vec.x; break;
      // Textures, matrices and arrays have no single number to offer, so the defaults set above
      // stand.
      default: break;
    }
  }
  switch (u.type) {
    case GL_FLOAT:
      // Arrays go by the property's array alone; a default written in the shader is not used for
      // them.
      if (u.size > 1) {
        SetFloatArray(u, prop);
      } else {
        glUniform1f(u.location, scalar);
      }
      break;
    case GL_FLOAT_VEC2:
    case GL_FLOAT_VEC3:
    case GL_FLOAT_VEC4: {
      const int comps = u.type == GL_FLOAT_VEC2 ? 2 : (u.type == GL_FLOAT_VEC3 ? 3 : 4);
      if (u.size > 1) {
        SetVectorArray(u, prop, comps);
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
      // An Int property is passed on directly because a float holds whole numbers exactly just up
      // to 16777216. Other values are truncated toward zero, so 2.7 becomes 2 and a bool given 0.5
      // becomes false.
      glUniform1i(u.location, prop != nullptr && prop->type == PropertyType::Int ? prop->intValue
                                                                                : static_cast<int>(scalar));
      break;
    case GL_FLOAT_MAT4: {
      // Without a matrix property the uniform becomes the identity; defaults from the shader's
      // comment are not consulted for matrices.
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
    // Uniforms of other types are not written and keep the value GL holds for them.
    default: break;
  }
}

// Arrays the material leaves short (or does not set) are padded with zeros.
void GlDevice::SetFloatArray(const Uniform& u, const Material::Property* prop) {
  const GLsizei n = static_cast<GLsizei>(u.size);
  // The scratch buffer is shared with SetVectorArray and refilled on each call, which is fine
  // because glUniform copies the data before it returns. For a size of 4 and a material array of
  // 0.5 and 0.25 it holds 0.5, 0.25, 0, 0. Entries beyond the uniform's size are ignored.
  uniformScratch_.assign(static_cast<std::size_t>(n), 0.0f);
  if (prop != nullptr && prop->type == PropertyType::FloatArray) {
    for (std::size_t i = 0; i < prop->array.size() && i < uniformScratch_.size(); ++i) {
      // Float arrays are stored as vectors too, with the number in x.
      uniformScratch_[i] = prop->array[i].x;
    }
  }
  glUniform1fv(u.location, n, uniformScratch_.data());
}

void GlDevice::SetVectorArray(const Uniform& u, const Material::Property* prop, int components) {
  const auto n = static_cast<std::size_t>(u.size);
  const auto comps = static_cast<std::size_t>(components);
  uniformScratch_.assign(n * comps, 0.0f);
  if (prop != nullptr && prop->type == PropertyType::VectorArray) {
    for (std::size_t i = 0; i < prop->array.size() && i < n; ++i) {
      // GL expects the elements tightly packed, so a vec3 takes three floats and not four: y of
      // element 2 goes to index 2 * 3 + 1 = 7. Components the uniform lacks are dropped.
      for (std::size_t k = 0; k < comps; ++k) uniformScratch_[i * comps + k] = prop->array[i][static_cast<int>(k)];
    }
  }
  const auto count = static_cast<GLsizei>(n);
  // The count is in vectors, not floats, and the call must match the uniform's declared type or GL
  // rejects it.
  if (components == 2) glUniform2fv(u.location, count, uniformScratch_.data());
  else if (components == 3) glUniform3fv(u.location, count, uniformScratch_.data());
  else glUniform4fv(u.location, count, uniformScratch_.data());
}

}  // namespace pasture::render::gles
