#include "tracks/UIOpenDialog.h"

#include <ctime>

#include "platform/Assert.h"
#include "stage/SceneController.h"
#include "tracks/SaveLoad.h"
#include "tracks/TrackNames.h"
#include "tracks/UISaveDialog.h"

namespace Orvane::Toppleyard {

namespace {

// The Rename and Delete buttons at the right end of an item, a finger wide each.
constexpr float kActionWidth = ty::ui::kMinTouchSize;
constexpr float kActionGap = 10;

std::tm LocalOf(std::int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!::localtime_r(&t, &local)) local = {};
    return local;
}

std::string Format(const std::tm& t, const char* format) {
    char text[64] = "";
    std::strftime(text, sizeof text, format, &t);
    return text;
}

}  // namespace

std::string DescribeChange(std::int64_t when, std::int64_t now) {
    const std::tm then = LocalOf(when);
    const std::tm today = LocalOf(now);
    const std::tm yesterday = LocalOf(now - 24 * 60 * 60);
    auto sameDay = [](const std::tm& a, const std::tm& b) {
        return a.tm_year == b.tm_year && a.tm_yday == b.tm_yday;
    };
    if (when <= now && sameDay(then, today)) return "today " + Format(then, "%H:%M");
    if (when <= now && sameDay(then, yesterday)) return "yesterday " + Format(then, "%H:%M");
    std::string date = Format(then, "%d %b %Y");
    if (!date.empty() && date[0] == '0') date.erase(0, 1);
    return date;
}

void UIOpenDialog::Awake() {
    controller = world().FindObjectOfType<SceneController>();
    TY_ASSERT(controller, "add a SceneController to the scene before UIOpenDialog wakes");
    ui = GetComponent<ty::ui::Panel>();
}

void UIOpenDialog::Start() {
    if (cancelBtn) cancelBtn->onClick.Subscribe([this]() { HandleCancelClick(); }, this);
    if (renameOk) renameOk->onClick.Subscribe([this]() { HandleRenameConfirm(); }, this);
    if (renameCancel) {
        renameCancel->onClick.Subscribe(
            [this]() {
                renaming_.clear();
                if (renameCard) renameCard->SetActive(false);
            },
            this);
    }
    if (renameInput) {
        renameInput->onValidateInput = &UISaveDialog::MyValidate;
        renameInput->onSubmit.Subscribe(
            [this]() {
                if (renameOk) (void)ty::ui::Press(*renameOk);
            },
            this);
    }
    if (renameCard) renameCard->SetActive(false);
    ListFiles();
}

void UIOpenDialog::OnDestroy() {
    for (ty::ui::Button* b : buttons) b->onClick.UnsubscribeAll();
    if (cancelBtn) cancelBtn->onClick.UnsubscribeAll();
    if (renameOk) renameOk->onClick.UnsubscribeAll();
    if (renameCancel) renameCancel->onClick.UnsubscribeAll();
    if (renameInput) renameInput->onSubmit.UnsubscribeOwner(this);
    // A question about this dialog's track has nothing to answer once it is gone.
    world().Destroy(world().Resolve(question_));
}

void UIOpenDialog::ClearList() {
    for (ty::ui::Button* b : buttons) b->onClick.UnsubscribeAll();
    buttons.clear();
    for (ty::Object* o : listed) world().Destroy(o);
    listed.clear();
    pictures_.clear();
    toPicture_.clear();
    itemFiles_.clear();
}

