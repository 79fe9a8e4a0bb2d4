/*
 * Counts the processors in the Linux affinity mask, falling back to the C++ library's count and
 * then to one when neither is known.
 */
#include "platform/Cores.h"

#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace quenlor {

int UsableCores() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return count;
  }
#endif
  const unsigned count = std::thread::hardware_concurrency();
  return count > 0 ? static_cast<int>(count) : 1;
}

}  // namespace quenlor
