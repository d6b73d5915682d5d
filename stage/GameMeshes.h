#pragma once
// The game's shapes for the renderer: the renderer's own kinds are a box and a custom mesh
// (ty::MeshKind); these are the game's, from ty::kFirstOwnMeshKind on, and the front end's
// scene view draws each of them.

#include <cstdint>

#include "platform/Render.h"

namespace Orvane::Toppleyard {

enum class GameMesh : std::uint16_t {
    Domino = static_cast<std::uint16_t>(ty::kFirstOwnMeshKind),
    PreviewDomino,
    Arrow,
    Cursor,
    Marker,
    Board,
};

static_assert(static_cast<std::uint16_t>(GameMesh::Domino) >
                  static_cast<std::uint16_t>(ty::MeshKind::Custom),
              "the game's shapes stand clear of the renderer's own kinds");

constexpr ty::MeshKind ToMeshKind(GameMesh mesh) {
    return static_cast<ty::MeshKind>(static_cast<std::uint16_t>(mesh));
}
// The game's name of a mesh kind; the renderer's own kinds (Box, Custom) fall outside
// the game's names.
constexpr GameMesh GameMeshOf(ty::MeshKind kind) {
    return static_cast<GameMesh>(static_cast<std::uint16_t>(kind));
}

}  // namespace Orvane::Toppleyard
