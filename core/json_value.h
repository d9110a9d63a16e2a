// The values configuration is made of: the JSON value type, the whole numbers and numbers a data
// file may hold, and the paths it may name. The core applies values to fields; reading files is
// the data module's job.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace ct {

// Integers within 32 bits, finite numbers within the range of a float. Empty when the value is
// none.
std::optional<int32_t> jsonInt32(const nlohmann::ordered_json& v);
std::optional<float> jsonFloat(const nlohmann::ordered_json& v);

// Whether a path named in a data file stays inside the folder it is read against: relative,
// without "..".
bool staysInside(const std::string& relPath);

}  // namespace ct
