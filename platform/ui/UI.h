// The user interface: canvases scaled from a reference size to the screen,
// rectangles laid out by anchors and pivots, images, buttons, sliders and text
// labels, drawn over every camera's picture in sibling order and hit by the
// pointer.
//
// A Canvas is the root of an interface tree. Every object below it is an
// element; its RectTransform (an object without one fills its parent) places a
// rectangle in the parent's rectangle:
//
//   anchor corners  = parent rect's min + anchorMin / anchorMax x its size
//   size            = (anchor corner distance) + sizeDelta
//   pivot position  = lerp(anchor corners, pivot) + anchoredPosition
//
// and then the object's own transform applies about the pivot: localPosition
// (x, y) moves it further, localScale (x, y) scales it and the turn about z
// rotates it. Keyframe clips therefore animate interface elements with the
// ordinary localPosition / localScale / localRotation curves, as offsets from
// the layout (a clip that slides a panel in ends at [0, 0, 0]). Units are
// canvas units, the reference size's pixels, y up, origin at the bottom-left.
//
// Drawing: elements draw in tree order, a parent before its children and
// children in sibling order, so a later sibling covers an earlier one
// (Object::SetSiblingIndex moves an element up or down). Canvases draw in
// sortingOrder (equal orders in the order they were switched on), all of them
// above the 3D image. Edges are anti-aliased at the screen's own resolution,
// so the interface is crisp at any window size.
//
// Pointer: the primary pointer (Input.h) presses buttons and drags sliders; a
// press goes to the topmost element with raycastTarget set under it, and to
// the Button or Slider on that element or its nearest ancestor having one. The
// UI installs input::SetUiHitTest so that touches over any raycast target are
// the interface's, not the stage's (TouchManager); an image with raycastTarget
// blocks the stage whether or not it can be pressed.
//
// Scene data binds buttons and sliders to methods by name (Methods.h):
//
//   {"type": "Button", "onClick": [
//      {"target": "menu", "method": "SelectPanel", "int": 3},
//      {"target": "pause", "component": "PauseUIController", "method": "Close"}]}
//   {"type": "Slider", "minValue": 0, "maxValue": 10, "wholeNumbers": true,
//    "value": 7, "fillRect": "seFill", "handleRect": "seHandle",
//    "onValueChanged": [{"target": "options", "method": "SetValueSEVolume"}]}
//
// A binding calls the named component of the target object, or without
// "component" the first component there that lists the method. A slider
// passes its value as the argument: as a float, as an int cut towards zero,
// and as text ("7", "0.35") for a label's SetText.
//
// Keys: the arrow keys (and a pad's d-pad) pick the nearest pressable
// control in their direction, shown with a warm glow behind it; Enter (a
// pad's A) presses it through its own onClick; Left and Right move a picked
// slider. A pointer press or move hands over to the pointer again.
//
// Main thread only.
#pragma once

#include "common/Rgba.h"
#include "common/Vec.h"
#include "platform/render/ColorTarget.h"
#include "platform/scene/Component.h"
#include "platform/render/Material.h"
#include "platform/scene/Methods.h"
#include "platform/scene/Ref.h"
#include "platform/render/RenderTexture.h"
#include "platform/text/TextTarget.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pasture {

class Engine;
class Object;
class RenderSystem;

namespace ui_detail {
class DrawList;
struct LabelCache;
}  // namespace ui_detail

// --- geometry ---------------------------------------------------------------

/// An axis-aligned rectangle.
struct UiRect {
  Vec2 min{0.0f, 0.0f};
  Vec2 max{0.0f, 0.0f};

  Vec2 Size() const { return max - min; }
  Vec2 Center() const { return (min + max) * 0.5f; }
  /// Edges included.
  bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  friend bool operator==(const UiRect&, const UiRect&) = default;
};

