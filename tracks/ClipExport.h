#pragma once
// Export clip: the clip of the board's fall, NAME.mp4 in the data folder beside NAME.scene,
// made by this program's own `replay` command run as a separate process (the recorder opens
// its own offscreen window, and a process drives one video driver). The track as saved is
// handed over as it is; a board with unsaved changes, or never saved, is written to a
// temporary track file first (a track never saved takes the autosave's name for its clip).
// While the clip is made the game goes on: a notification shows how far the fall has come,
// and when the command ends another says where the clip is, or why there is none. A second
// press meanwhile says that a clip is under way. The component going away (the game
// quitting) ends the command, which removes its own temporaries.
//
// Where no program can be run (the browser), the press says that clips are made on the
// desktop.

#include <string>

#include "platform/ChildProcess.h"
#include "platform/Component.h"
#include "platform/Object.h"

namespace Orvane::Toppleyard {

class ClipExport : public ty::Component {
public:
    // The program whose `replay` command makes the clip; this one by default.
    std::string program = "/proc/self/exe";
    // The clip's size and frame rate, as the command takes them.
    std::string size = "1080x1920";
    std::string fps = "60";

    // The press on Export clip.
    void Export();
    bool busy() const { return child_.running(); }
    // The command's process id while it runs, or -1.
    int commandPid() const { return child_.pid(); }

    void Update() override;
    void OnDestroy() override;

private:
    void Finish();
    // Reads the command's whole lines from `text` and what came before it: the progress
    // and the last message of failure. Whether the progress moved.
    bool TakeLines(const std::string& text);
    void ShowProgress();
    void RemoveTrackCopy();

    ty::ChildProcess child_;
    std::string pending_;      // output not yet a whole line
    std::string lastError_;    // the command's last message of failure
    std::string clipName_;     // NAME.mp4
    std::string clipFolder_;   // where it goes
    std::string trackCopy_;    // the temporary track file, if one was written
    std::string progress_;     // "N of M dominoes toppled"
    ty::ObjectHandle notice_;  // the progress notification
    bool noticeShown_ = false;
};

}  // namespace Orvane::Toppleyard
