#pragma once
// A host that shares what the test looks at, in place of the build's own while the object
// lives: every file and link handed out, and every time the file picker was opened.
//
//   FakeHostShare host;        // before the game, so that it outlives it
//   TestGame t;
//   ... press settingsMenu/shareTrack, then notification/File ...
//   host.files.back().bytes    // the track's text

#include <string>
#include <vector>

#include "platform/HostShare.h"

namespace Orvane::Toppleyard::testing {

class FakeHostShare final : public ty::HostShare {
public:
    struct Link {
        std::string url, title;
    };

    FakeHostShare() : scope_(*this) {}

    bool CanShare() const override { return canShare; }
    void ShareFile(const ty::SharedFile& file) override { files.push_back(file); }
    void ShareLink(const std::string& url, const std::string& title) override {
        links.push_back({url, title});
    }
    std::string PageAddress() const override { return address; }
    void PickFile() override { ++picks; }

    bool canShare = true;
    std::string address = "https://toppleyard.example/play/";
    std::vector<ty::SharedFile> files;
    std::vector<Link> links;
    int picks = 0;

private:
    ty::ScopedHostShare scope_;
};

}  // namespace Orvane::Toppleyard::testing
