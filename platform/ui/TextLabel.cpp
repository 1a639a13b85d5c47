// Text labels: the text, its font and style, and the glyph quads it draws.
#include "platform/ComponentRegistry.h"
#include "platform/ui/UiInternal.h"

namespace pasture {

PASTURE_REGISTER_COMPONENT(TextLabel);

namespace ui_detail {
struct LabelCache {};
}  // namespace ui_detail

TextLabel::TextLabel() { raycastTarget = false; }
TextLabel::~TextLabel() = default;

void TextLabel::Fields(FieldVisitor& v) {
  UiGraphic::Fields(v);
  v("text", text);
  v("fontIndex", fontIndex);
  v("font", font);
  v("fontSize", fontSize);
  v("alignX", alignX);
  v("alignY", alignY);
  v("wrap", wrap);
  v("lineSpacing", lineSpacing);
  v("language", language);
  v("shadowColor", shadowColor);
  v("shadowOffset", shadowOffset);
}

void TextLabel::Methods(MethodVisitor& m) { m("SetText", &TextLabel::SetTextOnly); }

void TextLabel::SetText(const std::string& utf8, int index, int size, const std::string& fontName) {
  text = utf8;
  fontIndex = index;
  font = fontName;
  if (size > 0) fontSize = static_cast<float>(size);
}

void TextLabel::SetText(const std::string& utf8, int index) {
  text = utf8;
  fontIndex = index;
  font.clear();  // the table's index decides from now on
}

Vec2 TextLabel::Measure(float /*boxWidth*/) const { return {0.0f, 0.0f}; }

void TextLabel::Draw(ui_detail::DrawList& /*list*/, const UiRect& /*rect*/, const UiMatrix& /*toScreen*/,
                     float /*alpha*/) {}

}  // namespace pasture
