/*
 * Turns component type names into new components through one process-wide list of name and factory
 * pairs. Registration fills the list, and creation, lookup and listing scan it from the front.
 */
#include "platform/scene/ComponentRegistry.h"

#include "platform/files/Log.h"

#include <algorithm>

namespace pasture {

ComponentRegistry& ComponentRegistry::Instance() {
  // Made on first use, so registrations from any file's static start-up work.
  static ComponentRegistry registry;
  return registry;
}

void ComponentRegistry::Register(const char* typeName, Factory factory) {
  for (const Entry& e : entries_) {
    // Compares the text, not the address, so equal names from different files count as duplicates;
    // the first factory stays.
    if (std::string_view(e.name) == typeName) {
      log::Errorf("component type %s is registered twice", typeName);
      return;
    }
  }
  entries_.push_back({typeName, factory});
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view typeName) const {
  for (const Entry& e : entries_) {
    if (typeName == e.name) return e.factory();
  }
  // An unknown name gives null, which the caller must check.
  return nullptr;
}

bool ComponentRegistry::Knows(std::string_view typeName) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return typeName == e.name; });
}

std::vector<std::string> ComponentRegistry::Names() const {
  std::vector<std::string> out;
  for (const Entry& e : entries_) out.emplace_back(e.name);
  // Registration order across files is unspecified, so sorting keeps the result stable.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace pasture