/// A 2D affine map: p' = origin + x * p.x + y * p.y.
struct UiMatrix {
  Vec2 x{1.0f, 0.0f};
  Vec2 y{0.0f, 1.0f};
  Vec2 origin{0.0f, 0.0f};

  Vec2 Apply(Vec2 p) const { return origin + x * p.x + y * p.y; }
  Vec2 ApplyVector(Vec2 v) const { return x * v.x + y * v.y; }
  /// This map after `inner`.
  UiMatrix operator*(const UiMatrix& inner) const {
    return {ApplyVector(inner.x), ApplyVector(inner.y), Apply(inner.origin)};
  }
  /// False (and `out` untouched) when the map squashes everything onto a line
  /// or a point (a scale of 0).
  bool Invert(UiMatrix& out) const;

  static UiMatrix Translate(Vec2 t) { return {{1.0f, 0.0f}, {0.0f, 1.0f}, t}; }
  static UiMatrix Scale(Vec2 s) { return {{s.x, 0.0f}, {0.0f, s.y}, {0.0f, 0.0f}}; }
  /// Counter-clockwise on the screen (y up).
  static UiMatrix Rotate(float degrees);
};

// --- the canvas -------------------------------------------------------------

enum class CanvasScaleMode : std::int32_t {
  /// Scale between the ratios of width and of height by matchWidthOrHeight
  /// (0 = by width, 1 = by height, between: a geometric blend); the canvas
  /// covers the whole screen.
  MatchWidthOrHeight = 0,
  /// The smaller ratio: the reference size fits the screen whole; the canvas
  /// covers the whole screen, which is larger than the reference size in one
  /// direction.
  Expand = 1,
  /// The larger ratio: the reference size covers the screen; the canvas is
  /// the screen, smaller than the reference size in one direction.
  Shrink = 2,
  /// The canvas is the centred area of the screen that an image of
  /// letterboxAspect fills when fitted (the 3D image's visible area), scaled
  /// by the ratio of widths. Elements outside it may still draw over the bars.
  Letterbox = 3,
  /// One canvas unit is scaleFactor pixels.
  ConstantPixelSize = 4,
};

/// The root of an interface tree; see the header comment.
class Canvas : public Component {
  PASTURE_COMPONENT(Canvas)

 public:
  PASTURE_PROFILE_NO_FRAME_WORK
  /// The layout's design size. [Units: canvas units; both above 0]
  Vec2 referenceResolution{1920.0f, 1080.0f};
  CanvasScaleMode scaleMode = CanvasScaleMode::MatchWidthOrHeight;
  /// MatchWidthOrHeight only. [Limits: 0..1]
  float matchWidthOrHeight = 0.0f;
  /// Letterbox only: width / height of the area; 0 or less takes the
  /// reference size's.
  float letterboxAspect = 0.0f;
  /// ConstantPixelSize only. [Units: px per canvas unit; above 0]
  float scaleFactor = 1.0f;
  /// Higher canvases draw above lower ones and get the pointer first.
  int sortingOrder = 0;

  /// Screen pixels per canvas unit, for the screen as it is now.
  float Scale() const;
  /// The canvas's own rectangle, in screen pixels (origin bottom-left).
  UiRect ScreenArea() const;
  /// The canvas's size in canvas units (the reference size, widened or
  /// narrowed to the screen's shape by the scale mode).
  Vec2 Size() const;
  /// Screen pixels to canvas units (origin at the canvas's bottom-left) and
  /// back.
  Vec2 ScreenToCanvas(Vec2 screen) const;
  Vec2 CanvasToScreen(Vec2 canvas) const;
  /// Canvas units to screen pixels as a map.
  UiMatrix ToScreen() const;

  Canvas();
  ~Canvas() override;
  void Fields(FieldVisitor& v) override;
  /// Makes the drawing's meshes for the whole tree, shown or not.
  void OnLoaded() override;
  void OnEnable() override;
  void OnDisable() override;

