// The web build's host. In the page the data folder lives in memory and the page's
// script stores it in IndexedDB (Module.toppleyard.storage, app/web/page/storage.js):
// Module.onFileWritten(path) answers a write's serial, storage.ticketState(serial) where
// it stands. Under node (the command line, on the host's own file system) there is no
// such script: every write is kept at once, as on the desktop.
//
// The JavaScript in EM_ASM compares with == and !=: clang-format would split === in two.

#include <emscripten/emscripten.h>

#include <cstddef>

#include "platform/HostStorage.h"

namespace ty {

namespace {

class PageStorage final : public HostStorage {
public:
    WriteTicket Written(const std::string& path) override {
        const double serial = EM_ASM_DOUBLE(
            {
                var written = Module['onFileWritten'];
                return written ? Number(written(UTF8ToString($0))) || 0 : 0;
            },
            path.c_str());
        return {serial > 0 ? static_cast<std::uint64_t>(serial) : 0};
    }

    StoreStatus Status(WriteTicket ticket) const override {
        if (ticket.serial == 0) return {};
        // 0 pending, 1 stored, 2 failed, 3 no storage this run.
        const int state = EM_ASM_INT(
            {
                var storage = Module['toppleyard'] && Module['toppleyard'].storage;
                return storage ? storage.ticketState($0) : 1;
            },
            static_cast<double>(ticket.serial));
        switch (state) {
            case 0:
                return {StoreState::Pending, {}};
            case 2:
                return {StoreState::Failed, Reason()};
            case 3:
                return {StoreState::Unavailable, Reason()};
            default:
                return {};
        }
    }

    bool SoleWriter(const std::string& dir) const override {
        return EM_ASM_INT(
                   {
                       var storage = Module['toppleyard'] && Module['toppleyard'].storage;
                       return storage && storage.folder == UTF8ToString($0) ? 1 : 0;
                   },
                   dir.c_str()) != 0;
    }

private:
    // Why the last copy failed, or why there is no storage, in the player's words.
    static std::string Reason() {
        const int size = EM_ASM_INT({
            var storage = Module['toppleyard'] && Module['toppleyard'].storage;
            return storage ? lengthBytesUTF8(storage.failureReason()) : 0;
        });
        std::string reason(static_cast<std::size_t>(size > 0 ? size : 0) + 1, '\0');
        EM_ASM(
            {
                var storage = Module['toppleyard'] && Module['toppleyard'].storage;
                stringToUTF8(storage ? storage.failureReason() : "", $0, $1);
            },
            reason.data(), static_cast<int>(reason.size()));
        reason.resize(reason.find('\0'));
        return reason.empty() ? std::string("the browser's storage failed") : reason;
    }
};

}  // namespace

HostStorage& BuildHostStorage() {
    static PageStorage page;
    return page;
}

}  // namespace ty
