// The development panel on Dear ImGui: a context of its own, the font atlas
// as a texture of the render system, and each frame's draw lists turned into
// one overlay mesh (a sub-mesh and a clip rectangle per draw command).
#include "platform/devui/DevUi.h"

#include "platform/files/Assets.h"
#include "platform/files/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Render.h"
#include "platform/render/RenderTexture.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <string>

namespace pasture::devui {
namespace {

// The size ImGui's own measures are drawn for; the style scales from it.
constexpr float kBaseText = 13.0f;

// One instance serves the whole process. A null context means the library is not started; inFrame
// is true from NewFrame until Render, and Render does nothing without it.
struct State {
  ImGuiContext* context = nullptr;
  float textPixels = 0.0f;
  int width = 0;
  int height = 0;
  bool inFrame = false;
  std::string fontData;  // the atlas reads from it while building
  std::shared_ptr<Texture2D> atlas;
  MaterialPtr material;
  std::shared_ptr<Mesh> mesh;
  std::uint32_t lastVertices = 0;
};

State& S() {
  static State state;
  return state;
}

ImU32 Color(Rgba c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }
ImVec4 Vec(Rgba c) { return ImVec4(c.r, c.g, c.b, c.a); }

// Keeps fontData and the mesh, so a restart at another text size neither reads the font file again
// nor makes a new mesh.
void Stop(State& s) {
  if (s.context != nullptr) ImGui::DestroyContext(s.context);
  s.context = nullptr;
  s.inFrame = false;
  s.atlas.reset();
  s.material.reset();
}

// Needs the new context to be current and textPixels to be set, as Start arranges: the glyphs are
// drawn into the atlas at that size.
void BuildAtlas(State& s) {
  ImGuiIO& io = ImGui::GetIO();
  ImFontConfig config;
  // The bytes belong to s.fontData; if the atlas owned them, it would free memory that the string
  // still holds.
  config.FontDataOwnedByAtlas = false;
  config.OversampleH = 2;
  config.OversampleV = 1;
  bool loaded = false;
  // Bytes from an earlier start are used again. After a failed read the string is empty, so the
  // next start tries the file once more.
  if (s.fontData.empty()) {
    std::string why;
    if (!assets::ReadFile(assets::GeneratedPath("fonts/NotoSans.ttf"), s.fontData, &why)) {
      log::Warning("development panel: the game's font is not readable (" + why + "); using the panel's own");
      s.fontData.clear();
    }
  }
  if (!s.fontData.empty()) {
    loaded = io.Fonts->AddFontFromMemoryTTF(s.fontData.data(), static_cast<int>(s.fontData.size()), s.textPixels,
                                            &config) != nullptr;
  }
  if (!loaded) {
    ImFontConfig own;
    own.SizePixels = std::round(s.textPixels);
    io.Fonts->AddFontDefault(&own);
  }
  unsigned char* pixels = nullptr;
  int w = 0;
  int h = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  s.atlas = Texture2D::Create(w, h);
  s.atlas->name = "DevUiFont";
  // The atlas comes top row first; textures keep rows bottom-up.
  std::vector<std::uint8_t>& out = s.atlas->EditPixels();
  const std::size_t row = static_cast<std::size_t>(w) * 4;
  for (int y = 0; y < h; ++y) {
    // Source row y lands in row h - 1 - y: with h = 64, row 0 goes to row 63. Render flips the v
    // coordinate to match.
    std::memcpy(&out[static_cast<std::size_t>(h - 1 - y) * row], pixels + static_cast<std::size_t>(y) * row, row);
  }
  s.atlas->Apply();
  io.Fonts->SetTexID(static_cast<ImTextureID>(s.atlas.get()));
  // The pixels are already copied into the texture, so ImGui's own copy can go; `pixels` must not
  // be read after this.
  io.Fonts->ClearTexData();

  MaterialPtr ui = Material::Load("UI");
  // The font texture is set on a clone, not on the loaded material itself. If that material cannot
  // be had, a new one stands in.
  s.material = ui ? ui->Clone() : std::make_shared<Material>("UI");
  s.material->SetTexture("_MainTex", s.atlas);
}

void Start(State& s, float textPixels) {
  Stop(s);
  s.textPixels = textPixels;
  s.context = ImGui::CreateContext();
  ImGui::SetCurrentContext(s.context);
  ImGuiIO& io = ImGui::GetIO();
  // Nothing is written beside the program, and the panel never takes input.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.ConfigFlags |= ImGuiConfigFlags_NoMouse | ImGuiConfigFlags_NoMouseCursorChange;
  io.BackendRendererName = "pasture";
  // Lets ImGui give a draw command its own vertex offset, so a long list can pass the reach of
  // 16-bit indices. Render has to add cmd.VtxOffset because of this.
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  ImGui::StyleColorsDark();
  ImGuiStyle& style = ImGui::GetStyle();
  style.WindowRounding = 6.0f;
  style.WindowBorderSize = 0.0f;
  style.Colors[ImGuiCol_WindowBg] = ImVec4(0.06f, 0.07f, 0.09f, 0.82f);
  // Must come after the sizes set above, so that they scale too: text of 26 pixels gives a factor
  // of 2 and a rounding of 12.
  style.ScaleAllSizes(textPixels / kBaseText);
  BuildAtlas(s);
  if (!s.mesh) {
    s.mesh = std::make_shared<Mesh>("DevUi");
    s.mesh->dynamic = true;
  }
}

}  // namespace

bool NewFrame(int width, int height, float textPixels, float dt) {
  State& s = S();
  if (width <= 0 || height <= 0) return false;
  const float text = std::isfinite(textPixels) ? std::clamp(textPixels, 8.0f, 96.0f) : kBaseText;
  // The comparison is with the size the atlas was built for, not the last one asked for. Built at
  // 16, it stays for 16.9 and is rebuilt at 17, so small changes don't restart the library each
  // frame.
  if (s.context == nullptr || std::fabs(text - s.textPixels) >= 1.0f) Start(s, text);
  ImGui::SetCurrentContext(s.context);
  if (s.inFrame) ImGui::EndFrame();  // a frame begun but never drawn
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
  // ImGui needs a time step above zero, so a zero, negative or non-finite one becomes a sixtieth
  // of a second.
  io.DeltaTime = std::isfinite(dt) && dt > 0.0f ? dt : 1.0f / 60.0f;
  // ImGui's own mark for a mouse that is nowhere, so nothing counts as hovered.
  io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
  s.width = width;
  s.height = height;
  ImGui::NewFrame();
  s.inFrame = true;
  return true;
}

// Works in two passes: the first gathers all draw lists into the one mesh, the second queues its
// sub-meshes. Both must skip the same commands, or the sub-mesh numbers would no longer match.
void Render(RenderSystem& renderer) {
  State& s = S();
  if (s.context == nullptr || !s.inFrame) return;
  ImGui::SetCurrentContext(s.context);
  ImGui::Render();
  s.inFrame = false;
  const ImDrawData* data = ImGui::GetDrawData();
  MeshData& d = s.mesh->Edit();
  d.positions.clear();
  d.colors.clear();
  d.uvs.clear();
  d.indices.clear();
  d.subMeshes.clear();
  const float h = static_cast<float>(s.height);
  for (int l = 0; data != nullptr && l < data->CmdListsCount; ++l) {
    const ImDrawList& list = *data->CmdLists[l];
    // Each list counts its vertices from 0, so its indices shift by what is already in the mesh:
    // after a list of 100 vertices, index 5 becomes 105.
    const auto base = static_cast<std::uint32_t>(d.positions.size());
    for (const ImDrawVert& v : list.VtxBuffer) {
      // ImGui counts pixels from the top; the overlay from the bottom.
      d.positions.push_back({v.pos.x, h - v.pos.y, 0.0f});
      const ImVec4 c = ImGui::ColorConvertU32ToFloat4(v.col);
      d.colors.push_back(Rgba{c.x, c.y, c.z, c.w});
      d.uvs.push_back({v.uv.x, 1.0f - v.uv.y});
    }
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      if (cmd.UserCallback != nullptr || cmd.ElemCount == 0) continue;
      const auto start = static_cast<std::uint32_t>(d.indices.size());
      for (unsigned i = 0; i < cmd.ElemCount; ++i) {
        d.indices.push_back(base + cmd.VtxOffset + list.IdxBuffer[static_cast<int>(cmd.IdxOffset + i)]);
      }
      d.subMeshes.push_back({start, cmd.ElemCount});
    }
  }
  s.lastVertices = static_cast<std::uint32_t>(d.positions.size());
  s.mesh->Touch();
  // Also covers missing draw data: the first pass then adds no sub-mesh, and the loop below never
  // reads the null pointer.
  if (d.subMeshes.empty()) return;
  // One overlay item per command, each clipped to its rectangle.
  std::size_t sub = 0;
  for (int l = 0; l < data->CmdListsCount; ++l) {
    for (const ImDrawCmd& cmd : data->CmdLists[l]->CmdBuffer) {
      if (cmd.UserCallback != nullptr || cmd.ElemCount == 0) continue;
      const float x0 = std::max(cmd.ClipRect.x, 0.0f);
      const float y0 = std::max(cmd.ClipRect.y, 0.0f);
      const float x1 = std::min(cmd.ClipRect.z, static_cast<float>(s.width));
      const float y1 = std::min(cmd.ClipRect.w, h);
      if (x1 > x0 && y1 > y0) {
        // Turns the rectangle to a bottom-left origin: with h = 1080, y0 = 10 and y1 = 50, it
        // starts at 1030 and is 40 high.
        const PixelRect clip{x0, h - y1, x1 - x0, y1 - y0};
        renderer.DrawScreenMesh(s.mesh, Mat4(1.0f), s.material, kOverlayOrder, static_cast<int>(sub), &clip);
      }
      // Counts commands whose rectangle is empty as well, since they too have a sub-mesh.
      ++sub;
    }
  }
}

