// The licence notice that both programs print after their version.
#pragma once

namespace quenlor {

inline constexpr char kLicenceNotice[] =
    "Copyright (C) 2026 Quenlor team\n"
    "License GPLv3+: GNU GPL version 3 or later <https://www.gnu.org/licenses/gpl-3.0.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

}  // namespace quenlor
