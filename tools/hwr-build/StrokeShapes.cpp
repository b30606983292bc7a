/*
 * Runs strokes through the engine's own feature code and stores the result as one byte record per
 * character code. make() renders each class's first template to points, of() turns points into
 * stroke shapes, and write() puts out a table of codes and offsets followed by the records. make()
 * must come before write(), which otherwise writes an empty table.
 */
#include "StrokeShapes.h"

#include <algorithm>
#include <map>

#include "InkSynth.h"
#include "hwr_format.h"
#include "hwr_strokes.h"
#include "iHCR.h"

std::vector<uint8_t> CStrokeShapes::of(const std::vector<hwr_inkpt_t>& points, int32_t* strokes)
{
    static thread_local std::vector<uint8_t> mem(1 << 16);
    static thread_local std::vector<hwr_pt16_t> piece(HWR_PIECE_MAX);
    hwr_pool_t arena;
    hwr_pool_init(&arena, mem.data(), (int32_t)mem.size(), 0);
    int16_t feat[HWR_FEAT_DIM];
    hwr_inkfeat_t f = { piece.data(), feat, nullptr, nullptr, 0, 0 };
    std::vector<uint8_t> out(HWR_STK_MAX * HWR_STK_BYTES);
    *strokes = 0;
    if (points.empty() ||
        hwr_ink_features(points.data(), (int32_t)points.size(), iHCR_RANGE_HMI, iHCR_OPTIONS_DEFAULT, &arena, &f) != 0)
        return {};
    *strokes = hwr_stroke_shapes(piece.data(), f.points, out.data(), &arena);
    out.resize((size_t)*strokes * HWR_STK_BYTES);
    return out;
}

void CStrokeShapes::make(const std::vector<CharClass>& classes, size_t count)
{
    // The map puts the codes in ascending order; a code met twice keeps the shapes of its later
    // class.
    std::map<uint32_t, std::vector<uint8_t>> byCode;
    SynthParams still; // the template as drawn: no jitter (toPoints only scales and samples it)
    still.jitter = 0;
    for (size_t c = 0; c < count && c < classes.size(); c++) {
        if (classes[c].templates.empty()) continue;
        CInkSynth syn(1, still);
        int32_t n = 0;
        std::vector<uint8_t> s = of(syn.toPoints(classes[c].templates[0]), &n);
        if (n <= 0) continue;
        s.insert(s.begin(), (uint8_t)n);
        byCode[classes[c].code] = s;
    }
    m_codes.clear();
    m_shapes.clear();
    for (auto& e : byCode) {
        m_codes.push_back(e.first);
        m_shapes.push_back(std::move(e.second));
    }
}

size_t CStrokeShapes::write(hwrw_buf_t* b, int32_t weight, int32_t top) const
{
    size_t at = hwrw_begin(b, HWR_SUB_STROKES);
    // Taken before the weight goes in, so that a caller can patch this one word and try other
    // weights without writing the image again.
    size_t weightAt = b->len;
    hwrw_i32(b, weight);
    hwrw_i32(b, top);
    hwrw_i32(b, (int32_t)m_codes.size());
    // Offsets count bytes from the first record. If that one holds 3 strokes, the second starts at
    // 1 + 3 * HWR_STK_BYTES, the 1 being its count byte.
    uint32_t off = 0;
    for (size_t i = 0; i < m_codes.size(); i++) {
        hwrw_i32(b, (int32_t)m_codes[i]);
        hwrw_i32(b, (int32_t)off);
        off += (uint32_t)m_shapes[i].size();
    }
    for (const auto& s : m_shapes) hwrw_bytes(b, s.data(), s.size());
    hwrw_align4(b);
    hwrw_end(b, at);
    return weightAt;
}
