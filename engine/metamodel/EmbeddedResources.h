// The resources built into the engine library, found by name. The build places each file
// byte for byte into the library's read-only data (engine/EmbeddedData.cmake generates the
// definition of findEmbeddedResource); nothing is read from a path at run time.
#pragma once

#include <optional>
#include <string_view>

namespace vantorel {

// The published Joe-Kuo Sobol direction numbers for 21,201 dimensions (criterion D(6)).
inline constexpr std::string_view kJoeKuoResourceName = "/new-joe-kuo-6.21201";

// The bytes of the named resource, valid for the life of the process; nothing for an unknown
// name.
std::optional<std::string_view> findEmbeddedResource(std::string_view name);

}  // namespace vantorel
