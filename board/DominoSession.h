#pragma once
// The track's title and unsaved flag, kept in the preference store so they
// survive a restart.

#include <cstdint>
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

    // How many times the title was set, and the track marked changed, since the game
    // started: a flow that spans frames (a save waiting for its storage) tells by them
    // whether another track came or the track was edited meanwhile.
    std::uint64_t titleChanges() const { return titleChanges_; }
    std::uint64_t edits() const { return edits_; }

private:
    std::uint64_t titleChanges_ = 0;
    std::uint64_t edits_ = 0;
};

}  // namespace Orvane::Toppleyard
