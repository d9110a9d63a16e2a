// Wiring of the app: every module's component classes, the app settings, and running the
// command line that app/command_line.h reads.
#pragma once

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/class_registry.h"
#include "core/services.h"

namespace ct {

struct RuntimeOptions;

void registerAllTypes(ClassRegistry& registry);
// Han text is drawn with the CJK face of the language stored in options.settings.
void useStoredLanguageForHanText(RuntimeOptions& options);
// The folder that holds screens/, content/ and assets/ (see data_location.h); none, with one
// line on stderr that names every folder looked in, when there is none.
std::optional<std::string> dataDirectory();
// Reads screens/app.json; problems are appended as "FILE: message" lines.
AppConfig loadAppConfig(const std::string& dataDir, std::vector<std::string>& problems);
// Validates every screen and content file; one line per problem.
std::vector<std::string> checkConfiguration(const ClassRegistry& registry, const std::string& dataDir);
// Starts what every start needs before its first frame, each on a thread of its own: the fonts'
// lookup (whose thread gives the notice of missing fonts) and reading the interface texts;
// screens take them from there. The thread returned reads the texts.
std::jthread readAhead(const std::string& dataDir);
int runMain(int argc, char** argv);

}  // namespace ct
