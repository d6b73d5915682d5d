#pragma once
// The layout text's reader and writer built a second time for the fuzz targets, with the
// float text of platform/FloatText (TOPPLEYARD_OWN_FLOAT_TEXT), as the web build has them,
// under these names (fuzz/CMakeLists.txt), beside the ones built with the standard library's.

#include <string>
#include <string_view>

#include "model/LayoutText.h"

namespace Orvane::Toppleyard {

ty::Result<DominoLayout, LayoutError> ReadLayoutTextOwnFloats(std::string_view text);
ty::Result<std::string> WriteLayoutTextOwnFloats(const DominoLayout& layout);

}  // namespace Orvane::Toppleyard
