/*
 * Stores what a draw needs to know about a surface: a list of shader passes with their render
 * state, and properties kept under integer ids. Property names become ids through one locked table
 * for the whole process, and setters go through Slot, which also raises the material's version.
 * Load turns an asset name into a shared, cached material, either from an inline colour or by
 * handing a JSON file to Parse. Parse checks the top-level keys, then builds the passes, then the
 * properties, and stops at the first error with a message naming the place.
 */
#include "platform/render/Material.h"

#include "platform/files/Assets.h"
#include "platform/files/Json.h"
#include "platform/files/Limits.h"
#include "platform/files/Log.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <mutex>
#include <unordered_map>

namespace pasture {
namespace {

std::atomic<std::uint64_t> g_nextMaterialId{1};

// Looked up by the name's view, so that naming a property in a per-frame
// call copies nothing (a long name would allocate).
struct NameHash {
  using is_transparent = void;
  // Stored strings and looked-up views both hash through string_view, so equal text lands in the
  // same bucket. The transparent equal_to in the map is the other half of what a lookup without a
  // copy needs.
  std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

// The two containers mirror each other: the id of a name is its index in names. Entries are added
// and not removed, so an id keeps its meaning while the process runs.
struct PropertyNames {
  std::mutex mutex;
  std::unordered_map<std::string, int, NameHash, std::equal_to<>> ids;
  std::vector<std::string> names;
};

PropertyNames& Names() {
  static PropertyNames* n = new PropertyNames;  // used by statics at exit
  return *n;
}

// Names that failed are kept too, so a missing material asked for every frame is neither read nor
// logged again until ClearCache.
struct Cache {
  std::vector<std::pair<std::string, MaterialPtr>> loaded;
  std::vector<std::string> failed;
};

Cache& TheCache() {
  static Cache cache;
  return cache;
}

// Expects the caller to have checked the leading '#', which is skipped here unread. "#FF8000"
// gives bytes 255, 128 and 0, so about (1, 0.502, 0) with alpha 1 from the preset 255. out is
// written only on success.
bool ParseHexColor(std::string_view s, Rgba& out) {
  if (s.size() != 7 && s.size() != 9) return false;
  unsigned v[4] = {0, 0, 0, 255};
  for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
    unsigned byte = 0;
    for (int k = 0; k < 2; ++k) {
      const char c = s[1 + i * 2 + static_cast<std::size_t>(k)];
      byte <<= 4;
      if (c >= '0' && c <= '9') byte |= static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f') byte |= static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') byte |= static_cast<unsigned>(c - 'A' + 10);
      else return false;
    }
    v[i] = byte;
  }
  out = {static_cast<float>(v[0]) / 255.0f, static_cast<float>(v[1]) / 255.0f, static_cast<float>(v[2]) / 255.0f,
         static_cast<float>(v[3]) / 255.0f};
  return true;
}

// The match is exact and case-sensitive. On failure out keeps its value, which for a pass is the
// default state.
template <class E, std::size_t N>
bool ParseEnum(const Json& j, const std::pair<const char*, E> (&table)[N], E& out) {
  if (!j.is_string()) return false;
  const std::string s = j.get<std::string>();
  for (const auto& [name, value] : table) {
    if (s == name) {
      out = value;
      return true;
    }
  }
  return false;
}

const std::pair<const char*, BlendMode> kBlend[] = {{"opaque", BlendMode::Opaque},
                                                    {"alpha", BlendMode::Alpha},
                                                    {"additive", BlendMode::Additive},
                                                    {"premultiplied", BlendMode::Premultiplied},
                                                    {"multiply", BlendMode::Multiply}};
const std::pair<const char*, CullMode> kCull[] = {{"back", CullMode::Back}, {"front", CullMode::Front}, {"off", CullMode::Off}};
const std::pair<const char*, DepthTest> kZTest[] = {{"less", DepthTest::Less},
                                                    {"lequal", DepthTest::LessEqual},
                                                    {"equal", DepthTest::Equal},
                                                    {"gequal", DepthTest::GreaterEqual},
                                                    {"always", DepthTest::Always}};

// A number a float holds: finite and inside its range (a larger one would
// reach the shader as infinity).
bool FloatNumber(const Json& j) {
  return j.is_number() && std::fabs(j.get<double>()) <= static_cast<double>(std::numeric_limits<float>::max());
}

// A whole number an int holds.
bool IntNumber(const Json& j) {
  if (!j.is_number_integer()) return false;
  // Large unsigned values are tested as unsigned: read as int64, 18446744073709551615 would turn
  // into -1 and pass the range check below.
  if (j.is_number_unsigned()) return j.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max());
  const std::int64_t v = j.get<std::int64_t>();
  return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

// out needs room for maxCount values. Entries beyond the list's length are left alone, so callers
// preset them, and a failure part-way leaves the earlier ones written.
bool Numbers(const Json& j, std::size_t minCount, std::size_t maxCount, float* out) {
  if (!j.is_array() || j.size() < minCount || j.size() > maxCount) return false;
  for (std::size_t i = 0; i < j.size(); ++i) {
    if (!FloatNumber(j[i])) return false;
    out[i] = j[i].get<float>();
  }
  return true;
}

}  // namespace

