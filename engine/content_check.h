// The check of every test content file: all languages the test holds, every asked question and
// every result the bands can choose present and non-empty, texts in their language's script,
// no markup.
#pragma once

#include <string>
#include <vector>

namespace ct {

void checkTestContent(const std::string& dataDir, std::vector<std::string>& problems);

}  // namespace ct
