#include "board/DominoSession.h"

#include "platform/Preferences.h"
#include "platform/World.h"

namespace Orvane::Toppleyard {

void DominoSession::SetUnsavedChanges(bool isChanged) {
    if (isChanged) ++edits_;
    if (auto* p = world().preferences) p->SetInt(kUnsavedChangesKey, isChanged ? 1 : 0);
}

bool DominoSession::GetUnsavedChanges() const {
    auto* p = world().preferences;
    return p && p->GetInt(kUnsavedChangesKey, 0) == 1;
}

void DominoSession::SetTitle(const std::string& title) {
    ++titleChanges_;
    if (auto* p = world().preferences) p->SetString(kTrackTitleKey, title);
}

std::string DominoSession::GetTitle() const {
    auto* p = world().preferences;
    return p ? p->GetString(kTrackTitleKey, "") : std::string();
}

}  // namespace Orvane::Toppleyard
