#include "platform/Registry.h"

namespace quenlor {

Status SystemRegistry::ReadDefaultValue(const std::string& /*key*/, std::string& value) const {
  value.clear();
  return Status::Ok();
}

std::unique_ptr<RegistryReader> CreateSystemRegistry() {
  return std::make_unique<SystemRegistry>();
}

}  // namespace quenlor
