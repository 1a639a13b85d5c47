// The development panel: small text panels and labels over the picture for
// the development views (help line, frame profile, states over actors). The
// panel library (Dear ImGui) stays behind this header; its draw lists become
// one overlay mesh of the render system, so panels show in the window, in
// offscreen shots and (drawn on the null device) in headless runs alike.
//
// Panels take no input: the game's pointer and keys reach the game exactly as
// without them. One panel frame per drawn frame, on the frame's thread:
//
//   if (devui::NewFrame(width, height, textPixels, dt)) {
//     devui::BeginPanel("help", devui::Corner::TopLeft);
//     devui::Text(color, "F1 inspection camera");
//     devui::EndPanel();
//     devui::Render(renderer);
//   }
//
// Text is UTF-8; the font is the game's cut Noto Sans (printable ASCII and the
// game's own characters), or the library's own font when it cannot be read.
#pragma once

#include "common/Rgba.h"
#include "common/Vec.h"

#include <cstdint>

namespace pasture {
class RenderSystem;
}

namespace pasture::devui {

/// Overlay order of the panels: above the development lines.
inline constexpr int kOverlayOrder = 1000001;

/// Starts a panel frame for a screen of `width` x `height` pixels with text
/// `textPixels` high (8 to 96). The library starts on first use and again
/// when the text size changes. False (nothing is to be drawn) for an empty
/// screen.
bool NewFrame(int width, int height, float textPixels, float dt);
/// Ends the frame and queues its drawing on the renderer's overlay.
void Render(RenderSystem& renderer);
/// Ends the library (tests; the program's end).
void Shutdown();
/// Quads the last Render queued (tests, to see that something was drawn).
std::uint32_t LastVertexCount();

/// Where a panel is pinned: a corner, or the middle of a side.
enum class Corner { TopLeft, TopRight, BottomLeft, BottomRight, Top, Bottom, Left, Right };

/// A panel sized to what it holds, pinned `margin` pixels from a corner (or
/// the middle of a side) of the screen. `id` names it across frames; a new panel is measured on its
/// first frame and shows from its second.
void BeginPanel(const char* id, Corner corner, float margin = 12.0f);
void EndPanel();

void Text(Rgba color, const char* text);
/// printf-style text.
void Textf(Rgba color, const char* format, ...) __attribute__((format(printf, 2, 3)));
/// The next item goes on the same line as the last.
void SameLine();
void Separator();

/// A table of `columns` columns (1 to 8) whose first row holds `headers`.
bool BeginTable(const char* id, int columns, const char* const* headers);
/// Moves to the next row's first cell.
void TableRow();
/// Fills the current cell and moves to the next.
void TableCell(Rgba color, const char* format, ...) __attribute__((format(printf, 2, 3)));
void EndTable();

/// A short text centred on a pixel of the screen (origin bottom-left, as the
/// render overlay counts), on a dark backing so that it reads on grass and
/// water alike: states over the actors.
void Label(Vec2 pixel, Rgba color, const char* text);

}  // namespace pasture::devui
