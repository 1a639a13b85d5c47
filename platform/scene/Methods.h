// Methods callable by name: what animation events and bound buttons call. A
// component lists them once, like its fields:
//
//   void Methods(MethodVisitor& m) override {
//     m("OnClickRestart", &IngameUIController::OnClickRestart);
//     m("SetStage", &MenuController::SetStage);   // void SetStage(int)
//   }
//
// A method takes nothing, an int, a float or a string.
#pragma once

#include <string>
#include <string_view>

namespace pasture {

class Component;

/// The argument of a call by name; which member is read depends on the method.
struct MethodArgument {
  int intValue = 0;
  float floatValue = 0.0f;
  std::string stringValue;
};

class MethodVisitor {
 public:
  virtual ~MethodVisitor() = default;

  template <class C>
  void operator()(const char* name, void (C::*fn)()) {
    if (!Matches(name)) return;
    (static_cast<C*>(self_)->*fn)();
    called_ = true;
  }
  template <class C>
  void operator()(const char* name, void (C::*fn)(int)) {
    if (!Matches(name)) return;
    (static_cast<C*>(self_)->*fn)(argument_->intValue);
    called_ = true;
  }
  template <class C>
  void operator()(const char* name, void (C::*fn)(float)) {
    if (!Matches(name)) return;
    (static_cast<C*>(self_)->*fn)(argument_->floatValue);
    called_ = true;
  }
  template <class C>
  void operator()(const char* name, void (C::*fn)(const std::string&)) {
    if (!Matches(name)) return;
    (static_cast<C*>(self_)->*fn)(argument_->stringValue);
    called_ = true;
  }

 protected:
  MethodVisitor(Component* self, std::string_view wanted, const MethodArgument* argument)
      : self_(self), wanted_(wanted), argument_(argument) {}
  bool Matches(const char* name) const { return !called_ && wanted_ == name; }

  Component* self_;
  std::string_view wanted_;
  const MethodArgument* argument_;
  bool called_ = false;
};

/// Finds and calls one method by name.
class MethodCaller final : public MethodVisitor {
 public:
  MethodCaller(Component* self, std::string_view wanted, const MethodArgument* argument)
      : MethodVisitor(self, wanted, argument) {}
  bool Called() const { return called_; }
};

/// Calls `method` on `component` if it lists one by that name; false if not.
bool CallMethod(Component& component, std::string_view method, const MethodArgument& argument = {});

}  // namespace pasture
