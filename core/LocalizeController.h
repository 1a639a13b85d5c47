// Gives a label the text of one entry in the current language, with the
// entry's font and size, and follows every change of language within a frame.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace pasture {

class TextTarget;

class LocalizeController : public Component {
  PASTURE_COMPONENT(LocalizeController)

 public:
  /// The entry number (core/TextIds.h); -1 until the scene sets it.
  int stringNumber = -1;
  /// The label on the same object (a component that is a TextTarget), found
  /// when this starts; none when the object has no label.
  ComponentRef textMesh;
  /// The language last applied.
  int languageIndex = 0;

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;

  /// Applies the entry in the current language; nothing without a text
  /// manager or a label.
  void SetText();

 private:
  TextTarget* Label() const;
};

}  // namespace pasture