void Shutdown() {
  State& s = S();
  Stop(s);
  s.mesh.reset();
  s.fontData.clear();
  s.lastVertices = 0;
}

std::uint32_t LastVertexCount() { return S().lastVertices; }

void BeginPanel(const char* id, Corner corner, float margin) {
  const ImGuiIO& io = ImGui::GetIO();
  // The panel's own point that is pinned, in 0..1 of its size.
  float px = 0.0f;
  float py = 0.0f;
  switch (corner) {
    case Corner::TopLeft: break;
    case Corner::TopRight: px = 1.0f; break;
    case Corner::BottomLeft: py = 1.0f; break;
    case Corner::BottomRight: px = py = 1.0f; break;
    case Corner::Top: px = 0.5f; break;
    case Corner::Bottom: px = 0.5f, py = 1.0f; break;
    case Corner::Left: py = 0.5f; break;
    case Corner::Right: px = 1.0f, py = 0.5f; break;
  }
  // On a screen 1920 wide with a margin of 12, pivots 0, 0.5 and 1 give 12, 960 and 1908. The
  // margin has no effect on a centred axis.
  const auto at = [margin](float pivot, float size) { return pivot == 0.5f ? 0.5f * size : pivot > 0.5f ? size - margin : margin; };
  ImGui::SetNextWindowPos(ImVec2(at(px, io.DisplaySize.x), at(py, io.DisplaySize.y)), ImGuiCond_Always, ImVec2(px, py));
  ImGui::Begin(id, nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoInputs |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav);
}

