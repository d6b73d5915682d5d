#pragma once
// What leaves the game for the world outside it, and what comes in from there. In the page a
// file goes to the phone's share sheet (navigator.share) or, where the browser has none, is
// downloaded; a link goes to the share sheet or the clipboard; a file comes in through the
// browser's file picker. The desktop hands nothing out: its data folder is the player's own
// folder, and a file comes in dropped on the window.
//
// Share sheets and file pickers open only in the event turn of the player's tap (a user
// gesture), so the game calls ShareFile, ShareLink and PickFile from the tap's handler,
// never a frame later. What came of them is known only later: the page tells the game
// (app/web/BrowserPlay.h). The build's host is HostShareDesktop.cpp or HostShareWeb.cpp; a
// test puts its own in place with ScopedHostShare.

#include <string>

namespace ty {

// A file to hand to the player: its name, its media type and its bytes.
struct SharedFile {
    std::string name;
    std::string type;
    std::string bytes;
};

class HostShare {
public:
    virtual ~HostShare() = default;

    // True where files and links can be handed out and a file picked (the page).
    virtual bool CanShare() const = 0;
    // Hands `file` to the player: the share sheet where the browser can share it, a
    // download elsewhere.
    virtual void ShareFile(const SharedFile& file) = 0;
    // Hands a link to the player: the share sheet, else the clipboard. `title` names what it
    // opens.
    virtual void ShareLink(const std::string& url, const std::string& title) = 0;
    // The address the page was opened at, without its fragment; empty without a page.
    virtual std::string PageAddress() const = 0;
    // Opens the file picker; what comes of it the page tells the application.
    virtual void PickFile() = 0;
};

// The host of this build, or the one a ScopedHostShare put in its place.
HostShare& TheHostShare();

// Puts `host` in place of the build's own for as long as the object lives; the one before
// comes back when it goes.
class ScopedHostShare {
public:
    explicit ScopedHostShare(HostShare& host);
    ~ScopedHostShare();
    ScopedHostShare(const ScopedHostShare&) = delete;
    ScopedHostShare& operator=(const ScopedHostShare&) = delete;

private:
    HostShare* before_;
};

// The build's own host (HostShareDesktop.cpp, HostShareWeb.cpp).
HostShare& BuildHostShare();

}  // namespace ty
