/* Script order of identical shapes: the letter of the script the range asks for goes first.
 * Owns: nothing; pure functions of the candidate list they adjust. */
#include <string.h>
#include "hwr_scripts.h"
#include "hwr_classifier.h"
#include "hwr_resource.h"
#include "iHCR.h"

/* (ASCII, other script) pairs of one shape and the other letter's category: the lower-case
 * в к м н т are small capitals, У a large у; ị and Ị are a stem with a dot below, as ! is. */
static const struct twin {
    uint16_t ascii, other;
    uint32_t category;
} kTwins[] = {
    { 'A', 0x410, iHCR_CATEGORY_CYRILLIC }, { 'B', 0x412, iHCR_CATEGORY_CYRILLIC }, { 'E', 0x415, iHCR_CATEGORY_CYRILLIC },
    { 'K', 0x41A, iHCR_CATEGORY_CYRILLIC }, { 'M', 0x41C, iHCR_CATEGORY_CYRILLIC }, { 'H', 0x41D, iHCR_CATEGORY_CYRILLIC },
    { 'O', 0x41E, iHCR_CATEGORY_CYRILLIC }, { 'P', 0x420, iHCR_CATEGORY_CYRILLIC }, { 'C', 0x421, iHCR_CATEGORY_CYRILLIC },
    { 'T', 0x422, iHCR_CATEGORY_CYRILLIC }, { 'X', 0x425, iHCR_CATEGORY_CYRILLIC }, { 'y', 0x443, iHCR_CATEGORY_CYRILLIC },
    { 'a', 0x430, iHCR_CATEGORY_CYRILLIC }, { 'e', 0x435, iHCR_CATEGORY_CYRILLIC }, { 'o', 0x43E, iHCR_CATEGORY_CYRILLIC },
    { 'p', 0x440, iHCR_CATEGORY_CYRILLIC }, { 'c', 0x441, iHCR_CATEGORY_CYRILLIC }, { 'x', 0x445, iHCR_CATEGORY_CYRILLIC },
    { 'y', 0x423, iHCR_CATEGORY_CYRILLIC }, { 'B', 0x432, iHCR_CATEGORY_CYRILLIC }, { 'K', 0x43A, iHCR_CATEGORY_CYRILLIC },
    { 'M', 0x43C, iHCR_CATEGORY_CYRILLIC }, { 'H', 0x43D, iHCR_CATEGORY_CYRILLIC }, { 'T', 0x442, iHCR_CATEGORY_CYRILLIC },
    { '!', 0x1ECA, iHCR_CATEGORY_VIETNAMESE }, { '!', 0x1ECB, iHCR_CATEGORY_VIETNAMESE },
};

static const struct twin *twin_of(uint32_t code)
{
    for (size_t t = 0; t < sizeof kTwins / sizeof kTwins[0]; t++)
        if (kTwins[t].other == code) return &kTwins[t];
    return NULL;
}

uint32_t hwr_latin_twin(uint32_t code)
{
    const struct twin *t = twin_of(code);
    return t ? t->ascii : 0;
}

void hwr_script_order(uint32_t *codes, int32_t n, uint32_t range)
{
    if (!codes || !(range & (iHCR_CATEGORY_CYRILLIC | iHCR_CATEGORY_VIETNAMESE))) return;
    for (int32_t i = 0; i < n; i++) {
        uint32_t ascii = codes[i];
        if (ascii >= 128) continue;
        for (int32_t j = i + 1; j < n; j++) {
            const struct twin *t = twin_of(codes[j]);
            if (!t || t->ascii != ascii || !(range & t->category)) continue;
            uint32_t other = codes[j];
            memmove(&codes[i + 1], &codes[i], (size_t)(j - i) * sizeof *codes);
            codes[i] = other;
            i++; /* the ASCII character is now at i: look for its next twin behind it */
        }
    }
}

/* Whether the main model has a class of the code within the range. */
static int has_class(const hwr_model_t *m, uint32_t code, uint32_t range)
{
    for (int32_t c = 0; m && c < m->numLex; c++)
        if (hwr_class_code(m, c) == code && ((uint32_t)hwr_class_mask(m, c) & range & 0x0FFFFFFFu)) return 1;
    return 0;
}

int32_t hwr_script_complete(const struct hwr_cls *cls, uint32_t *codes, int32_t n, int32_t cap)
{
    if (!cls || !codes || !(cls->range & (iHCR_CATEGORY_CYRILLIC | iHCR_CATEGORY_VIETNAMESE))) return n;
    const hwr_model_t *m = cls->slot[HWR_SLOT_GMM];
    for (int32_t i = 0; i < n && n < cap; i++) {
        if (codes[i] >= 128) continue;
        const struct twin *first = NULL;
        int present = 0;
        for (size_t t = 0; t < sizeof kTwins / sizeof kTwins[0]; t++) {
            if (kTwins[t].ascii != codes[i] || !(cls->range & kTwins[t].category)) continue;
            if (!first) first = &kTwins[t];
            for (int32_t j = 0; j < n && !present; j++) present = codes[j] == kTwins[t].other;
        }
        if (!first || present || !has_class(m, first->other, cls->range)) continue;
        memmove(&codes[i + 1], &codes[i], (size_t)(n - i) * sizeof *codes);
        codes[i] = first->other;
        n++;
        i++; /* past the ASCII character */
    }
    return n;
}
