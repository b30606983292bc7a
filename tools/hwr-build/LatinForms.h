// The common ways people write Latin letters, digits and punctuation by hand: stroke
// structures that fonts do not show (L or 4 in two or three strokes, the dot of i before
// or after the stem, a and d as bowl then stem, dabs for . and ,). Drawn in a writing
// cell (top 0, x-height 40, baseline 80, descenders to 110), so that dabs stay small, and
// handed out in the font frame of the Hershey glyphs.
#pragma once

#include <cstdint>
#include <vector>

#include "Ink.h"

class CLatinForms
{
public:
    // Height of the writing cell the forms are drawn in (scaled to the font frame on loading).
    static constexpr float kCell = 110.0f;
    // The forms of one character (empty when it has none).
    static std::vector<Ink> forms(uint32_t code);
    // A form in the notation of the table (strokes split by '|', points "x,y", arcs
    // "a:cx,cy,rx,ry,from,to"), drawn in the writing cell, in the font frame.
    static Ink fromString(const char* form);
    // Characters with forms, in code order.
    static std::vector<uint32_t> codes();
    // Whether two codes are one shape once the writing box is normalised away (one
    // character mode knows neither size nor place): - and _, ' and ,, l I | 1, 0 o O ...
    static bool sameWrittenShape(uint32_t a, uint32_t b);
};
