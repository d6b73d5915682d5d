#include "platform/HostStorage.h"

#include <atomic>

namespace ty {

namespace {
std::atomic<HostStorage*> replacement{nullptr};
}  // namespace

HostStorage& TheHostStorage() {
    HostStorage* host = replacement.load(std::memory_order_acquire);
    return host ? *host : BuildHostStorage();
}

ScopedHostStorage::ScopedHostStorage(HostStorage& host)
    : before_(replacement.exchange(&host, std::memory_order_acq_rel)) {}

ScopedHostStorage::~ScopedHostStorage() {
    replacement.store(before_, std::memory_order_release);
}

}  // namespace ty
