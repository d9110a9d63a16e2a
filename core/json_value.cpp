/*
 * Decides whether a JSON number fits an int32 or a float, and whether a path is relative without
 * "..", from the value or text alone.
 */
#include "core/json_value.h"

#include <cmath>
#include <filesystem>
#include <limits>

namespace ct {


std::optional<int32_t> jsonInt32(const Json& v) {
  // Tested first because is_number_integer() is true for unsigned values too: 2^64 - 1 read as
  // int64 would become -1 and pass.
  if (v.is_number_unsigned()) {
    const uint64_t u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return std::nullopt;
    return static_cast<int32_t>(u);
  }
  if (!v.is_number_integer()) return std::nullopt;
  const int64_t i = v.get<int64_t>();
  if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(i);
}

std::optional<float> jsonFloat(const Json& v) {
  if (!v.is_number()) return std::nullopt;
  const double d = v.get<double>();
  // The range is tested in double, before the cast: 1e39 is finite here but beyond any float.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(d);
}

bool staysInside(const std::string& relPath) {
  if (relPath.empty() || relPath.find('\0') != std::string::npos) return false;
  const std::filesystem::path p(relPath);
  if (p.is_absolute() || p.has_root_name()) return false;
  // Whole parts are compared, so "a..b" passes while "a/../b" is refused.
  for (const auto& part : p)
    if (part == "..") return false;
  return true;
}

}  // namespace ct
