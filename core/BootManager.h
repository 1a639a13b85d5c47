// The boot step: keeps the boot object alive across every scene load, waits
// until the save, status and text services exist, loads the save file and
// moves on to the title.
#pragma once

#include "platform/scene/Component.h"

namespace pasture {

class BootManager : public Component {
  PASTURE_COMPONENT(BootManager)

 public:
  /// The boot step is still to run.
  bool updateAtOnce = true;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void Update() override;
};

}  // namespace pasture
