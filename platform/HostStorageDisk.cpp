// The desktop's host (and every build but the web one): the disk, which holds a write
// once WriteFileAtomic returns.

#include "platform/HostStorage.h"

namespace ty {

namespace {

class DiskStorage final : public HostStorage {
public:
    WriteTicket Written(const std::string&) override { return {}; }
    StoreStatus Status(WriteTicket) const override { return {}; }
    // Other processes may write the folder: a temporary's writer may still run.
    bool SoleWriter(const std::string&) const override { return false; }
};

}  // namespace

HostStorage& BuildHostStorage() {
    static DiskStorage disk;
    return disk;
}

}  // namespace ty
