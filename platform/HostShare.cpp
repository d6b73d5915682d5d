#include "platform/HostShare.h"

#include <atomic>

namespace ty {

namespace {
std::atomic<HostShare*> replacement{nullptr};
}  // namespace

HostShare& TheHostShare() {
    HostShare* host = replacement.load(std::memory_order_acquire);
    return host ? *host : BuildHostShare();
}

ScopedHostShare::ScopedHostShare(HostShare& host)
    : before_(replacement.exchange(&host, std::memory_order_acq_rel)) {}

ScopedHostShare::~ScopedHostShare() {
    replacement.store(before_, std::memory_order_release);
}

}  // namespace ty
