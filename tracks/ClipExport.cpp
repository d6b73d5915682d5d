#include "tracks/ClipExport.h"

#include <cstdio>
#include <vector>

#include "board/DominoPlacer.h"
#include "board/DominoSession.h"
#include "model/LayoutText.h"
#include "platform/Files.h"
#include "platform/World.h"
#include "platform/ui/Ui.h"
#include "stage/SceneController.h"
#include "tracks/SaveLoad.h"
#include "tracks/TrackNames.h"

namespace Orvane::Toppleyard {

namespace {
constexpr const char* kClipTitle = "Export clip";
constexpr const char* kMakingTitle = "Making a clip";
constexpr const char* kSavedTitle = "Clip saved";
// How the replay command starts its messages of failure.
constexpr std::string_view kCommandPrefix = "toppleyard replay: ";
constexpr std::string_view kToppled = "toppled ";
}  // namespace

void ClipExport::Export() {
    ty::World& w = world();
    if (!ty::ChildProcess::Supported()) {
        ShowTrackNotice(w, kClipTitle,
                        "Clips are made in the desktop version of Toppleyard for now: open this "
                        "track there and choose Export clip. Instant replay plays the fall "
                        "again here.");
        return;
    }
    if (child_.running()) {
        ShowTrackNotice(w, kClipTitle,
                        clipName_ + " is still being made: the game says when it is saved.");
        return;
    }
    SceneController* hub = w.FindObjectOfType<SceneController>(true);
    if (!hub || !hub->placer || !hub->saveLoad || hub->placer->currentLayout.layout.empty()) {
        ShowTrackProblem(w, kClipTitle, "There is no track to make a clip of.");
        return;
    }
    const std::string title = hub->session ? hub->session->GetTitle() : std::string();
    const bool named = IsValidTrackName(title);
    const bool unsaved = !named || (hub->session && hub->session->GetUnsavedChanges());
    const std::string& folder = hub->saveLoad->path;
    const std::string name = named ? title : hub->saveLoad->tempFile;
    std::string track = folder + "/" + name + ".scene";
    if (unsaved || !ty::FileExists(track)) {
        auto text = WriteLayoutText(hub->placer->currentLayout);
        if (!text) {
            ShowTrackProblem(w, kClipTitle, "The track cannot be written (" + text.error() + ").");
            return;
        }
        // A temporary of ours: a sweep of the folder removes it if the game is killed.
        track = ty::TempFileBeside(folder + "/" + name + ".scene");
        if (auto written = ty::WriteFileAtomic(track, text.value()); !written) {
            ShowTrackProblem(w, kClipTitle,
                             "The track could not be written for the clip: " + written.error());
            return;
        }
        trackCopy_ = track;
    }
    clipName_ = name + ".mp4";
    clipFolder_ = folder;
    const std::vector<std::string> args = {
        "toppleyard", "replay", track,   "--out", folder + "/" + clipName_,
        "--size",     size,     "--fps", fps,     "--progress-lines"};
    if (auto started = child_.Start(program, args); !started) {
        RemoveTrackCopy();
        ShowTrackProblem(w, kClipTitle, "The clip could not be started: " + started.error());
        return;
    }
    w.log().Info("Export clip: making " + clipFolder_ + "/" + clipName_);
    pending_.clear();
    lastError_.clear();
    progress_.clear();
    noticeShown_ = true;
    auto* root = w.FindObjectOfType<ty::ui::UiRoot>();
    ty::ui::Notification* n =
        root ? root->ShowNotification(kOneButtonTemplate, kMakingTitle, "", {{"OK", "OK", {}}})
             : nullptr;
    notice_ = n ? n->object().handle() : ty::ObjectHandle{};
    ShowProgress();
}

void ClipExport::ShowProgress() {
    if (!noticeShown_) return;
    ty::Object* o = world().Resolve(notice_);
    auto* n = o ? o->GetComponent<ty::ui::Notification>() : nullptr;
    if (!n) return;
    n->message = "Making " + clipName_ + " in the background" +
                 (progress_.empty() ? std::string(".") : ": " + progress_ + ".") +
                 " The game says when it is saved.";
}

void ClipExport::Update() {
    if (!child_.running()) return;
    if (TakeLines(child_.Poll())) ShowProgress();
    if (!child_.running()) Finish();
}

bool ClipExport::TakeLines(const std::string& text) {
    pending_ += text;
    bool moved = false;
    for (std::size_t end = pending_.find_first_of("\r\n"); end != std::string::npos;
         end = pending_.find_first_of("\r\n")) {
        const std::string line = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        if (line.rfind(kToppled, 0) == 0) {
            progress_ = line.substr(kToppled.size()) + " dominoes toppled";
            moved = true;
        } else if (line.rfind(kCommandPrefix, 0) == 0) {
            lastError_ = line.substr(kCommandPrefix.size());
        }
    }
    return moved;
}

void ClipExport::Finish() {
    // What the command wrote after the last look, and a last line without its end.
    static_cast<void>(TakeLines(child_.Poll() + "\n"));
    pending_.clear();
    RemoveTrackCopy();
    ty::World& w = world();
    if (ty::Object* o = w.Resolve(notice_); o && o->GetComponent<ty::ui::Notification>()) {
        w.Destroy(o);
    }
    noticeShown_ = false;
    if (child_.exitStatus() == 0) {
        ShowTrackNotice(w, kSavedTitle, clipName_ + " is in " + clipFolder_ + ".");
        return;
    }
    ShowTrackProblem(w, kClipTitle,
                     "The clip could not be made: " +
                         (lastError_.empty() ? "the recorder stopped (status " +
                                                   std::to_string(child_.exitStatus()) + ")."
                                             : lastError_));
}

void ClipExport::RemoveTrackCopy() {
    if (trackCopy_.empty()) return;
    std::remove(trackCopy_.c_str());
    trackCopy_.clear();
}

void ClipExport::OnDestroy() {
    child_.Terminate();
    RemoveTrackCopy();
}

}  // namespace Orvane::Toppleyard
