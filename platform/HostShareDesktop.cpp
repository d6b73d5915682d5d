// The desktop's host (and every build but the web one): nothing is handed out, nothing is
// picked; the game tells the player where the files are instead.

#include "platform/HostShare.h"

namespace ty {

namespace {

class DesktopShare final : public HostShare {
public:
    bool CanShare() const override { return false; }
    void ShareFile(const SharedFile&) override {}
    void ShareLink(const std::string&, const std::string&) override {}
    std::string PageAddress() const override { return {}; }
    void PickFile() override {}
};

}  // namespace

HostShare& BuildHostShare() {
    static DesktopShare desktop;
    return desktop;
}

}  // namespace ty
