#include "tracks/SaveLoad.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "board/DominoSession.h"
#include "model/LayoutText.h"
#include "platform/Assert.h"
#include "platform/Compat.h"
#include "platform/HostStorage.h"
#include "platform/Preferences.h"
#include "stage/SceneController.h"
#include "stage/UIController.h"
#include "tracks/TrackNames.h"
#include "tracks/UIOpenDialog.h"
#include "tracks/UISaveDialog.h"

namespace Orvane::Toppleyard {

namespace {
ty::Result<DominoLayout> CheckTrackText(std::string_view text);
}  // namespace

void SaveLoad::Awake() {
    controller = world().FindObjectOfType<SceneController>();
    TY_ASSERT(controller, "add a SceneController to the scene before SaveLoad wakes");
    path = world().dataFolder;
}

std::string SaveLoad::FullPath(const std::string& filename, bool addPath) const {
    // With path "data", the name "temp" becomes "data/temp". With addPath false the argument must
    // already be the full path.
    return addPath ? path + "/" + filename : filename;
}

ty::Result<ty::WriteTicket> SaveLoad::Save(const std::string& filename, const std::string& data,
                                           bool addPath) {
    auto r = ty::WriteFileAtomicTicketed(FullPath(filename, addPath), data);
    if (!r) world().log().Error(r.error());
    return r;
}

ty::Result<std::string> SaveLoad::Load(const std::string& filename, bool addPath) {
    // The limit is passed to the read itself, so an oversized file comes back as an error, not as
    // text.
    return ty::ReadTextFile(FullPath(filename, addPath), kMaxLayoutTextBytes);
}

void SaveLoad::Start() {
    RunSequence(TellWhatWasKeptAside());
}

ty::Result<void> SaveLoad::SaveTemp(const std::string& data) {
    // Without threads (a WebAssembly build without them) the write is made at once.
    return WriteTemp(data, autosaveWork != ty::WorkMode::Thread || !ty::kHasThreads);
}

ty::Result<void> SaveLoad::SaveTempAndWait(const std::string& data) {
    return WriteTemp(data, true);
}

ty::Result<void> SaveLoad::WriteTemp(const std::string& data, bool now) {
    if (path.empty()) return {};
    if (autosaveHeld_) {
        world().log().Error("Autosave not written: the damaged autosave stays in its place");
        return ty::Failure{"the damaged autosave stays in its place"};
    }
    const bool tooLarge = data.size() > kMaxLayoutTextBytes;
    ty::Result<void> written;
    const std::string file = FullPath(tempFile, true);
    if (!tooLarge && !now) {
        if (!autosaveWriter_ || autosaveWriter_->path() != file)
            autosaveWriter_ = std::make_unique<ty::BackgroundFileWriter>(file);
        autosaveWriter_->Write(data);
        return written;
    }
    // A write of the writer's still waiting gives way to this one, which comes after it.
    if (autosaveWriter_) {
        autosaveWriter_->Settle();
        TakeAutosaveOutcome();
    }
    if (tooLarge) {
        written = ty::Failure{"it is too large: " + LayoutSizeAgainstLimit(data.size())};
    } else if (auto ticket = ty::WriteFileAtomicTicketed(FullPath(tempFile, true), data)) {
        // A later write's copy holds this one too: only the last is watched.
        autosaveStoring_ = ticket.value();
        Update();
    } else {
        written = ty::Failure{ticket.error()};
    }
    if (!written) AutosaveFailed(written.error(), tooLarge);
    return written;
}

void SaveLoad::TakeAutosaveOutcome() {
    if (!autosaveWriter_) return;
    auto outcome = autosaveWriter_->TakeOutcome();
    if (!outcome) return;
    if (outcome->result) {
        autosaveStoring_ = ty::TheHostStorage().Written(autosaveWriter_->path());
    } else {
        AutosaveFailed(outcome->result.error(), false);
    }
}

void SaveLoad::FinishAutosave() {
    if (!autosaveWriter_) return;
    autosaveWriter_->Finish();
    TakeAutosaveOutcome();
}

void SaveLoad::OnDestroy() {
    if (!autosaveWriter_) return;
    autosaveWriter_->Finish();
    if (auto outcome = autosaveWriter_->TakeOutcome(); outcome && !outcome->result)
        world().log().Error("Autosave failed: " + outcome->result.error());
    autosaveWriter_.reset();
}

void SaveLoad::Update() {
    TakeAutosaveOutcome();
    if (!autosaveStoring_) return;
    const ty::StoreStatus stored = ty::TheHostStorage().Status(*autosaveStoring_);
    switch (stored.state) {
        case ty::StoreState::Pending:
            return;
        case ty::StoreState::Stored:
            autosaveFailing_ = false;
            break;
        case ty::StoreState::Failed:
            if (autosaveFailing_) {
                world().log().Error("Autosave failed: " + stored.reason);
            } else {
                autosaveFailing_ = true;
                ShowStoreFailed(world(), stored.reason);
            }
            break;
        case ty::StoreState::Unavailable:
            // The player was told at start that nothing is kept.
            world().log().Error("Autosave failed: " + stored.reason);
            break;
    }
    autosaveStoring_.reset();
}

void SaveLoad::AutosaveFailed(const std::string& why, bool tooLarge) {
    if (autosaveFailing_) {
        world().log().Error("Autosave failed: " + why);
        return;
    }
    autosaveFailing_ = true;
    ShowTrackProblem(world(), "Autosave Failed",
                     "Your track could not be kept for the next start (" + why + "). " +
                         (tooLarge ? "Remove some dominoes so that it can be kept."
                                   : "Save it under a name to keep it."));
}

ty::Result<std::string> SaveLoad::LoadTemp() {
    if (path.empty()) return ty::Failure{"there is no data folder"};
    return Load(tempFile, true);
}

void SaveLoad::KeepAutosaveAside(const std::string& why) {
    if (autosaveWriter_) autosaveWriter_->Finish();
    auto moved = ty::KeepAside(FullPath(tempFile, true));
    if (moved) {
        world().log().Error("The autosave " + why + "; kept as " + moved.value() +
                            ", starting with a single domino");
        autosaveKeptAside_ = "The board you left could not be restored: its autosave " + why +
                             ". The file is kept as \"" + moved.value() + "\" in " +
                             world().dataFolderInWords + ". You start with a single domino.";
        return;
    }
    autosaveHeld_ = true;
    world().log().Error("The autosave " + why + " and stays in its place (" + moved.error() + ")");
    autosaveKeptAside_ = "The board you left could not be restored: its autosave " + why +
                         ", and it could not be moved aside (" + moved.error() +
                         "). It stays as \"" + tempFile + "\" in " + world().dataFolderInWords +
                         " and is not written over while the game runs: save your board "
                         "under a name to keep it.";
}

ty::Sequence SaveLoad::TellWhatWasKeptAside() {
    // The board restores the autosave before its first frame: wait for every start.
    co_await ty::NextFrame{};
    std::string settings;
    if (const ty::Preferences* prefs = world().preferences; prefs && prefs->keptAside()) {
        const auto& kept = *prefs->keptAside();
        settings = "Your settings could not be read: " + kept.reason + ". ";
        settings += kept.keptAs.empty()
                        ? "The file could not be moved aside (" + kept.moveError +
                              ") and is not written over while the game runs; the settings "
                              "are back to their defaults until then."
                        : "The file is kept as \"" + kept.keptAs + "\" in " +
                              world().dataFolderInWords +
                              ". The settings are back to their defaults.";
    }
    if (autosaveKeptAside_.empty() && settings.empty()) co_return;
    const char* title = settings.empty()             ? "Autosave Damaged"
                        : autosaveKeptAside_.empty() ? "Settings Damaged"
                                                     : "Damaged Files Kept";
    std::string message = autosaveKeptAside_;
    if (!settings.empty()) message += (message.empty() ? "" : " ") + settings;
    ShowTrackProblem(world(), title, message);
}

bool SaveLoad::TempExists() const {
    // Existence says nothing about content, so LoadTemp can still fail after this returns true.
    return !path.empty() && ty::FileExists(FullPath(tempFile, true));
}

std::vector<std::string> SaveLoad::GetSceneList() {
    lastListError_.clear();
    if (path.empty()) return {};
    auto listed = ty::ListFiles(path, kTrackExtension);
    if (!listed) {
        lastListError_ = listed.error();
        world().log().Error(listed.error());
        return {};
    }
    // Only what can be opened: a name the save dialog could have written.
    std::vector<std::string> names = std::move(listed).value();
    std::erase_if(names, [](const std::string& n) { return !IsValidTrackFileName(n); });
    std::vector<std::pair<std::int64_t, std::string>> dated;
    dated.reserve(names.size());
    for (std::string& n : names) {
        auto modified = ty::FileModifiedSeconds(FullPath(n, true));
        dated.emplace_back(modified ? modified.value() : 0, std::move(n));
    }
    std::sort(dated.begin(), dated.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    names.clear();
    for (auto& [when, n] : dated) names.push_back(std::move(n));
    return names;
}

std::string SaveLoad::PictureFileOf(const std::string& trackFile) {
    const std::string base = trackFile.ends_with(kTrackExtension)
                                 ? trackFile.substr(0, trackFile.size() - kTrackExtension.size())
                                 : trackFile;
    return base + ".png";
}

std::vector<SaveLoad::TrackEntry> SaveLoad::GetTrackEntries() {
    std::vector<TrackEntry> entries;
    for (std::string& file : GetSceneList()) {
        TrackEntry e;
        const std::string full = FullPath(file, true);
        if (auto modified = ty::FileModifiedSeconds(full)) e.modified = modified.value();
        auto read = Load(file, true);
        if (!read) {
            e.problem = "could not be read (" + read.error() + ").";
        } else if (auto layout = CheckTrackText(read.value()); !layout) {
            e.problem = layout.error();
        } else {
            e.dominoes = static_cast<int>(layout.value().layout.size());
        }
        e.hasPicture = HasPicture(file);
        e.file = std::move(file);
        entries.push_back(std::move(e));
    }
    return entries;
}

std::string SaveLoad::PicturePath(const std::string& trackFile) const {
    return FullPath(PictureFileOf(trackFile), true);
}

bool SaveLoad::HasPicture(const std::string& trackFile) const {
    return !path.empty() && ty::FileExists(PicturePath(trackFile));
}

bool SaveLoad::MakeMissingPicture(const std::string& trackFile) {
    if (!pictureMaker || path.empty() || !IsValidTrackFileName(trackFile)) return false;
    if (HasPicture(trackFile)) return false;
    auto read = Load(trackFile, true);
    if (!read) return false;
    auto layout = CheckTrackText(read.value());
    if (!layout) return false;
    if (auto made = pictureMaker(layout.value(), PicturePath(trackFile)); !made) {
        world().log().Error("the picture of " + trackFile + " was not made: " + made.error());
        return false;
    }
    return true;
}

ty::Result<void> SaveLoad::RenameTrack(const std::string& from, const std::string& to) {
    if (path.empty()) return ty::Failure{std::string("There is no data folder.")};
    if (!IsValidTrackName(from)) return ty::Failure{"\"" + from + "\" is not a track."};
    if (!IsValidTrackName(to)) return ty::Failure{"\"" + to + "\" is not a valid track name."};
    if (to == from) return {};
    const std::string fromFile = from + std::string(kTrackExtension);
    const std::string toFile = to + std::string(kTrackExtension);
    if (ty::FileExists(FullPath(toFile, true))) {
        return ty::Failure{"A track named \"" + to + "\" exists already. Choose another name."};
    }
    auto moved = ty::RenameFileTicketed(FullPath(fromFile, true), FullPath(toFile, true));
    if (!moved) {
        world().log().Error(moved.error());
        return ty::Failure{"The track \"" + from + "\" could not be renamed (" + moved.error() +
                           ")."};
    }
    // The picture follows; one that cannot is made again when next listed.
    const std::string picture = FullPath(PictureFileOf(fromFile), true);
    if (ty::FileExists(picture)) {
        const std::string target = FullPath(PictureFileOf(toFile), true);
        static_cast<void>(ty::RemoveFileTicketed(target));
        if (auto p = ty::RenameFileTicketed(picture, target); !p) {
            world().log().Error(p.error());
            static_cast<void>(ty::RemoveFileTicketed(picture));
        }
    }
    DominoSession* session = controller ? controller->session : nullptr;
    if (session && session->GetTitle() == from) session->SetTitle(to);
    return {};
}

ty::Result<void> SaveLoad::DeleteTrack(const std::string& name) {
    if (path.empty()) return ty::Failure{std::string("There is no data folder.")};
    // Only a track's own name: nothing else in the folder can be reached this way.
    if (!IsValidTrackName(name)) return ty::Failure{"\"" + name + "\" is not a track."};
    const std::string file = name + std::string(kTrackExtension);
    auto removed = ty::RemoveFileTicketed(FullPath(file, true));
    if (!removed) {
        world().log().Error(removed.error());
        return ty::Failure{"The track \"" + name + "\" could not be deleted (" + removed.error() +
                           ")."};
    }
    if (auto p = ty::RemoveFileTicketed(FullPath(PictureFileOf(file), true)); !p) {
        world().log().Error(p.error());
    }
    return {};
}

// Prefers the hub's interface controller and otherwise searches the scene. The result can be null,
// in which case DialogSequence creates its copy without a parent at the zero position.
ty::Object* SaveLoad::InterfaceRoot() const {
    if (controller->uiController) return &controller->uiController->object();
    auto* root = world().FindObjectOfType<ty::ui::UiRoot>();
    return root ? &root->object() : nullptr;
}

namespace {
// What a dialog reports when the user goes through with it: the save dialog
// the name typed, the open dialog the file chosen.
std::string Outcome(const UISaveDialog& dialog) {
    return dialog.GetInputText();
}
std::string Outcome(const UIOpenDialog& dialog) {
    return dialog.result;
}
}  // namespace

template <typename Dialog>
ty::Sequence SaveLoad::DialogSequence(const ty::Prefab& dialogTemplate,
                                      std::function<void(Dialog&)> prepare,
                                      bool (SaveLoad::*onChosen)(const std::string& outcome),
                                      std::function<void(bool)> closed) {
    ty::Object* root = InterfaceRoot();
    ty::Object* copy = world().Instantiate(
        dialogTemplate, root, root ? root->position() : ty::Vec3{}, ty::Quat::Identity());
    const ty::ObjectHandle handle = copy->handle();
    auto* dialog = copy->GetComponent<Dialog>();
    if (!dialog) {
        world().Destroy(copy);
        co_return;
    }
    if (prepare) prepare(*dialog);
    while (true) {
        ty::Object* o = world().Resolve(handle);
        if (!o || o->destroyed()) co_return;  // removed by someone else: nothing to do
        if (dialog->done) break;
        co_await ty::NextFrame{};
    }
    const bool chosen = !dialog->cancel;
    const std::string outcome = Outcome(*dialog);
    world().Destroy(copy);
    const bool done = chosen && (this->*onChosen)(outcome);
    if (closed) closed(done);
}

// ---- saving ----

void SaveLoad::SaveTrack(const std::string& data, std::function<void(bool saved)> closed) {
    dataToSave = data;
    if (!fileSaveDialog) {
        world().log().Error("No save dialog template");
        if (closed) closed(false);
        return;
    }
    RunSequence(DialogSequence<UISaveDialog>(
        *fileSaveDialog,
        [this](UISaveDialog& dialog) {
            dialog.SetInputText(controller->session ? controller->session->GetTitle()
                                                    : std::string());
        },
        &SaveLoad::WriteChosenTrack, std::move(closed)));
}

bool SaveLoad::WriteChosenTrack(const std::string& name) {
    // The name is checked again here, whatever path it came by: only a plain
    // file name directly in the data folder is ever written.
    if (!IsValidTrackName(name)) {
        ShowTrackProblem(world(), "Cannot Save Track",
                         "\"" + name + "\" is not a valid track name, so nothing was saved.");
        return false;
    }
    if (path.empty()) {
        ShowTrackProblem(world(), "Cannot Save Track",
                         "There is no data folder to save \"" + name + "\" in.");
        return false;
    }
    if (dataToSave.size() > kMaxLayoutTextBytes) {
        ShowTrackProblem(world(), "Cannot Save Track",
                         "The track \"" + name + "\" is too large to be saved (" +
                             LayoutSizeAgainstLimit(dataToSave.size()) +
                             "). Remove some dominoes and save again.");
        return false;
    }
    const std::string target = FullPath(name + std::string(kTrackExtension), true);
    auto written = Save(target, dataToSave, false);
    if (!written) {
        ShowTrackProblem(world(), "Cannot Save Track",
                         "The track \"" + name + "\" could not be saved (" + written.error() +
                             "). Your board is unchanged.");
        return false;
    }
    // This write's copy holds the one still waiting, which need not report.
    StopSequence(saveReport_);
    saveReport_ = RunSequence(ReportSaveWhenStored(name, written.value()));
    // The picture is made as the track is saved; one that cannot be is made when next
    // listed, and the save stands either way.
    if (pictureMaker) {
        if (auto layout = CheckTrackText(dataToSave)) {
            const std::string file = name + std::string(kTrackExtension);
            if (auto made = pictureMaker(layout.value(), PicturePath(file)); !made) {
                world().log().Error("the picture of \"" + name +
                                    "\" was not made: " + made.error());
            }
        }
    }
    return true;
}

ty::Sequence SaveLoad::ReportSaveWhenStored(std::string name, ty::WriteTicket ticket) {
    DominoSession* session = controller->session;
    const std::uint64_t titles = session ? session->titleChanges() : 0;
    const std::uint64_t edits = session ? session->edits() : 0;
    ty::StoreStatus stored = ty::TheHostStorage().Status(ticket);
    while (stored.state == ty::StoreState::Pending) {
        co_await ty::NextFrame{};
        stored = ty::TheHostStorage().Status(ticket);
    }
    saveReport_ = 0;
    if (stored.state != ty::StoreState::Stored) {
        ShowTrackProblem(world(), "Cannot Save Track",
                         "The track \"" + name + "\" could not be saved (" + stored.reason +
                             "). Your board is unchanged.");
        co_return;
    }
    // Another track came meanwhile: its title and flag are its own.
    if (!session || session->titleChanges() != titles) co_return;
    session->SetTitle(name);
    // Edits made meanwhile are not in the file.
    if (session->edits() == edits) session->SetUnsavedChanges(false);
}

// ---- opening ----

void SaveLoad::LoadTrack(OpenFileCallback callback) {
    openTrackCallback = std::move(callback);
    if (!fileOpenDialog) {
        world().log().Error("No open dialog template");
        return;
    }
    RunSequence(
        DialogSequence<UIOpenDialog>(*fileOpenDialog, nullptr, &SaveLoad::OnOpenPathSelected));
}

namespace {
// Why a track's text cannot be opened, completing "The track "NAME" ...", or its layout.
ty::Result<DominoLayout> CheckTrackText(std::string_view text) {
    auto layout = ReadLayoutText(text);
    if (!layout) {
        return ty::Failure{"is damaged and cannot be opened (" + layout.error().message + ")."};
    }
    if (layout.value().layout.empty()) return ty::Failure{std::string("holds no domino.")};
    return std::move(layout).value();
}

constexpr const char* kCannotOpen = "Cannot Open Track";

// The title an outside file's name gives: the name less ".scene", and less ".scene.txt"
// (the page shares a track as a text file where the browser shares no other kind).
std::string TitleOfFile(std::string fileName) {
    if (fileName.ends_with(".scene.txt")) fileName.resize(fileName.size() - 4);
    return fileName.ends_with(kTrackExtension)
               ? fileName.substr(0, fileName.size() - kTrackExtension.size())
               : fileName;
}
}  // namespace

bool SaveLoad::OnOpenPathSelected(const std::string& filename) {
    const std::string title = TitleOfFile(filename);
    auto problem = [&](const std::string& why) {
        ShowTrackProblem(world(), kCannotOpen,
                         "The track \"" + title + "\" " + why + " Your board is unchanged.");
        return false;
    };
    // Never listed, so only code can ask for it; it must not leave the folder.
    if (!IsValidTrackFileName(filename)) return problem("does not have a valid track name.");
    const std::string full = FullPath(filename, true);
    std::error_code ec;
    const auto status = std::filesystem::status(full, ec);
    if (!std::filesystem::exists(status)) return problem("no longer exists.");
    if (!std::filesystem::is_regular_file(status)) return problem("is not a file.");
    auto read = Load(filename, true);
    if (!read) {
        const auto size = std::filesystem::file_size(full, ec);
        if (!ec && size > kMaxLayoutTextBytes) return problem(TrackTooLarge(size) + ".");
        return problem("could not be read (" + read.error() + ").");
    }
    // Checked before anything changes, so a damaged file leaves the board,
    // its history and the title as they were.
    auto layout = CheckTrackText(read.value());
    if (!layout) return problem(layout.error());
    OpenCheckedTrack(title, std::move(layout).value(), openTrackCallback);
    return true;
}

void SaveLoad::OpenCheckedTrack(const std::string& title, DominoLayout layout,
                                const OpenFileCallback& callback) {
    // The autosave is made to hold the opened track before the title names it, and
    // no title is kept meanwhile: a restart at any moment finds a board and a title
    // that belong together, never one track's layout under another's name.
    DominoSession* session = controller->session;
    if (session && !session->GetTitle().empty()) session->SetTitle("");
    auto text = WriteLayoutText(layout);
    const bool autosaved = text && SaveTempAndWait(text.value()).ok();
    if (session && autosaved && !title.empty()) session->SetTitle(title);
    if (callback) callback(std::move(layout));
}

// ---- a track from outside the data folder ----

void SaveLoad::ImportTrackPath(const std::string& filePath, OpenFileCallback callback) {
    const std::string fileName = std::filesystem::path(filePath).filename().string();
    std::error_code ec;
    const auto size = std::filesystem::file_size(filePath, ec);
    if (!ec && size > kMaxLayoutTextBytes) {
        ImportTrackFile(fileName, {}, size, std::move(callback));
        return;
    }
    auto read = ty::ReadTextFile(filePath, kMaxLayoutTextBytes);
    if (!read) {
        ShowTrackProblem(world(), kCannotOpen,
                         "The track \"" + TitleOfFile(fileName) + "\" could not be read (" +
                             read.error() + "). Your board is unchanged.");
        return;
    }
    const std::uintmax_t bytes = read.value().size();
    ImportTrackFile(fileName, std::move(read).value(), bytes, std::move(callback));
}

void SaveLoad::ImportTrackFile(const std::string& fileName, std::string bytes,
                               std::uintmax_t fileSize, OpenFileCallback callback) {
    const std::string title = TitleOfFile(fileName);
    auto problem = [&](const std::string& why) {
        ShowTrackProblem(world(), kCannotOpen,
                         "The track \"" + title + "\" " + why + " Your board is unchanged.");
    };
    if (fileSize > kMaxLayoutTextBytes || bytes.size() > kMaxLayoutTextBytes) {
        problem(TrackTooLarge(std::max<std::uintmax_t>(fileSize, bytes.size())) + ".");
        return;
    }
    // A byte-order mark is the file's, not the layout's, as for every track file read.
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
    auto layout = CheckTrackText(bytes);
    if (!layout) {
        problem(layout.error());
        return;
    }
    if (!IsValidTrackName(title) || path.empty()) {
        OpenCheckedTrack({}, std::move(layout).value(), callback);
        if (controller->session) controller->session->SetUnsavedChanges(true);
        ShowTrackProblem(
            world(), "Track Not Saved",
            path.empty()
                ? "The track \"" + title + "\" is open, but there is no data folder to keep it in."
                : "The track of \"" + fileName +
                      "\" is open, but not kept: a track name cannot contain a full stop, a "
                      "slash, a backslash or a colon. Save it under another name to keep it.");
        return;
    }
    const std::string target = FullPath(title + std::string(kTrackExtension), true);
    if (!ty::FileExists(target)) {
        WriteImportedTrack(title, bytes, std::move(layout).value(), callback);
        return;
    }
    auto* root = world().FindObjectOfType<ty::ui::UiRoot>();
    if (!root) return;
    auto shared = std::make_shared<std::pair<std::string, DominoLayout>>(std::move(bytes),
                                                                         std::move(layout).value());
    root->ShowNotification("UINotification_FileExists", "File Exists", "Overwrite existing file?",
                           {{"No", "No", {}},
                            {"Yes", "Yes",
                             [this, title, shared, callback]() {
                                 WriteImportedTrack(title, shared->first, std::move(shared->second),
                                                    callback);
                             },
                             /*primary=*/true}},
                           -1);
}

void SaveLoad::WriteImportedTrack(const std::string& name, const std::string& text,
                                  DominoLayout layout, const OpenFileCallback& callback) {
    auto written = Save(FullPath(name + std::string(kTrackExtension), true), text, false);
    if (!written) {
        ShowTrackProblem(world(), kCannotOpen,
                         "The track \"" + name + "\" could not be saved (" + written.error() +
                             "). Your board is unchanged.");
        return;
    }
    OpenCheckedTrack(name, std::move(layout), callback);
}

}  // namespace Orvane::Toppleyard
