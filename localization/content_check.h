// The check of the localization data that --check and the tests run: the interface text table,
// the string catalog of content/strings/ and the languages' own names.
#pragma once

#include <string>
#include <vector>

namespace ct {

void checkLocalizationContent(const std::string& dataDir, std::vector<std::string>& problems);

}  // namespace ct
