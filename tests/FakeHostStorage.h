#pragma once
// A host's lasting storage that the test drives, in place of the build's own while the
// object lives: as in the browser, a completed write is on its way until the test stores
// or fails the writes made so far.
//
//   FakeHostStorage host;           // before the game, so that it outlives it
//   TestGame t;
//   ... a save ...
//   host.StoreAll();                // or host.FailAll("the storage is full")

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/HostStorage.h"

namespace Orvane::Toppleyard::testing {

class FakeHostStorage final : public ty::HostStorage {
public:
    FakeHostStorage() : scope_(*this) {}

    ty::WriteTicket Written(const std::string& path) override {
        written.push_back(path);
        if (onWritten) onWritten(path);
        return {++serial_};
    }
    ty::StoreStatus Status(ty::WriteTicket ticket) const override {
        if (ticket.serial == 0 || ticket.serial <= stored_) return {};
        if (unavailable_) return {ty::StoreState::Unavailable, reason_};
        if (ticket.serial <= failed_) return {ty::StoreState::Failed, reason_};
        return {ty::StoreState::Pending, {}};
    }
    bool SoleWriter(const std::string& dir) const override { return dir == soleWriterOf; }

    // Every write so far is stored.
    void StoreAll() { stored_ = serial_; }
    // Every write so far not stored yet has failed, for `reason`.
    void FailAll(std::string reason) {
        failed_ = serial_;
        reason_ = std::move(reason);
    }
    // There is no lasting storage this run, for `reason`.
    void MakeUnavailable(std::string reason) {
        unavailable_ = true;
        reason_ = std::move(reason);
    }

    std::vector<std::string> written;                   // the paths announced, in order
    std::function<void(const std::string&)> onWritten;  // called as each is announced
    std::string soleWriterOf;                           // the folder the host says only it writes

private:
    std::uint64_t serial_ = 0;
    std::uint64_t stored_ = 0;
    std::uint64_t failed_ = 0;
    bool unavailable_ = false;
    std::string reason_;
    ty::ScopedHostStorage scope_;
};

}  // namespace Orvane::Toppleyard::testing