// Finds or creates: the first name asked for gets 0, the next new one 1. Callers may keep the id
// in a static and skip the lookup, as the full-screen pass does with "_MainTex".
int PropertyId(std::string_view name) {
  PropertyNames& n = Names();
  std::lock_guard lock(n.mutex);
  auto it = n.ids.find(name);
  if (it != n.ids.end()) return it->second;
  const int id = static_cast<int>(n.names.size());
  n.names.emplace_back(name);
  n.ids.emplace(std::string(name), id);
  return id;
}

const std::string& PropertyName(int id) {
  PropertyNames& n = Names();
  std::lock_guard lock(n.mutex);
  static const std::string kNone;
  // An id that was never handed out yields an empty name.
  if (id < 0 || static_cast<std::size_t>(id) >= n.names.size()) return kNone;
  return n.names[static_cast<std::size_t>(id)];
}

// A material starts with one pass and SetPasses never leaves it without any; Pass and EditPass
// rely on that when they clamp.
Material::Material(std::string shader) : id_(g_nextMaterialId.fetch_add(1)) {
  passes_.push_back({std::move(shader), {}});
}

Material::~Material() = default;

std::shared_ptr<Material> Material::Clone() const {
  auto copy = std::make_shared<Material>(*this);
  // The copy constructor takes the id along as well, so a new one is given here; otherwise two
  // materials that may now differ would share an identity.
  copy->id_ = g_nextMaterialId.fetch_add(1);
  copy->version_ = 1;
  return copy;
}

const MaterialPass& Material::Pass(int index) const {
  // Out-of-range indices fall to the nearest pass: with two passes, 5 gives pass 1 and -1 gives
  // pass 0.
  return passes_[static_cast<std::size_t>(std::clamp(index, 0, PassCount() - 1))];
}

MaterialPass& Material::EditPass(int index) {
  // The version rises when the reference is handed out, not when it is written through. Call this
  // again for each later edit instead of keeping the reference, or the change goes uncounted.
  ++version_;
  return passes_[static_cast<std::size_t>(std::clamp(index, 0, PassCount() - 1))];
}

void Material::SetPasses(std::vector<MaterialPass> passes) {
  if (passes.empty()) passes.push_back({"Lit", {}});
  passes_ = std::move(passes);
  ++version_;
}

// Finds or adds the property and raises the version even if the caller then stores an equal value.
// The reference is meant for immediate use, since adding another property may move it.
Material::Property& Material::Slot(int id, PropertyType type) {
  ++version_;
  for (Property& p : properties_) {
    if (p.id == id) {
      if (p.type != type) {
        // A change of type starts from an empty property, so no texture or array of the old type
        // stays behind.
        p = Property{};
        p.id = id;
        p.type = type;
      }
      return p;
    }
  }
  Property& p = properties_.emplace_back();
  p.id = id;
  p.type = type;
  return p;
}

const Material::Property* Material::Find(int id) const {
  for (const Property& p : properties_) {
    if (p.id == id) return &p;
  }
  return nullptr;
}

// A float lives in the x of the vector field, which is where GetFloat and GetInt look for it.
void Material::SetFloat(int id, float v) { Slot(id, PropertyType::Float).vector.x = v; }
void Material::SetInt(int id, int v) { Slot(id, PropertyType::Int).intValue = v; }
void Material::SetVector(int id, Vec4 v) { Slot(id, PropertyType::Vector).vector = v; }
void Material::SetMatrix(int id, const Mat4& m) { Slot(id, PropertyType::Matrix).matrix = m; }
void Material::SetTexture(int id, TexturePtr t) { Slot(id, PropertyType::Texture).texture = std::move(t); }

void Material::SetFloatArray(int id, std::span<const float> v) {
  Property& p = Slot(id, PropertyType::FloatArray);
  // Values past kMaxArrayLength are dropped silently here; the JSON parser refuses such lists
  // before it gets this far.
  const std::size_t n = std::min(v.size(), kMaxArrayLength);
  p.array.resize(n);
  for (std::size_t i = 0; i < n; ++i) p.array[i] = Vec4(v[i], 0.0f, 0.0f, 0.0f);
}

