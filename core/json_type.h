// The JSON value type of configuration, declared without the library, so that a header may name
// it cheaply; core/json_value.h defines it.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include <nlohmann/json_fwd.hpp>

namespace ct {

// The objects of a Json keep their keys in file order (screens draw and update objects in the
// order they are written; language lists follow the file) and find a key in constant time.
template <class Key, class T, class IgnoredLess = std::less<Key>,
          class Allocator = std::allocator<std::pair<const Key, T>>>
struct IndexedMap;

using Json = nlohmann::basic_json<IndexedMap>;

}  // namespace ct
