// The web build's host: the page's script does the sharing and the picking
// (Module.toppleyard.share, app/web/page/share.js). Under node (the command line) there is
// no such script and nothing is shared, as on the desktop.
//
// The JavaScript in EM_ASM compares with == and !=: clang-format would split === in two.

#include <emscripten/emscripten.h>

#include "platform/HostShare.h"

namespace ty {

namespace {

class PageShare final : public HostShare {
public:
    bool CanShare() const override {
        return EM_ASM_INT({ return Module['toppleyard'] && Module['toppleyard'].share ? 1 : 0; }) !=
               0;
    }

    void ShareFile(const SharedFile& file) override {
        EM_ASM(
            {
                var share = Module['toppleyard'] && Module['toppleyard'].share;
                if (share)
                    share.file(UTF8ToString($0), UTF8ToString($1), HEAPU8.slice($2, $2 + $3));
            },
            file.name.c_str(), file.type.c_str(), file.bytes.data(),
            static_cast<int>(file.bytes.size()));
    }

    void ShareLink(const std::string& url, const std::string& title) override {
        EM_ASM(
            {
                var share = Module['toppleyard'] && Module['toppleyard'].share;
                if (share) share.link(UTF8ToString($0), UTF8ToString($1));
            },
            url.c_str(), title.c_str());
    }

    std::string PageAddress() const override {
        const int size = EM_ASM_INT({
            var share = Module['toppleyard'] && Module['toppleyard'].share;
            return share ? lengthBytesUTF8(share.address()) : 0;
        });
        if (size <= 0) return {};
        std::string address(static_cast<std::size_t>(size) + 1, '\0');
        EM_ASM({ stringToUTF8(Module['toppleyard'].share.address(), $0, $1); }, address.data(),
               static_cast<int>(address.size()));
        address.resize(static_cast<std::size_t>(size));
        return address;
    }

    void PickFile() override {
        EM_ASM({
            var share = Module['toppleyard'] && Module['toppleyard'].share;
            if (share) share.pickFile();
        });
    }
};

}  // namespace

HostShare& BuildHostShare() {
    static PageShare page;
    return page;
}

}  // namespace ty
