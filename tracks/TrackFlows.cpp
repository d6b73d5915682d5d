#include "tracks/TrackFlows.h"

#include <memory>

#include "board/DominoPlacer.h"
#include "board/DominoSession.h"
#include "colour/ColorPal.h"
#include "model/LayoutText.h"
#include "model/TrackLink.h"
#include "platform/HostShare.h"
#include "platform/Render.h"
#include "platform/pdf/PageWriter.h"
#include "stage/SceneController.h"
#include "stage/UIController.h"
#include "tools/ToolManager.h"
#include "tracks/SaveLoad.h"
#include "tracks/TrackNames.h"
#include "tracks/TrackPlan.h"

namespace Orvane::Toppleyard {

namespace {
constexpr const char* kSaveFirstMessage = "Would you like to save the current scene first?";
constexpr const char* kSaveFirstTitle = "Unsaved Changes";

constexpr const char* kPlanTitle = "Export plan";
constexpr const char* kShareTitle = "Share Track";
constexpr const char* kQuestionTemplate = "UINotification_2Button";
// The name a track without a title is shared under.
constexpr const char* kUntitledShareName = "Toppleyard track";
// The media types of what is shared: a track file holds JSON.
constexpr const char* kTrackFileType = "application/json";
constexpr const char* kPlanFileType = "application/pdf";

// Kilobytes as a player reads them, rounded up: "6.1 KB".
std::string Kilobytes(std::size_t bytes) {
    const std::size_t tenths = (bytes * 10 + 1023) / 1024;
    return fmt::format("{}.{} KB", tenths / 10, tenths % 10);
}

bool HasUnsavedChanges(const SceneController& hub) {
    return hub.session && hub.session->GetUnsavedChanges();
}

// The palette index nearest to a colour the board shows.
int32_t NearestColor(const std::vector<Rgba>& palette, Rgba c) {
    // -1 means nothing chosen yet: the first colour is then taken at any distance, and an empty
    // palette returns -1, which the plan draws in its unknown grey.
    int32_t best = -1;
    float bestDistance = 0;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const Rgba p = palette[i];
        // Squared distance is enough to compare by; alpha is left out. The strict comparison below
        // gives a tie to the lower index.
        const float d =
            (p.r - c.r) * (p.r - c.r) + (p.g - c.g) * (p.g - c.g) + (p.b - c.b) * (p.b - c.b);
        if (best < 0 || d < bestDistance) {
            best = static_cast<int32_t>(i);
            bestDistance = d;
        }
    }
    return best;
}
}  // namespace

void TrackFlows::SaveTrack() {
    SceneController& hub = board_.hub();
    if (hub.tool) hub.tool->SetMode(ToolMode::NONE);
    if (!hub.saveLoad) return;
    // The text is made before the storage is called, so a layout that cannot be written stops here
    // with a message.
    auto text = WriteLayoutText(board_.currentLayout);
    if (!text) {
        ShowTrackProblem(board_.world(), "Cannot Save Track",
                         "The track cannot be written (" + text.error() +
                             "), so nothing was saved. Your board is unchanged.");
        return;
    }
    hub.saveLoad->SaveTrack(text.value());
}

void TrackFlows::LoadTrack() {
    AskToSaveFirst([this]() { LoadTrackConfirm(); });
}

void TrackFlows::AskToSaveFirst(std::function<void()> then) {
    SceneController& hub = board_.hub();
    // Without a UI controller the question cannot be asked, so the action goes ahead as if nothing
    // were unsaved.
    if (!HasUnsavedChanges(hub) || !hub.uiController) {
        then();
        return;
    }
    // "Yes" does not go on to the action: the player saves, then chooses open or new again.
    hub.uiController->ShowNotificationYesNo([this]() { SaveTrack(); }, std::move(then),
                                            kSaveFirstMessage, kSaveFirstTitle);
}

void TrackFlows::LoadTrackConfirm() {
    SceneController& hub = board_.hub();
    if (hub.tool) hub.tool->SetMode(ToolMode::NONE);
    if (hub.saveLoad)
        hub.saveLoad->LoadTrack(
            [this](DominoLayout layout) { LoadTrackCallback(std::move(layout)); });
}

