#pragma once

class PieceColours;
struct Legend;

// What a coloured flight adds to each frame, shared read-only by every
// renderer: the colours of the relativistic image's pieces and the legend.
// With both images shaded side by side, each has a legend in its own half:
// `legend` the traveller's image's, `ordinaryLegend` the ordinary one's.
struct FrameLight {
    const PieceColours* colours = nullptr; // nullptr: the window's white
    const Legend* legend = nullptr;        // nullptr: no legend
    const Legend* ordinaryLegend = nullptr;
};