void EndPanel() { ImGui::End(); }

// The text goes through "%s", so a percent sign in it is shown and not read as a format.
void Text(Rgba color, const char* text) { ImGui::TextColored(Vec(color), "%s", text); }

namespace {
void TextfV(Rgba color, const char* format, va_list args) {
  ImGui::PushStyleColor(ImGuiCol_Text, Vec(color));
  ImGui::TextV(format, args);
  ImGui::PopStyleColor();
}
}  // namespace

void Textf(Rgba color, const char* format, ...) {
  va_list args;
  va_start(args, format);
  TextfV(color, format, args);
  va_end(args);
}

void SameLine() { ImGui::SameLine(); }
void Separator() { ImGui::Separator(); }

// When this returns false, EndTable must not be called. `headers` may be null, which leaves out
// the header row; otherwise it must hold as many strings as the clamped column count.
bool BeginTable(const char* id, int columns, const char* const* headers) {
  const int n = std::clamp(columns, 1, 8);
  if (!ImGui::BeginTable(id, n, ImGuiTableFlags_SizingFixedFit | ImGuiTableFlags_RowBg)) return false;
  for (int i = 0; i < n; ++i) ImGui::TableSetupColumn(headers != nullptr ? headers[i] : "");
  if (headers != nullptr) ImGui::TableHeadersRow();
  return true;
}

void TableRow() { ImGui::TableNextRow(); }

// Moves on before it writes, so the first call after TableRow fills the first column, and a call
// past the last column starts a new row.
void TableCell(Rgba color, const char* format, ...) {
  ImGui::TableNextColumn();
  va_list args;
  va_start(args, format);
  TextfV(color, format, args);
  va_end(args);
}

void EndTable() { ImGui::EndTable(); }

// Needs an open frame, for the font and the screen height. The background list puts labels behind
// every panel.
void Label(Vec2 pixel, Rgba color, const char* text) {
  ImDrawList* draw = ImGui::GetBackgroundDrawList();
  const ImVec2 size = ImGui::CalcTextSize(text);
  const float pad = 0.25f * ImGui::GetFontSize();
  const float top = static_cast<float>(S().height) - pixel.y;
  // Text of 60 x 20 centred on pixel (400, 300) of a screen 1080 high: top is 780, and the text
  // starts at (370, 770).
  const ImVec2 at(pixel.x - 0.5f * size.x, top - 0.5f * size.y);
  draw->AddRectFilled(ImVec2(at.x - pad, at.y - 0.5f * pad), ImVec2(at.x + size.x + pad, at.y + size.y + 0.5f * pad),
                      Color(Rgba{0.0f, 0.0f, 0.0f, 0.7f}), pad);
  draw->AddText(at, Color(color), text);
}

}  // namespace pasture::devui