void Material::SetVectorArray(int id, std::span<const Vec4> v) {
  Property& p = Slot(id, PropertyType::VectorArray);
  const std::size_t n = std::min(v.size(), kMaxArrayLength);
  p.array.assign(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(n));
}

// Floats and ints stand in for each other, and other types give the fallback. Asking for an
// unknown name still registers it in the name table, as PropertyId does for any name.
float Material::GetFloat(std::string_view property, float fallback) const {
  const Property* p = Find(PropertyId(property));
  if (p == nullptr) return fallback;
  if (p->type == PropertyType::Float) return p->vector.x;
  if (p->type == PropertyType::Int) return static_cast<float>(p->intValue);
  return fallback;
}

int Material::GetInt(std::string_view property, int fallback) const {
  const Property* p = Find(PropertyId(property));
  if (p == nullptr) return fallback;
  if (p->type == PropertyType::Int) return p->intValue;
  // Conversion cuts toward zero: a stored 2.9 reads as 2.
  if (p->type == PropertyType::Float) return static_cast<int>(p->vector.x);
  return fallback;
}

Vec4 Material::GetVector(std::string_view property, Vec4 fallback) const {
  const Property* p = Find(PropertyId(property));
  return p != nullptr && p->type == PropertyType::Vector ? p->vector : fallback;
}

Rgba Material::GetColor(std::string_view property, Rgba fallback) const {
  const Property* p = Find(PropertyId(property));
  if (p == nullptr || p->type != PropertyType::Vector) return fallback;
  return {p->vector.x, p->vector.y, p->vector.z, p->vector.w};
}

Mat4 Material::GetMatrix(std::string_view property) const {
  const Property* p = Find(PropertyId(property));
  // A missing property, or one of another type, reads as the identity matrix.
  return p != nullptr && p->type == PropertyType::Matrix ? p->matrix : Mat4(1.0f);
}

TexturePtr Material::GetTexture(std::string_view property) const {
  const Property* p = Find(PropertyId(property));
  return p != nullptr && p->type == PropertyType::Texture ? p->texture : nullptr;
}

std::vector<float> Material::GetFloatArray(std::string_view property) const {
  std::vector<float> out;
  const Property* p = Find(PropertyId(property));
  if (p != nullptr && p->type == PropertyType::FloatArray) {
    for (const Vec4& v : p->array) out.push_back(v.x);
  }
  return out;
}

std::vector<Vec4> Material::GetVectorArray(std::string_view property) const {
  const Property* p = Find(PropertyId(property));
  return p != nullptr && p->type == PropertyType::VectorArray ? p->array : std::vector<Vec4>{};
}

bool Material::HasProperty(std::string_view property) const { return Find(PropertyId(property)) != nullptr; }

