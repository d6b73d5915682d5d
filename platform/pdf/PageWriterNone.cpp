// PageWriter.h for builds without cairo (the web build): nothing can be written.

#include "platform/pdf/PageWriter.h"

namespace ty::pdf {

namespace {
constexpr const char* kUnavailable = "this build cannot write PDF or SVG pages";
}

bool CanWritePages() {
    return false;
}

Result<std::string> RenderPdf(const PageDocument&) {
    return Failure{kUnavailable};
}

Result<void> WritePdf(const PageDocument&, const std::string&) {
    return Failure{kUnavailable};
}

Result<std::vector<std::string>> WriteSvgPages(const PageDocument&, const std::string&,
                                               std::string_view) {
    return Failure{kUnavailable};
}

}  // namespace ty::pdf
