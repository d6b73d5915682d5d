#include "tools/BuildFrom.h"

#include "board/DominoPlacer.h"
#include "platform/Render.h"
#include "platform/World.h"
#include "stage/SceneController.h"
#include "tools/DominoPicking.h"

namespace Orvane::Toppleyard {

void BuildFrom::Start() {
    if (screenTap) screenTap->Subscribe(this, &BuildFrom::HandleScreenTap);
}

void BuildFrom::OnDestroy() {
    if (screenTap) screenTap->UnsubscribeOwner(this);
}

void BuildFrom::Update() {
    if (object().destroyed() || !mark) return;
    DominoPlacer* board = hub().placer;
    const auto anchor = board ? board->anchor() : std::nullopt;
    mark->SetEnabled(anchor.has_value());
    if (anchor) mark->object().SetPosition(board->GetRecordWorldPosition(*anchor));
}

void BuildFrom::HandleScreenTap() {
    if (object().destroyed()) return;
    DominoPlacer* board = hub().placer;
    const std::optional<Vec3> at = PointOnBoard(hub(), world().pointer().position);
    if (!board || !at) return;
    if (auto hit = NearestRecord(board->currentLayout, *at, kTapReach)) {
        board->SetAnchor(*hit);
        Update();
    }
}

}  // namespace Orvane::Toppleyard