  /// What this canvas drew last (tests and diagnostics).
  struct DrawStats {
    int batches = 0;
    int vertices = 0;
    int elements = 0;
  };
  DrawStats LastDrawStats() const;
  /// Builds this canvas's drawing and queues it on `renderer` (the UI's frame
  /// system calls this when a frame is drawn).
  void Submit(RenderSystem& renderer);

 private:
  std::unique_ptr<ui_detail::DrawList> drawList_;
};

/// Placement of an element in its parent's rectangle; see the header comment.
/// The canvas object's own RectTransform, if it has one, is ignored.
class RectTransform : public Component {
  PASTURE_COMPONENT(RectTransform)

 public:
  PASTURE_PROFILE_NO_FRAME_WORK
  /// Corners of the anchor box, as fractions of the parent's rectangle.
  /// [Limits: 0..1 in practice; min <= max]
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  /// The point of the own rectangle that sits at the anchored position and
  /// about which scale and rotation apply, as fractions of its size.
  Vec2 pivot{0.5f, 0.5f};
  /// Pivot position relative to the anchor box's pivot point. [Units: canvas units]
  Vec2 anchoredPosition{0.0f, 0.0f};
  /// Size beyond the anchor box's (the whole size when the anchors meet).
  /// [Units: canvas units]
  Vec2 sizeDelta{100.0f, 100.0f};

  /// The own rectangle in the element's local space (the pivot at 0, 0),
  /// in canvas units, for the screen as it is now.
  UiRect Rect() const;
  /// The element's local space to screen pixels (every parent's layout and
  /// transform included). The identity when not under a canvas.
  UiMatrix LocalToScreen() const;
  /// The pivot's position in canvas units from the canvas's bottom-left.
  Vec2 CanvasPosition() const;
  /// Stretches the element over its parent with these insets (left, bottom)
  /// and (right, top). [Units: canvas units]
  void SetStretch(Vec2 insetMin = {0.0f, 0.0f}, Vec2 insetMax = {0.0f, 0.0f});

  void Fields(FieldVisitor& v) override;
};

/// Multiplies the alpha of everything below it, and can make a whole panel
/// pass the pointer through or stop taking presses. Animations fade it through
/// its ColorTarget (only the alpha is used).
class CanvasGroup : public Component, public ColorTarget {
  PASTURE_COMPONENT(CanvasGroup)

 public:
  PASTURE_PROFILE_NO_FRAME_WORK
  /// [Limits: 0..1]
  float alpha = 1.0f;
  /// False: buttons and sliders below ignore presses (they still block).
  bool interactable = true;
  /// False: nothing below is hit by the pointer (touches go through).
  bool blocksRaycasts = true;

  Rgba GetColor() const override { return {1.0f, 1.0f, 1.0f, alpha}; }
  void SetColor(Rgba color) override { alpha = color.a; }
  void Fields(FieldVisitor& v) override;
};

// --- graphics -----------------------------------------------------------------

/// Something an element draws: images and labels. Its colour is what
/// animations drive (ColorTarget); buttons tint it separately.
class UiGraphic : public Component, public ColorTarget {
 public:
  PASTURE_PROFILE_NO_FRAME_WORK
  static constexpr const char* kTypeName = "UiGraphic";

  Rgba color{1.0f, 1.0f, 1.0f, 1.0f};
  /// Hit by the pointer: presses its button, blocks the stage's touch.
  bool raycastTarget = true;

  Rgba GetColor() const override { return color; }
  void SetColor(Rgba c) override { color = c; }
  /// The colour a Button multiplies in (pressed, disabled); not scene data.
  Rgba tint{1.0f, 1.0f, 1.0f, 1.0f};

  void Fields(FieldVisitor& v) override;
  /// Adds this graphic's drawing, in local units through `toScreen`, with
  /// the alpha of its groups.
  virtual void Draw(ui_detail::DrawList& list, const UiRect& rect, const UiMatrix& toScreen, float alpha) = 0;
  /// Whether a point in local units hits it; the rectangle by default.
  virtual bool Hits(const UiRect& rect, Vec2 local) const { return rect.Contains(local); }
};

