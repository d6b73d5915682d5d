#include "board/BoardSpawner.h"

#include <algorithm>

#include "board/DominoPlacer.h"
#include "colour/ColorPal.h"
#include "platform/Assert.h"
#include "platform/ObjectPool.h"
#include "platform/Render.h"
#include "platform/Tween.h"
#include "platform/audio/AudioManager.h"
#include "playback/BoardPhysics.h"
#include "prefs/Quality.h"
#include "stage/SceneController.h"

namespace Orvane::Toppleyard {

namespace {
constexpr float kDropHeight = 0.2f;
constexpr float kDropSeconds = 0.4f;
// Frame clocks add up float frame times; a domino within this of its due time
// is due.
constexpr double kDueTolerance = 1e-4;
}  // namespace

// ---- mapping ----

Vec3 BoardSpawner::GetWorldPositionFromLayout(Vec3 pos) const {
    return board_.object().TransformPoint(pos);
}

Quat BoardSpawner::GetWorldRotationFromLayout(Quat rot) const {
    return board_.object().rotation() * rot;
}

Vec3 BoardSpawner::GetLastDomPosition(bool worldSpace) const {
    const auto& records = board_.currentLayout.layout;
    const Vec3 p = records.empty() ? Vec3{} : records.back().p;
    return worldSpace ? GetWorldPositionFromLayout(p) : p;
}

Quat BoardSpawner::GetLastDomRotation(bool worldSpace) const {
    const auto& records = board_.currentLayout.layout;
    const Quat r = records.empty() ? Quat::Identity() : records.back().r;
    return worldSpace ? GetWorldRotationFromLayout(r) : r;
}

// ---- spawning ----

void BoardSpawner::PlaceStartDomino() {
    board_.currentLayout.layout.push_back(Domino{});
    SpawnDominoes();
}

void BoardSpawner::StartSpawnPass(float loopDelay, bool overrideIsPlaced, bool previewMode) {
    board_.RunSequence(SpawnDominoesSequence(loopDelay, overrideIsPlaced, previewMode));
}

Rgba BoardSpawner::ColorFor(const Domino& d) {
    ColorPal* pal = board_.hub().colorPal;
    if (!pal) return {0.5f, 0.5f, 0.5f, 1};
    switch (d.cM) {
        case ColorMode::SOLID:
            return pal->GetColor(d.cI);
        case ColorMode::RANDOM:
            return pal->GetRandom();
        case ColorMode::FLOW:
            return pal->GetRainbow();
    }
    return {0.5f, 0.5f, 0.5f, 1};
}

ty::Sequence BoardSpawner::SpawnDominoesSequence(float loopDelay, bool overrideIsPlaced,
                                                 bool previewMode) {
    // The count and the layout are read afresh at every step: records appended
    // meanwhile are included, and a replaced layout is the one walked.
    //
    // Dominoes are due every loopDelay seconds of real time from the start of
    // the pass. Waiting for the next due time (not loopDelay after each
    // resumption) keeps frame rounding from stretching the rhythm, and a slow
    // frame spawns every domino that fell due meanwhile.
    ty::World& world = board_.world();
    auto& records = board_.currentLayout.layout;
    double due = world.time().realTime;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (!overrideIsPlaced && records[i].isPlaced) continue;
        const Domino d = records[i];
        const Rgba color = ColorFor(d);
        ty::Object* spawned = SpawnDom(GetWorldPositionFromLayout(d.p),
                                       GetWorldRotationFromLayout(d.r), color, previewMode);
        records[i].isPlaced = true;
        if (!overrideIsPlaced && spawned && spawned->childCount() > 0) {
            ty::Object* body = spawned->child(0);
            body->SetPosition(body->position() + Vec3{0, kDropHeight, 0});
            ty::TweenOptions drop;
            drop.ease = ty::Ease::QuartInOut;
            drop.ignoreTimeScale = true;
            ty::World* w = &world;
            const std::string sound = board_.domPlacementSound;
            drop.onComplete = [w, sound]() {
                if (w->audio && !sound.empty()) w->audio->PlayGroup(sound, 1.0f);
            };
            const ty::TweenId id =
                world.tweens().MoveLocal(body, Vec3{0, 0, 0}, kDropSeconds, std::move(drop));
            dropping_.push_back({body->handle(), id});
        }
        if (loopDelay > 0) {
            due += loopDelay;
            const double wait = due - world.time().realTime - kDueTolerance;
            if (wait > 0) co_await ty::WaitRealSeconds{wait};
        }
    }
    if (!previewMode) {
        board_.firstDomino = board_.dominoObjects.empty() ? nullptr : board_.dominoObjects.front();
    }
}