void TrackFlows::LoadTrackCallback(DominoLayout layout) {
    // The track storage hands on only layouts it has read and checked; the
    // board keeps at least one record whatever it is given.
    if (layout.layout.empty()) {
        // Checked before anything is cleared, so the board on screen survives an empty layout.
        board_.world().log().Error("An opened track without a domino was not shown");
        return;
    }
    board_.ClearObjects();
    board_.ClearLayout();
    // The new layout has to be in place before the spawn pass starts from record 0.
    board_.currentLayout = std::move(layout);
    board_.spawner_.StartSpawnPass(0, true, false);
    // Cleared last, so a change flagged by the steps above does not outlive the opening.
    if (DominoSession* session = board_.hub().session) session->SetUnsavedChanges(false);
}

void TrackFlows::LoadTrackCallback(const std::string& data) {
    auto read = ReadLayoutText(data);
    if (!read) {
        board_.world().log().Error("An opened track could not be read: " + read.error().message);
        return;
    }
    LoadTrackCallback(std::move(read).value());
}

void TrackFlows::NewTrack() {
    AskToSaveFirst([this]() { NewTrackConfirm(); });
}

void TrackFlows::NewTrackConfirm() {
    SceneController& hub = board_.hub();
    // The title goes first and the autosave follows the fresh board, so a restart at any
    // moment never shows the old track's name over another board.
    if (hub.session) hub.session->SetTitle("");
    board_.ClearBoard();
    if (hub.saveLoad) {
        // SaveTemp tells the player of a failed write.
        if (auto text = WriteLayoutText(board_.currentLayout); text) {
            static_cast<void>(hub.saveLoad->SaveTemp(text.value()));
        }
    }
    if (hub.tool) hub.tool->UpdateMode();
    if (hub.session) hub.session->SetUnsavedChanges(false);
}

void TrackFlows::ExportPlan() {
    ty::World& world = board_.world();
    SceneController& hub = board_.hub();
    ty::HostShare& host = ty::TheHostShare();
    if (host.CanShare()) {
        // The page keeps no plans in its storage: the plan goes straight to the player,
        // within the tap (share sheets open only then).
        if (board_.currentLayout.layout.empty()) {
            ShowTrackProblem(world, kPlanTitle, "There is no track to make a plan of.");
            return;
        }
        const std::string title = hub.session ? hub.session->GetTitle() : std::string();
        const bool named = IsValidTrackName(title);
        const PlanTrack plan = PlanOfBoard(named ? title : "Unsaved track");
        const PlanOptions options;
        const PlanLayout layout = LayOutPlan(plan, options);
        if (layout.tooLarge) {
            ShowTrackProblem(world, kPlanTitle, "The track is too large for a printed plan.");
            return;
        }
        auto bytes = ty::pdf::RenderPdf(DrawPlan(plan, layout, options));
        if (!bytes) {
            ShowTrackProblem(world, kPlanTitle, "The plan could not be written: " + bytes.error());
            return;
        }
        host.ShareFile({(named ? title : std::string(kUntitledShareName)) + ".pdf", kPlanFileType,
                        std::move(bytes).value()});
        return;
    }
    if (!ty::pdf::CanWritePages()) {
        ShowTrackNotice(world, kPlanTitle,
                        "Plans are exported from the desktop version of Toppleyard: open this "
                        "track there and choose Export plan.");
        return;
    }
    const std::vector<Domino>& records = board_.currentLayout.layout;
    if (!hub.saveLoad || records.empty()) {
        ShowTrackProblem(world, kPlanTitle, "There is no track to make a plan of.");
        return;
    }
    const std::string title = hub.session ? hub.session->GetTitle() : std::string();
    const bool named = IsValidTrackName(title);
    const std::string fileName = (named ? title : hub.saveLoad->tempFile) + ".pdf";

    const std::string& folder = hub.saveLoad->path;
    auto written = WritePlan(PlanOfBoard(named ? title : "Unsaved track"), PlanOptions{},
                             folder + "/" + fileName);
    if (!written) {
        ShowTrackProblem(world, kPlanTitle, "The plan could not be written: " + written.error());
        return;
    }
    std::string message =
        fmt::format("{} is in {}: {} to print at 100 % and lay out as the cover's map shows.",
                    fileName, folder, PagesInWords(written.value()));
    if (!named) message += " The track has no name yet: save it to give its plan its name.";
    ShowTrackNotice(world, kPlanTitle, message);
}

