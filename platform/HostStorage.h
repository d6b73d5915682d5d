#pragma once
// Where a completed file write goes to last. On the desktop the disk holds a write once
// WriteFileAtomic returns: it is flushed before the rename and the folder after it. In
// the browser the data folder lives in memory, and the page copies it to IndexedDB a
// moment later (app/web/page/storage.js), a copy that can still fail: a full quota, a
// database another tab holds, a window that gives the page no storage.
//
// A write gets a ticket from the host when it completes (WriteFileAtomicTicketed), and
// whoever reports the write to the player asks about the ticket, once a frame, until it
// is stored or has failed. The build's host is HostStorageDisk.cpp or HostStorageWeb.cpp;
// a test puts its own in place with ScopedHostStorage.

#include <cstdint>
#include <string>

namespace ty {

// One completed write as the host's lasting storage knows it. The zero ticket names a
// write the host kept as it completed.
struct WriteTicket {
    std::uint64_t serial = 0;
    bool operator==(const WriteTicket&) const = default;
};

enum class StoreState {
    Pending,      // still on its way to lasting storage
    Stored,       // in lasting storage
    Failed,       // the copy to lasting storage failed; `reason` says why
    Unavailable,  // the host has no lasting storage this run, which the player was told at
                  // start; `reason` says why
};

struct StoreStatus {
    StoreState state = StoreState::Stored;
    std::string reason;  // for Failed and Unavailable, in words a player understands
};

class HostStorage {
public:
    virtual ~HostStorage() = default;

    // `path` now holds its new content in whole; the ticket to ask about it.
    virtual WriteTicket Written(const std::string& path) = 0;
    // Where the write of `ticket` stands. Writes reach lasting storage in the order they
    // were made: once a ticket is Stored, so is every earlier one. A Failed ticket may
    // still turn Stored when a later copy succeeds.
    virtual StoreStatus Status(WriteTicket ticket) const = 0;
    // True when nothing but this game writes `dir` and no write is under way between two
    // calls into the game (the browser's data folder): every temporary file there is then
    // left over from a write that never finished.
    virtual bool SoleWriter(const std::string& dir) const = 0;
};

// The host of this build, or the one a ScopedHostStorage put in its place.
HostStorage& TheHostStorage();

// Puts `host` in place of the build's own for as long as the object lives; the one
// before comes back when it goes.
class ScopedHostStorage {
public:
    explicit ScopedHostStorage(HostStorage& host);
    ~ScopedHostStorage();
    ScopedHostStorage(const ScopedHostStorage&) = delete;
    ScopedHostStorage& operator=(const ScopedHostStorage&) = delete;

private:
    HostStorage* before_;
};

// The build's own host (HostStorageDisk.cpp, HostStorageWeb.cpp).
HostStorage& BuildHostStorage();

}  // namespace ty
