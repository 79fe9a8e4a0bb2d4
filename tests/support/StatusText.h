// A Status as a test reports it: its code's name and its message.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "platform/Status.h"

namespace quenlor {

// The enumerator's name ("NotFound"), or a number for a value outside it.
std::string StatusCodeName(StatusCode code);

// "Ok", or the code's name and the message: NotFound: "a.dat" is missing.
std::string DescribeStatus(const Status& status);

// Found by GoogleTest through the argument's namespace, so a Status in a
// failed check prints as its description instead of its bytes.
void PrintTo(const Status& status, std::ostream* os);

}  // namespace quenlor
