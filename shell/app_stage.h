// The setting that holds the app's stage: "1" from the first launch, "2" once a test has been
// finished, "3" once the rating panel has been answered. Several classes read and write it.
#pragma once

namespace ct {

inline constexpr const char* kStageSetting = "App";

}  // namespace ct
