/*
 * Supplies the CreateSystemRegistry of systems other than Windows, which reads the default Wine
 * prefix.
 */
#include "platform/Registry.h"

#ifndef _WIN32
#include "platform/WineRegistry.h"

namespace quenlor {

std::unique_ptr<RegistryReader> CreateSystemRegistry() {
  return std::make_unique<WineRegistry>(DefaultWinePrefix());
}

}  // namespace quenlor
#endif
