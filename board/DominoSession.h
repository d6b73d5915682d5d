#pragma once
// The track's title and unsaved flag, kept in the preference store so they
// survive a restart.

#include <string>

#include "platform/Component.h"

namespace Orvane::Toppleyard {

class DominoSession : public ty::Component {
public:
    static constexpr const char* kUnsavedChangesKey = "UnsavedChanges";
    static constexpr const char* kTrackTitleKey = "TrackTitle";

    // Stores 1 when changed, else 0.
    void SetUnsavedChanges(bool isChanged);
    // True exactly when the stored integer is 1 (absent reads as 0).
    bool GetUnsavedChanges() const;
    void SetTitle(const std::string& title);
    // The stored title; empty when there is none.
    std::string GetTitle() const;
};

}  // namespace Orvane::Toppleyard
