#include "tracks/TrackNames.h"

#include "platform/World.h"
#include "platform/ui/Ui.h"

namespace Orvane::Toppleyard {

bool IsForbiddenNameChar(char c) {
    return c == '\0' || c == '/' || c == '\\' || c == ':' || c == '.';
}

bool IsValidTrackName(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name) {
        if (IsForbiddenNameChar(c)) return false;
    }
    return true;
}

bool IsValidTrackFileName(std::string_view fileName) {
    if (fileName.size() <= kTrackExtension.size()) return false;
    if (!fileName.ends_with(kTrackExtension)) return false;
    return IsValidTrackName(fileName.substr(0, fileName.size() - kTrackExtension.size()));
}

void ShowTrackProblem(ty::World& world, const std::string& title, const std::string& message) {
    world.log().Error(title + ": " + message);
    auto* root = world.FindObjectOfType<ty::ui::UiRoot>();
    if (!root) return;
    root->ShowNotification(kOneButtonTemplate, title, message, {{"OK", "OK", {}}}, -1);
}

}  // namespace Orvane::Toppleyard
