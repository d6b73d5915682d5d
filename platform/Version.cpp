/*
 * Hands out TOPPLEYARD_VERSION as a string view through one function.
 */
#include "platform/Version.h"

namespace ty {
std::string_view AppVersion() {
    return TOPPLEYARD_VERSION;
}
}  // namespace ty
