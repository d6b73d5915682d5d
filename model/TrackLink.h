#pragma once
// A track as a link: the fragment of a web address that opens the page with the track, so
// that no server has to hold it (a browser never sends the fragment to the server).
//
//   #track=<base64url of the layout text, raw DEFLATE>&name=<the title, percent-encoded>
//
// The layout text is the track file's text; the name is optional. Keys come in any order,
// keys the reader does not know are passed over (a later game may add some).

#include <cstddef>
#include <string>
#include <string_view>

#include "model/DominoLayout.h"
#include "platform/Result.h"

namespace Orvane::Toppleyard {

// The longest link the game hands out, the page's address and the fragment together. Browsers
// keep far longer addresses, but what carries a link on the way does not: chat and mail apps
// and link previews cut or refuse addresses past a few kilobytes, and 8 KiB is the request-line
// limit of the common web servers and proxies (nginx, Apache) that a link opened elsewhere
// may pass through. The demo's track of 219 dominoes takes about 6 KB.
inline constexpr std::size_t kMaxTrackLinkBytes = 8192;
// The longest fragment the reader looks at; a link made by anyone may be longer than the
// game's own, but not this long.
inline constexpr std::size_t kMaxTrackLinkReadBytes = std::size_t{1} << 20;

// The fragment (without '#') for a layout text and a name; an empty name is left out.
std::string TrackLinkFragment(std::string_view layoutText, std::string_view name);

// True when a fragment (with or without its '#') carries a track: it has a "track" key.
bool IsTrackLinkFragment(std::string_view fragment);

struct TrackLinkContent {
    std::string name;  // as the link gives it, not checked; empty when it has none
    std::string text;  // the layout text, checked to be a layout
    DominoLayout layout;
};

// Reads a fragment (with or without its '#'): the track's text unpacked and read as a
// layout (ReadLayoutText), and its name. A failure says in words what is wrong with the link:
// "it holds no track", "its track is damaged (why)", "its track is not a layout (why)".
ty::Result<TrackLinkContent> ReadTrackLinkFragment(std::string_view fragment);

}  // namespace Orvane::Toppleyard