ty::Object* BoardSpawner::SpawnDom(Vec3 pos, Quat rot, Rgba col, bool previewMode) {
    const ty::Prefab* model = previewMode ? board_.previewModel : board_.dominoModel;
    if (!model) return nullptr;
    ty::Object* copy = board_.world().pool().Spawn(*model, pos, rot, &board_.object());
    if (auto* r = copy->GetComponentInChildren<ty::MeshRenderer>()) {
        // A copy keeps the material it had (the template's, or the one worn
        // before it went back to the pool): a normal domino is dressed anew.
        if (previewMode) {
            r->material.color = col;
        } else {
            Dress(*r, col);
        }
    }
    board_.dominoObjects.push_back(copy);
    return copy;
}

void BoardSpawner::FinishDropIn() {
    ty::World& world = board_.world();
    auto& records = board_.currentLayout.layout;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i].isPlaced) continue;
        // Passes place records in order, so the unplaced ones follow the objects.
        TY_ASSERT(i == board_.dominoObjects.size(),
                  "spawn records in order: object i shows record i");
        const Domino& d = records[i];
        SpawnDom(GetWorldPositionFromLayout(d.p), GetWorldRotationFromLayout(d.r), ColorFor(d),
                 false);
        records[i].isPlaced = true;
    }
    for (const Drop& drop : dropping_) {
        ty::Object* body = world.Resolve(drop.body);
        if (!body || body->destroyed()) continue;
        world.tweens().Cancel(drop.tween);
        body->SetLocalPosition({0, 0, 0});
    }
    dropping_.clear();
    board_.firstDomino = board_.dominoObjects.empty() ? nullptr : board_.dominoObjects.front();
}

// ---- replacing the layout ----

bool BoardSpawner::StandsAtHome(const ty::Object& o) const {
    if (o.destroyed() || board_.world().pool().TemplateOf(o) != board_.dominoModel) return false;
    if (o.childCount() == 0) return false;
    const ty::Object* body = o.child(0);
    // Exactly as the pool puts a copy back: anything else is shown anew.
    static const Quat home = ty::FromEuler(kDominoBodyHomeEuler);
    return body->localPosition() == kDominoBodyHomePosition && body->localRotation() == home;
}

void BoardSpawner::ShowReplacedLayout(const std::vector<Domino>& shown) {
    ty::World& world = board_.world();
    auto& records = board_.currentLayout.layout;
    std::vector<ty::Object*> old = std::move(board_.dominoObjects);
    board_.dominoObjects.clear();
    TY_ASSERT(old.size() == shown.size(), "every shown record has its object");
    const std::size_t n = std::min(old.size(), shown.size());
    const std::size_t m = records.size();
    auto same = [](const Domino& a, const Domino& b) {
        return a.cI == b.cI && a.cM == b.cM && a.p == b.p && a.r == b.r;
    };
    // Edits append runs or remove records, so one layout is the other with records added
    // or taken out: walking both in order pairs every record that stayed with its object.
    // Where they differ otherwise this still shows the new layout, replacing more.
    std::vector<ty::Object*> shows(m, nullptr);
    std::vector<std::size_t> gone;
    std::size_t i = 0, j = 0;
    while (i < n && j < m) {
        if (same(shown[i], records[j])) {
            if (StandsAtHome(*old[i])) {
                shows[j] = old[i];
            } else {
                gone.push_back(i);
            }
            ++i;
            ++j;
        } else if (n - i > m - j) {
            gone.push_back(i++);
        } else {
            ++j;
        }
    }
    for (; i < n; ++i) gone.push_back(i);
    // Last first, as ClearObjects: each copy leaves the back of the board's children.
    for (std::size_t k = gone.size(); k-- > 0;) {
        ty::Object* o = old[gone[k]];
        world.tweens().CancelAll(o->childCount() ? o->child(0) : nullptr);
        world.pool().Despawn(o);
    }
    board_.dominoObjects.reserve(m);
    for (std::size_t k = 0; k < m; ++k) {
        if (shows[k]) {
            board_.dominoObjects.push_back(shows[k]);
        } else {
            const Domino& d = records[k];
            SpawnDom(GetWorldPositionFromLayout(d.p), GetWorldRotationFromLayout(d.r), ColorFor(d),
                     false);
        }
        records[k].isPlaced = true;
    }
    dropping_.clear();
    board_.firstDomino = board_.dominoObjects.empty() ? nullptr : board_.dominoObjects.front();
}