void UIOpenDialog::ListFiles() {
    ClearList();
    SaveLoad* storage = controller->saveLoad;
    if (!storage) return;
    const std::vector<SaveLoad::TrackEntry> entries = storage->GetTrackEntries();
    if (!storage->lastListError().empty()) {
        ShowTrackProblem(world(), "Cannot List Tracks",
                         "The saved tracks could not be listed: " + storage->lastListError());
        HandleCancelClick();
        return;
    }
    if (!content) return;
    content->rect.h = kItemHeight * static_cast<float>(entries.size());
    ty::World& w = world();
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    const float width = content->rect.w;
    const float itemWidth = width - 2 * (kActionWidth + kActionGap);
    const float itemTall = kItemHeight - kItemGap;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const SaveLoad::TrackEntry& entry = entries[i];
        const std::string& name = entry.file;
        ty::Object* item = w.Instantiate(sceneFileItem, &content->object(), object().position(),
                                         object().rotation());
        listed.push_back(item);
        const float y = kItemHeight * static_cast<float>(i);
        item->SetLocalPosition({0, -y, 0});
        // Named by the track, so "openDialog/item/NAME" reaches it.
        const std::string shown = name.substr(0, name.size() - kTrackExtension.size());
        item->SetName(shown);
        auto* button = item->GetComponent<ty::ui::Button>();
        if (auto* e = item->GetComponent<ty::ui::Element>()) {
            e->rect.x = 0;
            e->rect.y = y;
            e->rect.w = itemWidth;
        }
        if (auto* label = item->GetComponentInChildren<ty::ui::Label>(true)) label->text = shown;
        // The second label: what the track holds and when it changed, or why it cannot open.
        std::vector<ty::ui::Label*> labels;
        item->GetComponentsInChildren(labels, true);
        if (labels.size() > 1) {
            const std::string count = entry.dominoes == 1
                                          ? std::string("1 domino")
                                          : std::to_string(entry.dominoes) + " dominoes";
            labels[1]->text = entry.problem.empty()
                                  ? count + " \u00b7 " + DescribeChange(entry.modified, now)
                                  : "Damaged: " + entry.problem;
        }
        itemFiles_.push_back(name);
        pictures_.emplace_back();
        if (entry.hasPicture) {
            ShowPicture(i);
        } else if (entry.problem.empty()) {
            toPicture_.push_back(i);
        }
        if (!button) continue;
        button->onClick.Subscribe([this, name]() { HandleFileSelect(name); }, this);
        buttons.push_back(button);
    }
    // After the items, so that "openDialog/item/NAME" finds the item first.
    auto actions = [&](const char* group, const std::string& label, ty::ui::Icon icon, float x,
                       void (UIOpenDialog::*handle)(const std::string&)) {
        ty::Object* column = w.CreateObject(group, &content->object());
        listed.push_back(column);
        auto* area = column->AddComponent<ty::ui::Element>();
        area->rect = {0, 0, width, content->rect.h};
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const std::string& file = entries[i].file;
            const std::string shown = file.substr(0, file.size() - kTrackExtension.size());
            ty::Object* o = w.CreateObject(shown, column);
            auto* b = o->AddComponent<ty::ui::Button>();
            b->rect = {x, kItemHeight * static_cast<float>(i), kActionWidth, itemTall};
            b->style = ty::ui::Style::Card;
            b->label = label;
            b->icon = icon;
            b->onClick.Subscribe([this, shown, handle]() { (this->*handle)(shown); }, this);
            buttons.push_back(b);
        }
    };
    actions("rename", "Rename", ty::ui::Icon::None, itemWidth + kActionGap,
            &UIOpenDialog::HandleRenameClick);
    actions("delete", "Delete", ty::ui::Icon::None, width - kActionWidth,
            &UIOpenDialog::HandleDeleteClick);
    // Only the items themselves are listed as items.
    buttons.resize(entries.size());
}

void UIOpenDialog::ShowPicture(std::size_t i) {
    SaveLoad* storage = controller->saveLoad;
    if (!storage || i >= itemFiles_.size()) return;
    pictures_[i] = storage->PicturePath(itemFiles_[i]);
}

void UIOpenDialog::Update() {
    SaveLoad* storage = controller->saveLoad;
    if (!storage || toPicture_.empty()) return;
    int made = 0;
    std::size_t next = 0;
    for (; next < toPicture_.size() && made < kPicturesPerFrame; ++next) {
        const std::size_t i = toPicture_[next];
        ++made;
        if (storage->MakeMissingPicture(itemFiles_[i]) || storage->HasPicture(itemFiles_[i])) {
            ShowPicture(i);
        }
    }
    toPicture_.erase(toPicture_.begin(), toPicture_.begin() + static_cast<std::ptrdiff_t>(next));
}

void UIOpenDialog::HandleFileSelect(const std::string& filename) {
    result = filename;
    done = true;
}

void UIOpenDialog::HandleCancelClick() {
    done = true;
    cancel = true;
}

void UIOpenDialog::HandleRenameClick(const std::string& name) {
    renaming_ = name;
    if (renameInput) renameInput->SetText(name);
    if (renameCard) renameCard->SetActive(true);
}

void UIOpenDialog::HandleRenameConfirm() {
    if (renaming_.empty() || !renameInput) return;
    const std::string to = renameInput->text();
    if (to.empty()) return;
    if (!IsValidTrackName(to)) {
        ShowTrackProblem(world(), "Invalid Name",
                         "A track name cannot contain a full stop, a slash, a backslash or a "
                         "colon. Please choose another name.");
        return;
    }
    SaveLoad* storage = controller->saveLoad;
    if (!storage) return;
    if (auto renamed = storage->RenameTrack(renaming_, to); !renamed) {
        // The card stays for another name.
        ShowTrackProblem(world(), "Cannot Rename Track", renamed.error());
        return;
    }
    renaming_.clear();
    if (renameCard) renameCard->SetActive(false);
    ListFiles();
}

void UIOpenDialog::HandleDeleteClick(const std::string& name) {
    auto* root = world().FindObjectOfType<ty::ui::UiRoot>();
    if (!root) return;
    ty::World* w = &world();
    const ty::ObjectHandle self = object().handle();
    auto yes = [w, self, name]() {
        ty::Object* o = w->Resolve(self);
        if (!o || o->destroyed()) return;
        auto* d = o->GetComponent<UIOpenDialog>();
        if (!d || !d->controller->saveLoad) return;
        if (auto deleted = d->controller->saveLoad->DeleteTrack(name); !deleted) {
            ShowTrackProblem(*w, "Cannot Delete Track", deleted.error());
        }
        d->ListFiles();
    };
    ty::ui::Notification* n = root->ShowNotification(
        "UINotification_2Button", "Delete Track",
        "Delete the track \"" + name + "\" and its picture? This cannot be undone.",
        {{"No", "No", {}}, {"Yes", "Delete", yes, /*primary=*/true}}, -1);
    if (n) question_ = n->object().handle();
}

}  // namespace Orvane::Toppleyard
