// The version text the engine shows in its logs and returns to clients: the project's version,
// one blank and an empty build suffix ("10.1.0.0 "). The version itself comes from the build
// (project(VERSION ...)). A leaf header: it depends on the standard library only.
#pragma once

#include <string_view>

namespace vantorel {

inline constexpr std::string_view kVersionText = VANTOREL_VERSION_TEXT " ";

}  // namespace vantorel