// ---- clearing ----

void BoardSpawner::RemoveObjects(const std::vector<std::size_t>& indices) {
    ty::World& world = board_.world();
    auto& objects = board_.dominoObjects;
    for (std::size_t k = indices.size(); k-- > 0;) {
        const std::size_t i = indices[k];
        if (i >= objects.size()) continue;
        ty::Object* gone = objects[i];
        ty::Object* body = gone->childCount() ? gone->child(0) : nullptr;
        Rgba color{1, 1, 1, 1};
        if (auto* r = gone->GetComponentInChildren<ty::MeshRenderer>()) color = r->material.color;
        if (body && board_.previewModel) {
            // The fading copy has no body: it takes no part in taps, knocks or the fall.
            ty::Object* ghost = world.pool().Spawn(*board_.previewModel, gone->position(),
                                                   gone->rotation(), &board_.object());
            if (ghost->childCount()) ghost->child(0)->SetRotation(body->rotation());
            if (auto* r = ghost->GetComponentInChildren<ty::MeshRenderer>())
                r->material.color = color;
            ty::TweenOptions fade;
            fade.ignoreTimeScale = true;
            ty::World* w = &world;
            const ty::ObjectHandle handle = ghost->handle();
            ty::Object* holder = &board_.object();
            fade.onComplete = [w, handle, holder]() {
                // Only a copy still fading under the board goes back; a copy the pool has
                // taken back (a cleared board) is left alone.
                ty::Object* o = w->Resolve(handle);
                if (o && !o->destroyed() && o->parent() == holder) w->pool().Despawn(o);
            };
            world.tweens().ColorTo(ghost, {color.r, color.g, color.b, 0}, kFadeSeconds,
                                   std::move(fade));
        }
        world.tweens().CancelAll(body);
        world.pool().Despawn(gone);
        objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(i));
    }
    board_.firstDomino = objects.empty() ? nullptr : objects.front();
}

void BoardSpawner::ClearObjects() {
    // Last first: each copy leaves the back of the board's children, and the
    // pool hands the copies out again in record order.
    ty::World& world = board_.world();
    auto& objects = board_.dominoObjects;
    auto& records = board_.currentLayout.layout;
    for (std::size_t i = objects.size(); i-- > 0;) {
        world.tweens().CancelAll(objects[i]->childCount() ? objects[i]->child(0) : nullptr);
        world.pool().Despawn(objects[i]);
        if (i < records.size()) records[i].isPlaced = false;
    }
    objects.clear();
    dropping_.clear();
    board_.firstDomino = nullptr;
}

void BoardSpawner::ClearLayout() {
    board_.anchor_.reset();
    board_.undoStack.clear();
    board_.redoStack.clear();
    board_.currentLayout.layout.clear();
}

void BoardSpawner::ClearBoard() {
    ClearObjects();
    ClearLayout();
    PlaceStartDomino();
}

// ---- look ----

void BoardSpawner::Dress(ty::MeshRenderer& r, Rgba color) const {
    if (Quality* quality = board_.hub().quality) r.material = quality->GetCurrentMaterial();
    r.material.color = color;
    r.LookChanged();
}

void BoardSpawner::UpdateMaterial() {
    for (ty::Object* o : board_.dominoObjects) {
        // Previews keep their own look while the board moves.
        if (board_.world().pool().TemplateOf(*o) == board_.previewModel) continue;
        if (auto* r = o->GetComponentInChildren<ty::MeshRenderer>()) Dress(*r, r->material.color);
    }
}

void BoardSpawner::SetColorMode(const std::string& newMode) {
    ColorPal* pal = board_.hub().colorPal;
    if (!pal) return;
    if (newMode == "Flow") {
        pal->colorMode = ColorMode::FLOW;
    } else if (newMode == "Random") {
        pal->colorMode = ColorMode::RANDOM;
    } else if (newMode == "Solid") {
        pal->colorMode = ColorMode::SOLID;
    }
}

// ---- the moving board ----

void BoardSpawner::StartMovingScene() {
    ClearObjects();
    SpawnPreviewLayout();
}

void BoardSpawner::FinishMovingScene() {
    ClearObjects();
    SpawnDominoesInstant(true);
}

}  // namespace Orvane::Toppleyard