std::string TrackFlows::ShareName() const {
    const SceneController& hub = board_.hub();
    const std::string title = hub.session ? hub.session->GetTitle() : std::string();
    return IsValidTrackName(title) ? title : std::string(kUntitledShareName);
}

void TrackFlows::ShareTrack() {
    ty::World& world = board_.world();
    SceneController& hub = board_.hub();
    if (board_.currentLayout.layout.empty()) {
        ShowTrackProblem(world, kShareTitle, "There is no track to share.");
        return;
    }
    auto text = WriteLayoutText(board_.currentLayout);
    if (!text) {
        ShowTrackProblem(
            world, kShareTitle,
            "The track cannot be written (" + text.error() + "), so nothing was shared.");
        return;
    }
    const std::string name = ShareName();
    ty::HostShare& host = ty::TheHostShare();
    if (!host.CanShare()) {
        const std::string saved = hub.session ? hub.session->GetTitle() : std::string();
        const std::string where = hub.saveLoad ? hub.saveLoad->path : world.dataFolder;
        ShowTrackNotice(world, kShareTitle,
                        IsValidTrackName(saved)
                            ? "\"" + saved + ".scene\" in " + where +
                                  " is this track: send that file. A track file dropped on this "
                                  "window opens in the game."
                            : "Save the track to give it a file of its own in " + where +
                                  ", then send that file. A track file dropped on this window "
                                  "opens in the game.");
        return;
    }
    auto* root = world.FindObjectOfType<ty::ui::UiRoot>();
    if (!root) return;
    const std::string title = hub.session ? hub.session->GetTitle() : std::string();
    const std::string linkName = IsValidTrackName(title) ? title : std::string();
    const std::string link = host.PageAddress() + "#" + TrackLinkFragment(text.value(), linkName);
    auto shareFile = [this, name, data = text.value()]() { ShareFile(name, data); };
    if (link.size() > kMaxTrackLinkBytes) {
        root->ShowNotification(
            kQuestionTemplate, "Too Large for a Link",
            "A link to \"" + name + "\" would be " + Kilobytes(link.size()) +
                " long, and a link holds at most " + Kilobytes(kMaxTrackLinkBytes) +
                ". Share the track as a file instead: Open from file opens it in the game.",
            {{"Cancel", "Cancel", {}}, {"File", "File", shareFile, /*primary=*/true}});
        return;
    }
    root->ShowNotification(
        kQuestionTemplate, kShareTitle,
        "Send \"" + name +
            "\" as a link that opens the game with this track, or as a file to open with Open "
            "from file.",
        {{"Cancel", "Cancel", {}},
         {"File", "File", shareFile},
         {"Link", "Link", [link, name]() { ty::TheHostShare().ShareLink(link, name); },
          /*primary=*/true}});
}

void TrackFlows::ShareFile(const std::string& name, const std::string& text) {
    ty::TheHostShare().ShareFile({name + std::string(kTrackExtension), kTrackFileType, text});
}

void TrackFlows::TellShared(const std::string& what, const std::string& outcome,
                            const std::string& detail) {
    ty::World& world = board_.world();
    const bool link = what == "link";
    const char* title = link ? kShareTitle : what == "plan" ? kPlanTitle : kShareTitle;
    if (outcome == "downloaded") {
        ShowTrackNotice(world, title,
                        "\"" + detail + "\" is in your downloads." +
                            (link || what == "plan"
                                 ? ""
                                 : " Open from file opens it in the game, here or on another "
                                   "phone."));
    } else if (outcome == "copied") {
        ShowTrackNotice(world, title,
                        "The link is copied: paste it into a message. It opens the game with "
                        "this track.");
    } else if (outcome == "failed") {
        ShowTrackProblem(world, title, "Nothing was shared: " + detail + ".");
    } else {
        // Shared through the share sheet, or cancelled there: the sheet said so.
        world.log().Info(what + " " + outcome + (detail.empty() ? "" : ": " + detail));
    }
}

void TrackFlows::OpenFromFile() {
    AskToSaveFirst([this]() {
        SceneController& hub = board_.hub();
        if (hub.tool) hub.tool->SetMode(ToolMode::NONE);
        ty::HostShare& host = ty::TheHostShare();
        if (!host.CanShare()) {
            ShowTrackNotice(board_.world(), "Open from File",
                            "Drop a track file (.scene) on this window to open it.");
            return;
        }
        host.PickFile();
    });
}

