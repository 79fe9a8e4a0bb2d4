// How many processors this process may run on.
#pragma once

namespace quenlor {

// The processors the process may use (on Linux its affinity mask, so a
// program pinned to one core counts one), at least 1.
int UsableCores();

}  // namespace quenlor
