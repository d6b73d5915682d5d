#include "model/TrackLink.h"

#include <optional>

#include "model/LayoutText.h"
#include "platform/Deflate.h"
#include "platform/UrlText.h"

namespace Orvane::Toppleyard {

namespace {
constexpr std::string_view kTrackKey = "track";
constexpr std::string_view kNameKey = "name";

// Calls `visit(key, value)` for each key=value of a fragment, in order.
template <typename Visit>
void ForEachPair(std::string_view fragment, Visit visit) {
    if (!fragment.empty() && fragment.front() == '#') fragment.remove_prefix(1);
    while (!fragment.empty()) {
        const std::size_t amp = fragment.find('&');
        const std::string_view pair = fragment.substr(0, amp);
        const std::size_t eq = pair.find('=');
        visit(pair.substr(0, eq),
              eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1));
        if (amp == std::string_view::npos) break;
        fragment.remove_prefix(amp + 1);
    }
}
}  // namespace

std::string TrackLinkFragment(std::string_view layoutText, std::string_view name) {
    std::string fragment =
        std::string(kTrackKey) + "=" + ty::Base64UrlEncode(ty::DeflateRaw(layoutText));
    if (!name.empty()) fragment += "&" + std::string(kNameKey) + "=" + ty::PercentEncode(name);
    return fragment;
}

bool IsTrackLinkFragment(std::string_view fragment) {
    bool found = false;
    ForEachPair(fragment,
                [&](std::string_view key, std::string_view) { found |= key == kTrackKey; });
    return found;
}

ty::Result<TrackLinkContent> ReadTrackLinkFragment(std::string_view fragment) {
    if (fragment.size() > kMaxTrackLinkReadBytes) {
        return ty::Failure{std::string("it is too long to be a track's link")};
    }
    std::optional<std::string_view> packed, name;
    bool repeated = false;
    ForEachPair(fragment, [&](std::string_view key, std::string_view value) {
        if (key != kTrackKey && key != kNameKey) return;
        auto& slot = key == kTrackKey ? packed : name;
        repeated |= slot.has_value();
        slot = value;
    });
    if (!packed) return ty::Failure{std::string("it holds no track")};
    if (repeated) return ty::Failure{std::string("it names a track or its name twice")};
    TrackLinkContent content;
    if (name) {
        auto decoded = ty::PercentDecode(*name);
        if (!decoded) return ty::Failure{"its name is damaged (" + decoded.error() + ")"};
        content.name = std::move(decoded).value();
    }
    auto bytes = ty::Base64UrlDecode(*packed);
    if (!bytes) return ty::Failure{"its track is damaged (" + bytes.error() + ")"};
    auto text = ty::InflateRaw(bytes.value(), kMaxLayoutTextBytes);
    if (!text) return ty::Failure{"its track is damaged (" + text.error() + ")"};
    auto layout = ReadLayoutText(text.value());
    if (!layout) return ty::Failure{"its track is not a layout (" + layout.error().message + ")"};
    content.text = std::move(text).value();
    content.layout = std::move(layout).value();
    return content;
}

}  // namespace Orvane::Toppleyard