/// A filled rectangle: a solid colour, rounded corners, a texture, or any
/// material that samples "_MainTex" (a render target shown through it), with
/// an optional border and a soft drop shadow.
class Image : public UiGraphic {
  PASTURE_COMPONENT(Image)

 public:
  /// Corner radius; clamped to half the shorter side. [Units: canvas units]
  float radius = 0.0f;
  /// Blur of the edge; 0 for a crisp, anti-aliased one. [Units: canvas units]
  float softness = 0.0f;
  /// A texture file, assets/textures/NAME.png (empty: none). Loaded when the
  /// image wakes; a missing file is reported once and draws the colour alone.
  std::string texture;
  /// The part of the texture shown: u, v, width, height.
  Vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};
  /// A material asset to draw with instead of the interface's own shape
  /// material (a plain quad, uvRect as uvs, vertex colour = the colour).
  std::string material;
  /// Outline drawn outside the rectangle; none when its width is 0.
  Rgba borderColor{0.0f, 0.0f, 0.0f, 0.0f};
  float borderWidth = 0.0f;  ///< [Units: canvas units]
  /// Drop shadow under the image; none while its alpha is 0.
  Rgba shadowColor{0.0f, 0.0f, 0.0f, 0.0f};
  Vec2 shadowOffset{0.0f, -6.0f};  ///< [Units: canvas units]
  float shadowSoftness = 12.0f;    ///< [Units: canvas units]
  /// Vertical shading: the top is lighter and the bottom darker by this
  /// share. [Limits: 0..1]
  float gradient = 0.0f;

  /// A texture made by code (a generated picture, a render target); it
  /// replaces the one named by `texture`.
  void SetTexture(TexturePtr t);
  const TexturePtr& GetTexture() const { return texture_; }
  /// A material made by code (one that shows a render target through
  /// "_MainTex"); replaces the one named by `material`.
  void SetMaterial(MaterialPtr m);
  const MaterialPtr& GetMaterial() const { return material_; }

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void Draw(ui_detail::DrawList& list, const UiRect& rect, const UiMatrix& toScreen, float alpha) override;

 private:
  TexturePtr texture_;
  MaterialPtr material_;
  MaterialPtr shapeMaterial_;  // the shape material sampling texture_
  void Refresh();
  std::string loadedTexture_;
  std::string loadedMaterial_;
};

/// Horizontal alignment of text in its box.
enum class TextAlignX : std::int32_t { Left = 0, Center = 1, Right = 2 };
/// Vertical alignment of the block of lines in the box.
enum class TextAlignY : std::int32_t { Top = 0, Middle = 1, Bottom = 2 };

/// Text in the element's rectangle (the box), shaped and drawn from the text
/// system's glyph atlas. Localised text arrives through TextTarget.
class TextLabel : public UiGraphic, public TextTarget {
  PASTURE_COMPONENT(TextLabel)

 public:
  /// UTF-8.
  std::string text;
  /// The font's index in the font table (a text entry's font index).
  int fontIndex = 0;
  /// A font by name or by file ("NotoSans-Bold", "fonts/NotoSans.ttf");
  /// when set and known, wins over fontIndex.
  std::string font;
  /// Em size. [Units: canvas units; above 0]
  float fontSize = 40.0f;
  /// Above 0: a text too large for the box shrinks down to this size at most
  /// (long translations). [Units: canvas units]
  float minFontSize = 0.0f;
  TextAlignX alignX = TextAlignX::Center;
  TextAlignY alignY = TextAlignY::Middle;
  /// Break lines at the box's width.
  bool wrap = true;
  /// Times the font's line height.
  float lineSpacing = 1.0f;
  /// Shaping language as the save record numbers them; -1: the font's own.
  int language = -1;
  /// Drop shadow behind the glyphs; none while its alpha is 0.
  Rgba shadowColor{0.0f, 0.0f, 0.0f, 0.0f};
  Vec2 shadowOffset{2.0f, -3.0f};  ///< [Units: canvas units]
  /// Characters the label may show besides its own text, made ready in the
  /// glyph atlas when it is loaded: for a label whose text code changes in
  /// the middle of a stage (a counter's "0123456789+-/"), so that showing a
  /// new one allocates and rasterises nothing then.
  std::string readyCharacters;

