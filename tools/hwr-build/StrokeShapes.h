// Stroke shapes of the Chinese classes ("stk" sub-section): each class's template strokes as
// the engine's classifier sees them (the engine's own normalisation and resampling), for its
// order-free rescoring of the first candidates. Single-threaded.
#pragma once

#include <cstdint>
#include <vector>

#include "Ink.h"
#include "hwr_ink.h"
#include "hwrwriter.h"

class CStrokeShapes
{
public:
    // The shapes of the first `count` classes (their first template).
    void make(const std::vector<CharClass>& classes, size_t count);
    // The strokes of ink through the engine's path (HWR_STK_BYTES a stroke).
    static std::vector<uint8_t> of(const std::vector<hwr_inkpt_t>& points, int32_t* strokes);
    // Writes the sub-section at the weight, rescoring the first `top` candidates. Returns the
    // position of the weight word.
    size_t write(hwrw_buf_t* b, int32_t weight, int32_t top) const;
    size_t classes() const { return m_codes.size(); }

private:
    std::vector<uint32_t> m_codes;              // ascending
    std::vector<std::vector<uint8_t>> m_shapes; // stroke count, then the strokes
};
