#pragma once
// What a PDF reader makes of a file: poppler's pdfinfo (poppler-utils, which
// scripts/install-deps installs) run on it.

#include <array>
#include <cstdio>
#include <string>

namespace Orvane::Toppleyard::testing {

// pdfinfo's report on the file, or its complaint.
inline std::string PdfInfo(const std::string& path) {
    const std::string cmd = "pdfinfo '" + path + "' 2>&1";
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return "cannot run pdfinfo";
    std::array<char, 1024> buf{};
    while (std::fgets(buf.data(), buf.size(), p)) out += buf.data();
    ::pclose(p);
    return out;
}

// The page count pdfinfo reads; -1 when it reads none.
inline int PdfPages(const std::string& path) {
    const std::string info = PdfInfo(path);
    const auto at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

}  // namespace Orvane::Toppleyard::testing