  TextLabel();
  ~TextLabel() override;

  /// TextTarget: shows `utf8` at `fontSize` in the font `font` names (a
  /// font file as the text table lists it), else in the font at `fontIndex`.
  void SetText(const std::string& utf8, int fontIndex, int fontSize, const std::string& font) override;
  /// The same keeping the size: the font at `fontIndex` of the font table.
  void SetText(const std::string& utf8, int fontIndex);
  /// Size the text takes at the current settings in a box of the given width
  /// (0: no wrapping). [Units: canvas units]
  Vec2 Measure(float boxWidth = 0.0f) const;

  /// What the last drawing laid out (tests and diagnostics).
  struct Drawn {
    Vec2 size{0.0f};       ///< the block of lines [Units: canvas units]
    float fontSize = 0.0f; ///< the em size used, after shrinking to fit
    int glyphs = 0;        ///< quads drawn (no shadows; spaces have none)
    int missingGlyphs = 0; ///< characters that no font had
  };
  Drawn LastDrawn() const;

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override;
  /// Readies the text and readyCharacters (shaping, glyphs at the sizes the
  /// label may be drawn at) and the room its layout needs, active or not.
  void OnLoaded() override;
  void Draw(ui_detail::DrawList& list, const UiRect& rect, const UiMatrix& toScreen, float alpha) override;

 private:
  void SetTextOnly(const std::string& utf8) { text = utf8; }
  std::unique_ptr<ui_detail::LabelCache> cache_;
};

// --- controls ---------------------------------------------------------------------

/// One method call bound in scene data; see the header comment.
struct UiEventBinding {
  ObjectRef target;
  /// Type name of the component to call; empty: the first that lists `method`.
  std::string component;
  std::string method;
  /// The argument, read by whichever of the three the method takes.
  MethodArgument argument;

  template <class V>
  void Fields(V& v) {
    v("target", target);
    v("component", component);
    v("method", method);
    v("int", argument.intValue);
    v("float", argument.floatValue);
    v("string", argument.stringValue);
  }
};

/// Calls every binding in order; a binding whose target is gone does nothing,
/// one whose method nobody lists is reported (once per binding list).
void InvokeBindings(const std::vector<UiEventBinding>& bindings, const MethodArgument* overrideArgument,
                    bool& reported);

/// What buttons and sliders share: being pressed by the pointer.
class UiSelectable : public Component {
 public:
  PASTURE_PROFILE_NO_FRAME_WORK
  static constexpr const char* kTypeName = "UiSelectable";

  /// False: presses are ignored and the graphic shows disabledColor.
  bool interactable = true;
  /// Multiplied into the target graphic's colour per state.
  Rgba normalColor{1.0f, 1.0f, 1.0f, 1.0f};
  Rgba pressedColor{0.82f, 0.82f, 0.82f, 1.0f};
  Rgba disabledColor{0.62f, 0.62f, 0.62f, 0.7f};
  /// The graphic to tint; the Image (or other graphic) on the same object
  /// when none is set.
  Ref<UiGraphic> targetGraphic;

  /// Pressed and the pointer still over it.
  bool IsPressed() const { return pressed_ && hovering_; }

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void OnDisable() override;