namespace {

// One entry of "passes"; `where` names it in the error.
bool ParsePass(const Json& p, const std::string& where, MaterialPass& pass, std::string& why) {
  auto fail = [&](std::string text) {
    why = std::move(text);
    return false;
  };
  if (!p.is_object()) return fail(where + ": expected an object");
  // The shader is checked before the loop because it is the one required key; the loop then skips
  // it.
  if (!p.contains("shader") || !p["shader"].is_string()) return fail(where + ".shader: expected a shader name");
  pass.shader = p["shader"].get<std::string>();
  for (auto f = p.begin(); f != p.end(); ++f) {
    const std::string& k = f.key();
    const Json& v = f.value();
    if (k == "shader") continue;
    if (k == "blend") {
      if (!ParseEnum(v, kBlend, pass.state.blend)) return fail(where + ".blend: expected opaque, alpha, additive, premultiplied or multiply");
    } else if (k == "cull") {
      if (!ParseEnum(v, kCull, pass.state.cull)) return fail(where + ".cull: expected back, front or off");
    } else if (k == "ztest") {
      if (!ParseEnum(v, kZTest, pass.state.zTest)) return fail(where + ".ztest: expected less, lequal, equal, gequal or always");
    } else if (k == "zwrite") {
      if (!v.is_boolean()) return fail(where + ".zwrite: expected true or false");
      pass.state.zWrite = v.get<bool>();
    } else if (k == "offset") {
      float o[2];
      if (!Numbers(v, 2, 2, o)) return fail(where + ".offset: expected [factor, units]");
      pass.state.offsetFactor = o[0];
      pass.state.offsetUnits = o[1];
    } else {
      // Unknown keys are errors, so a misspelt "zwrite" is reported instead of quietly leaving the
      // default.
      return fail(where + ": unknown key \"" + k + "\" (shader, blend, cull, zwrite, ztest, offset)");
    }
  }
  return true;
}

// A property written as {"int"|"floats"|"vectors"|"matrix": value}.
bool ParseTypedProperty(const std::string& name, const Json& v, Material& out, std::string& why) {
  const std::string where = "properties." + name;
  auto fail = [&](std::string text) {
    why = std::move(text);
    return false;
  };
  const std::string kind = v.begin().key();
  const Json& x = v.begin().value();
  if (kind == "int") {
    if (!IntNumber(x)) return fail(where + ".int: expected a whole number");
    out.SetInt(name, x.get<int>());
  } else if (kind == "floats") {
    if (!x.is_array() || x.size() > Material::kMaxArrayLength) {
      return fail(where + ".floats: expected a list of at most " + std::to_string(Material::kMaxArrayLength) +
                  " numbers");
    }
    std::vector<float> list;
    for (const Json& e : x) {
      if (!FloatNumber(e)) return fail(where + ".floats: expected a list of numbers within the float range");
      list.push_back(e.get<float>());
    }
    out.SetFloatArray(name, list);
  } else if (kind == "vectors") {
    if (!x.is_array() || x.size() > Material::kMaxArrayLength) {
      return fail(where + ".vectors: expected a list of at most " + std::to_string(Material::kMaxArrayLength) +
                  " [x, y, z, w]");
    }
    std::vector<Vec4> list;
    for (const Json& e : x) {
      // Missing components stay zero, so [1, 2, 3] becomes (1, 2, 3, 0). A plain array property
      // differs: there, three numbers get w = 1.
      float q[4] = {};
      if (!Numbers(e, 2, 4, q)) return fail(where + ".vectors: expected a list of [x, y, z, w]");
      list.emplace_back(q[0], q[1], q[2], q[3]);
    }
    out.SetVectorArray(name, list);
  } else if (kind == "matrix") {
    float f[16] = {};
    if (!Numbers(x, 16, 16, f)) return fail(where + ".matrix: expected 16 numbers, column by column");
    Mat4 m;
    for (int c = 0; c < 4; ++c) {
      // The list runs column by column, as the matrix is indexed: f[12] to f[14] fill the first
      // three rows of the last column, where a translation sits.
      for (int r = 0; r < 4; ++r) m[c][r] = f[c * 4 + r];
    }
    out.SetMatrix(name, m);
  } else {
    return fail(where + ": unknown kind \"" + kind + "\" (int, floats, vectors, matrix)");
  }
  return true;
}

bool ParseProperty(const std::string& name, const Json& v, Material& out, std::string& why) {
  // Numbers too large for a float are caught first, so that the message can show the value; the
  // next branch can then convert without a check.
  if (v.is_number() && !FloatNumber(v)) {
    why = "properties." + name + ": expected a number within the float range, got " + DumpJson(v);
    return false;
  }
  if (v.is_number()) {
    out.SetFloat(name, v.get<float>());
    return true;
  }
  if (v.is_array()) {
    float f[4] = {};
    if (!Numbers(v, 2, 4, f)) {
      why = "properties." + name + ": expected 2 to 4 numbers";
      return false;
    }
    // w depends on how many numbers were given: [1, 0.5, 0] becomes (1, 0.5, 0, 1), an opaque
    // colour, while [2, 3] becomes (2, 3, 0, 0).
    out.SetVector(name, Vec4(f[0], f[1], f[2], v.size() == 4 ? f[3] : (v.size() == 3 ? 1.0f : 0.0f)));
    return true;
  }
  if (v.is_object() && v.size() == 1) return ParseTypedProperty(name, v, out, why);
  why = "properties." + name + ": expected a number, 2 to 4 numbers, or {\"int\"|\"floats\"|\"vectors\"|\"matrix\": ...}";
  return false;
}

}  // namespace

