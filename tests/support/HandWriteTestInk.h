// Shared by the bridge's tests and benchmark: a character's template strokes written on the pad
// as a finger would, through anything with addHandWritePoint(x, y, dragging) (the input core,
// the controller, or a plain collector).
#ifndef HANDWRITETESTINK_H
#define HANDWRITETESTINK_H
#include <algorithm>
#include <cmath>
#include "Ink.h"

// The template scaled to a 300-unit pad at (40, 60): a pen-down point, then a point every 4 units
// along each stroke.
template <class Pad>
void writeTemplate(Pad* pad, const Ink& ink)
{
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    for (const Stroke& stroke : ink.strokes) {
        for (const InkPt& p : stroke) {
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
    }
    const float scale = 300.0f / std::max(std::max(right - left, bottom - top), 1.0f);
    auto add = [&](float x, float y, bool dragging) {
        pad->addHandWritePoint(40 + static_cast<int>(std::lround((x - left) * scale)),
                               60 + static_cast<int>(std::lround((y - top) * scale)), dragging);
    };
    for (const Stroke& stroke : ink.strokes) {
        if (stroke.empty())
            continue;
        add(stroke[0].x, stroke[0].y, false);
        for (size_t i = 1; i < stroke.size(); ++i) {
            const float dx = stroke[i].x - stroke[i - 1].x, dy = stroke[i].y - stroke[i - 1].y;
            const int steps = std::max(1, static_cast<int>(std::hypot(dx, dy) * scale / 4));
            for (int s = 1; s <= steps; ++s)
                add(stroke[i - 1].x + dx * s / steps, stroke[i - 1].y + dy * s / steps, true);
        }
    }
}

#endif
