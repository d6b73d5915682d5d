#pragma once
#include <string_view>

namespace ty {
// The application's version string, for example "0.1.0".
std::string_view AppVersion();
}  // namespace ty
