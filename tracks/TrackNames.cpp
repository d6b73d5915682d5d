#include "tracks/TrackNames.h"

#include "platform/Utf8.h"
#include "platform/World.h"
#include "platform/ui/Ui.h"

namespace Orvane::Toppleyard {

bool IsForbiddenNameChar(char32_t c) {
    return c == U'\0' || c == U'/' || c == U'\\' || c == U':' || c == U'.';
}

bool IsValidTrackName(std::string_view name) {
    if (name.empty() || name.size() > kMaxTrackNameBytes) return false;
    for (std::size_t pos = 0; pos < name.size();) {
        char32_t c = 0;
        // Next moves pos past the character it reads, which is why the loop has no step of its
        // own; malformed UTF-8 fails the name.
        if (!ty::utf8::Next(name, pos, c) || IsForbiddenNameChar(c)) return false;
    }
    return true;
}

bool IsValidTrackFileName(std::string_view fileName) {
    // "<=" also refuses a bare ".scene" (6 bytes), and keeps the subtraction below from wrapping
    // round.
    if (fileName.size() <= kTrackExtension.size()) return false;
    if (!fileName.ends_with(kTrackExtension)) return false;
    return IsValidTrackName(fileName.substr(0, fileName.size() - kTrackExtension.size()));
}

namespace {
void ShowOneButton(ty::World& world, const std::string& title, const std::string& message) {
    auto* root = world.FindObjectOfType<ty::ui::UiRoot>();
    // Without a UI root the message is in the log and nowhere else.
    if (!root) return;
    root->ShowNotification(kOneButtonTemplate, title, message, {{"OK", "OK", {}}}, -1);
}
}  // namespace

void ShowTrackProblem(ty::World& world, const std::string& title, const std::string& message) {
    world.log().Error(title + ": " + message);
    ShowOneButton(world, title, message);
}

void ShowTrackNotice(ty::World& world, const std::string& title, const std::string& message) {
    world.log().Info(title + ": " + message);
    ShowOneButton(world, title, message);
}

void ShowStoreFailed(ty::World& world, const std::string& reason) {
    ShowTrackProblem(
        world, "Autosave Failed",
        "Your track and settings could not be kept for the next start (" + reason + ").");
}

}  // namespace Orvane::Toppleyard