// Writes into out as it goes, so a failure can leave it partly filled; Load drops the material in
// that case. error may be null.
bool Material::Parse(std::string_view text, Material& out, std::string* error) {
  std::string why;
  auto fail = [&](const std::string& message) {
    if (error != nullptr) *error = message;
    return false;
  };
  Json j;
  if (!ParseJson(text, j, &why)) return fail(why);
  if (!j.is_object()) return fail("a material is a JSON object");
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    if (key != "queue" && key != "passes" && key != "properties" && key != "shader" && key != "shadowCasterOnly") {
      return fail("unknown key \"" + key + "\" (queue, shader, passes, properties, shadowCasterOnly)");
    }
  }
  if (j.contains("shadowCasterOnly")) {
    if (!j["shadowCasterOnly"].is_boolean()) {
      return fail("shadowCasterOnly: expected true or false, got " + std::string(JsonKind(j["shadowCasterOnly"])));
    }
    out.shadowCasterOnly = j["shadowCasterOnly"].get<bool>();
  }
  if (j.contains("queue")) {
    // IntNumber has to come first: the conversions after it run only once the value is known to
    // fit an int.
    if (!IntNumber(j["queue"]) || j["queue"].get<int>() < 0 || j["queue"].get<int>() > limits::kMaxRenderQueue) {
      return fail("queue: expected a whole number from 0 to " + std::to_string(limits::kMaxRenderQueue) + ", got " +
                  (j["queue"].is_number() ? DumpJson(j["queue"]) : std::string(JsonKind(j["queue"]))));
    }
    out.renderQueue = j["queue"].get<int>();
  }
  std::vector<MaterialPass> passes;
  // When both keys are present, "passes" wins and "shader" is not looked at.
  if (j.contains("passes")) {
    const Json& list = j["passes"];
    if (!list.is_array() || list.empty()) return fail("passes: expected a list of one or more passes");
    for (std::size_t i = 0; i < list.size(); ++i) {
      MaterialPass pass;
      if (!ParsePass(list[i], "passes[" + std::to_string(i) + "]", pass, why)) return fail(why);
      passes.push_back(std::move(pass));
    }
  } else if (j.contains("shader")) {
    if (!j["shader"].is_string()) return fail("shader: expected a shader name");
    passes.push_back({j["shader"].get<std::string>(), {}});
  } else {
    return fail("a material needs \"passes\" or \"shader\"");
  }
  // Passes are collected in a local list and set once all have parsed, so a bad one leaves the
  // passes already in out alone.
  out.SetPasses(std::move(passes));
  if (j.contains("properties")) {
    const Json& props = j["properties"];
    if (!props.is_object()) return fail("properties: expected an object of name: value");
    for (auto it = props.begin(); it != props.end(); ++it) {
      if (!ParseProperty(it.key(), it.value(), out, why)) return fail(why);
    }
  }
  return true;
}

// Callers that ask for the same name get the same object, so an edit shows for all of them; Clone
// gives a private copy.
std::shared_ptr<Material> Material::Load(std::string_view asset) {
  Cache& cache = TheCache();
  for (const auto& [n, m] : cache.loaded) {
    if (n == asset) return m;
  }
  if (std::find(cache.failed.begin(), cache.failed.end(), asset) != cache.failed.end()) return nullptr;
  auto fail = [&](const std::string& why) -> MaterialPtr {
    cache.failed.emplace_back(asset);
    log::Errorf("material \"%.*s\": %s", static_cast<int>(asset.size()), asset.data(), why.c_str());
    return nullptr;
  };
  auto material = std::make_shared<Material>();
  material->name = std::string(asset);
  if (!asset.empty() && asset.front() == '#') {
    Rgba color;
    if (!ParseHexColor(asset, color)) return fail("an inline colour is #RRGGBB or #RRGGBBAA");
    // The cached "Lit" is cloned before the colour is set, since changing it directly would tint
    // everything that uses it. If it cannot be loaded, the default-constructed material takes the
    // colour instead.
    if (const MaterialPtr lit = Load("Lit")) {
      material = lit->Clone();
      material->name = std::string(asset);
    }
    material->SetColor("_Color", color);
    // "#FF000080" has alpha 128/255, about 0.5, so it moves to the transparent queue, blends, and
    // writes no depth that would hide what is drawn behind it later. "#FF0000" and "#FF0000FF"
    // keep the state of "Lit".
    if (color.a < 1.0f) {
      material->renderQueue = render_queue::Transparent;
      material->EditPass(0).state.blend = BlendMode::Alpha;
      material->EditPass(0).state.zWrite = false;
    }
  } else {
    const std::string path = assets::Path("materials/" + std::string(asset) + ".json");
    std::string text;
    std::string why;
    if (!assets::ReadFile(path, text, &why)) return fail(path + ": " + why);
    if (!Parse(text, *material, &why)) return fail(path + ": " + why);
  }
  // Stored after every check has passed, so a material that failed to parse is never handed out
  // from the cache.
  cache.loaded.emplace_back(std::string(asset), material);
  return material;
}

// Materials still held elsewhere live on unchanged. The next Load of a name builds a new object,
// and names that failed are tried again.
void Material::ClearCache() {
  TheCache().loaded.clear();
  TheCache().failed.clear();
}

}  // namespace pasture
