// The check of every test content file: all languages the test holds, every asked question and
// every result the bands can choose present and non-empty, texts in their language's script,
// no markup.
#pragma once

#include <string>
#include <vector>

namespace ct {

struct TestContent;
struct TestKind;

void checkTestContent(const std::string& dataDir, std::vector<std::string>& problems);
// The texts of one test's content, read already.
void checkTestTexts(const TestKind& kind, const TestContent& content, std::vector<std::string>& problems);

}  // namespace ct
