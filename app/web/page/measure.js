// The page's script, part: what the last game frame cost, for the phone benchmark
// (web-tests/bench/phone-frame.js). (The parts in app/web/page/ are joined, in the order
// CMakeLists.txt lists them, into the one script the page loads; core.js comes first.)
//
//   frameCost()   the last frame's parts in milliseconds, the game time and physics
//                 steps it ran and what it asked of the GPU (toppleyard_frame_cost,
//                 app/web/BrowserPlay.h); null before the game has started
toppleyard.frameCost = function () {
    return JSON.parse(ccall('toppleyard_frame_cost', 'string', [], []));
};