void TrackFlows::OpenPickedFile(const std::string& fileName, std::string bytes,
                                std::uintmax_t fileSize) {
    SceneController& hub = board_.hub();
    if (!hub.saveLoad) return;
    if (hub.tool) hub.tool->SetMode(ToolMode::NONE);
    hub.saveLoad->ImportTrackFile(
        fileName, std::move(bytes), fileSize,
        [this](DominoLayout layout) { LoadTrackCallback(std::move(layout)); });
}

void TrackFlows::OpenDroppedFile(const std::string& path) {
    AskToSaveFirst([this, path]() {
        SceneController& hub = board_.hub();
        if (!hub.saveLoad) return;
        if (hub.tool) hub.tool->SetMode(ToolMode::NONE);
        hub.saveLoad->ImportTrackPath(
            path, [this](DominoLayout layout) { LoadTrackCallback(std::move(layout)); });
    });
}

void TrackFlows::OpenTrackLink(const std::string& fragment) {
    auto read = ReadTrackLinkFragment(fragment);
    if (!read) {
        ShowTrackProblem(board_.world(), "Cannot Open Link",
                         "The link does not hold a track that can be opened: " + read.error() +
                             ". Your board is unchanged.");
        return;
    }
    if (read.value().layout.layout.empty()) {
        ShowTrackProblem(board_.world(), "Cannot Open Link",
                         "The link's track holds no domino. Your board is unchanged.");
        return;
    }
    SceneController& hub = board_.hub();
    auto content = std::make_shared<TrackLinkContent>(std::move(read).value());
    auto open = [this, content]() { OpenLinkedTrack(content->name, std::move(content->layout)); };
    if (!HasUnsavedChanges(hub) || !hub.uiController) {
        open();
        return;
    }
    // "Yes" saves first and opens the link's track once saved; a save cancelled asks again.
    auto saveThenOpen = [this, fragment, open]() {
        SceneController& h = board_.hub();
        if (h.tool) h.tool->SetMode(ToolMode::NONE);
        auto text = WriteLayoutText(board_.currentLayout);
        if (!h.saveLoad || !text) return;
        h.saveLoad->SaveTrack(text.value(), [this, fragment, open](bool saved) {
            if (saved) {
                open();
            } else {
                OpenTrackLink(fragment);
            }
        });
    };
    hub.uiController->ShowNotificationYesNo(saveThenOpen, open, kSaveFirstMessage, kSaveFirstTitle);
}

void TrackFlows::OpenLinkedTrack(const std::string& name, DominoLayout layout) {
    SceneController& hub = board_.hub();
    if (hub.tool) hub.tool->SetMode(ToolMode::NONE);
    const std::string title = IsValidTrackName(name) ? name : std::string();
    if (!hub.saveLoad) {
        LoadTrackCallback(std::move(layout));
    } else {
        hub.saveLoad->OpenCheckedTrack(title, std::move(layout), [this](DominoLayout opened) {
            LoadTrackCallback(std::move(opened));
        });
    }
    // Not in a file of the data folder yet: the next open or new asks to save it.
    if (hub.session) hub.session->SetUnsavedChanges(true);
}

PlanTrack TrackFlows::PlanOfBoard(const std::string& name) const {
    PlanTrack track;
    track.name = name;
    track.dominoes = board_.currentLayout.layout;
    const ColorPal* pal = board_.hub().colorPal;
    // Without a palette the colour list stays empty and every domino is drawn in the unknown grey.
    if (!pal) return track;
    track.palette = PlanPalette(pal->colors, pal->colorNames);
    track.colors = ResolveColors(board_.currentLayout, static_cast<int32_t>(pal->colors.size()));
    const auto& objects = board_.dominoObjects;
    // Object i is taken to show record i. Both bounds matter: records without an object yet keep
    // the colour resolved above.
    for (std::size_t i = 0; i < objects.size() && i < track.colors.size(); ++i) {
        if (auto* r = objects[i]->GetComponentInChildren<ty::MeshRenderer>()) {
            track.colors[i] = NearestColor(pal->colors, r->material.color);
        }
    }
    return track;
}

}  // namespace Orvane::Toppleyard