  // The pointer, from the UI's frame system, in screen pixels; `over`: the
  // pointer is over this control (its topmost hit belongs to it).
  virtual void PointerDown(Vec2 /*screen*/) {}
  virtual void PointerDrag(Vec2 /*screen*/, bool /*over*/) {}
  virtual void PointerUp(bool /*over*/) {}
  void SetPressState(bool pressed, bool hovering) {
    pressed_ = pressed;
    hovering_ = hovering;
  }
  /// Applies the state's tint to the target graphic (each frame).
  void ApplyTint();
  /// Visual scale while pressed (the element shrinks a little under the finger).
  virtual float PressedScale() const { return 1.0f; }

 private:
  bool pressed_ = false;
  bool hovering_ = false;
};

class Button : public UiSelectable {
  PASTURE_COMPONENT(Button)

 public:
  /// Scale of the button and its children while it is held down. [Limits: above 0]
  float pressedScale = 0.95f;
  std::vector<UiEventBinding> onClick;

  /// Calls the onClick bindings (as a release over the button does).
  void Click();

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override;
  void PointerUp(bool over) override;
  float PressedScale() const override { return pressedScale; }

 private:
  bool reported_ = false;
};

enum class SliderDirection : std::int32_t { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

/// A value between minValue and maxValue, set by dragging along the slider.
/// The fill stretches from the start to the value, the handle sits at it.
class Slider : public UiSelectable {
  PASTURE_COMPONENT(Slider)

 public:
  float minValue = 0.0f;
  float maxValue = 1.0f;
  /// Values are whole numbers (rounded to the nearest).
  bool wholeNumbers = false;
  SliderDirection direction = SliderDirection::LeftToRight;
  /// The fill: its anchors are set along the direction, from the start to
  /// the value (its parent's rectangle is the track).
  Ref<RectTransform> fillRect;
  /// The handle: its anchors along the direction are set to the value. The
  /// handle's parent's rectangle (else the fill's parent's, else the
  /// slider's own) is the range that the pointer maps onto.
  Ref<RectTransform> handleRect;
  /// Called with the new value whenever it changes.
  std::vector<UiEventBinding> onValueChanged;

  float Value() const { return value_; }
  /// Clamps (and rounds with wholeNumbers); calls onValueChanged when the
  /// value changes.
  void SetValue(float v);
  /// The same without calling anyone (restoring a stored setting quietly).
  void SetValueWithoutNotify(float v);
  /// Value as 0..1 of the range (0 when the range is empty).
  float NormalizedValue() const;
  void SetNormalizedValue(float n) { SetValue(minValue + (maxValue - minValue) * n); }

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override;
  void Awake() override;
  void PointerDown(Vec2 screen) override;
  void PointerDrag(Vec2 screen, bool over) override;
  /// Moves the fill and the handle to the value (each frame, and when it changes).
  void UpdateVisuals();

 private:
  float Constrain(float v) const;
  void SetFromPointer(Vec2 screen);
  float value_ = 0.0f;
  bool reported_ = false;
};

// --- queries ------------------------------------------------------------------------

namespace ui {

/// The topmost raycast target under a screen position (pixels, bottom-left
/// origin) in the live engine's canvases, or null.
Object* Raycast(Vec2 screen);
/// Whether a screen position is over any raycast target.
bool IsOverUi(Vec2 screen);
/// Whether a finger could press `control` now: it is shown, interactable,
/// and the topmost thing at its middle (no panel over it). Keys that stand
/// for a button (Tab for the next dog) press it only then.
bool IsPressable(UiSelectable& control);
/// Installs the interface's test as input::SetUiHitTest (done when the first
/// canvas of an engine switches on; again after input::Reset).
void InstallHitTest();
/// Readies `engine`'s interface before its first scene loads: the text system
/// that labels lay out with (the font table read and every font opened, so a
/// missing font file is reported at start-up, not at the first label) and
/// the hit test. The game and pasture-lab call it when they start; an engine
/// without it gets the same, fonts opened lazily, with its first canvas.
void StartUp(Engine& engine);

}  // namespace ui
}  // namespace pasture
