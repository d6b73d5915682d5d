#pragma once
// The palette of domino colours, the colour mode and the selected solid
// colour; hands out colours for dominoes.

#include <string>
#include <vector>

#include "model/Domino.h"
#include "platform/Component.h"

namespace Orvane::Toppleyard {

class ColorPal : public ty::Component {
public:
    ColorMode colorMode = ColorMode::FLOW;
    std::vector<Rgba> colors;             // the palette; set in the scene, at least six colours
    std::vector<std::string> colorNames;  // a name per colour, for the printed plan

    // A colour at a uniformly random palette index.
    Rgba GetRandom();
    // The next colour of the flow sequence (0, 1, ..., n-1, 0, ...), shared
    // by every caller.
    Rgba GetRainbow();
    // The colour at index i; an index past the end gives the last colour.
    // A negative index gives the first colour.
    Rgba GetColor(int i) const;
    int GetSelectedIdx() const { return solidColorSelected; }
    void SelectColor(int i) { solidColorSelected = i; }
    Rgba GetSelectedColor() const { return GetColor(solidColorSelected); }
    int rainbowPosition() const { return rainbowIndex; }

private:
    int rainbowIndex = 0;
    int solidColorSelected = 0;
};

}  // namespace Orvane::Toppleyard
