// Component types by name, for scene data. Each component type registers once,
// in its .cpp file:
//
//   PASTURE_REGISTER_COMPONENT(SheepController);
#pragma once

#include "platform/scene/Component.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pasture {

class ComponentRegistry {
 public:
  using Factory = std::unique_ptr<Component> (*)();

  static ComponentRegistry& Instance();

  void Register(const char* typeName, Factory factory);
  /// A new component of that type, or null for an unknown name.
  std::unique_ptr<Component> Create(std::string_view typeName) const;
  bool Knows(std::string_view typeName) const;
  std::vector<std::string> Names() const;

 private:
  struct Entry {
    const char* name;
    Factory factory;
  };
  std::vector<Entry> entries_;
};

namespace registry_detail {
struct Registrar {
  Registrar(const char* name, ComponentRegistry::Factory factory) {
    ComponentRegistry::Instance().Register(name, factory);
  }
};
}  // namespace registry_detail

#define PASTURE_REGISTER_COMPONENT(TYPE)                                           \
  static const ::pasture::registry_detail::Registrar pastureRegistrar_##TYPE{      \
      TYPE::kTypeName, []() -> std::unique_ptr<::pasture::Component> {             \
        return std::make_unique<TYPE>();                                           \
      }}

}  // namespace pasture
