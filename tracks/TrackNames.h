#pragma once
// What a track name may hold, and the one-button message the track flows
// show when something goes wrong.

#include <string>
#include <string_view>

namespace ty {
class World;
}

namespace Orvane::Toppleyard {

inline constexpr std::string_view kTrackExtension = ".scene";
// The longest name, in bytes of UTF-8: with ".scene" after it, the longest file
// name (255 bytes) the file systems the game runs on take.
inline constexpr std::size_t kMaxTrackNameBytes = 255 - kTrackExtension.size();

// True for a character (a code point) a track name may not hold: NUL, '/',
// '\\', ':' and '.' (so a name can neither leave the data folder nor carry
// an extension).
bool IsForbiddenNameChar(char32_t c);
// A name that can be saved: not empty, at most kMaxTrackNameBytes, valid UTF-8,
// no forbidden character.
bool IsValidTrackName(std::string_view name);
// The file name of a track that can be listed and opened: a valid name
// followed by ".scene".
bool IsValidTrackFileName(std::string_view fileName);

// The template of the one-button message.
inline constexpr const char* kOneButtonTemplate = "UINotification_1Button";
// Shows a message with one "OK" button that stays until pressed, and logs it
// as an error.
void ShowTrackProblem(ty::World& world, const std::string& title, const std::string& message);
// The same message box for news that is no problem; logged as information.
void ShowTrackNotice(ty::World& world, const std::string& title, const std::string& message);
// The message of a copy to the host's lasting storage that failed (`reason`, in words),
// of the autosave or of the preferences: one copy holds both, so both show this one box,
// which is not stacked while it is up.
void ShowStoreFailed(ty::World& world, const std::string& reason);

}  // namespace Orvane::Toppleyard
