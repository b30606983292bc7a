/* Script order of identical shapes: the letter of the script the range asks for goes first.
 * Owns: nothing; pure functions of the candidate list they adjust. */
#include <string.h>
#include "hwr_scripts.h"
#include "iHCR.h"

/* (Latin, Cyrillic) pairs; the lower-case в к м н т are small capitals, У a large у. */
static const uint16_t kTwins[][2] = {
    { 'A', 0x410 }, { 'B', 0x412 }, { 'E', 0x415 }, { 'K', 0x41A }, { 'M', 0x41C }, { 'H', 0x41D },
    { 'O', 0x41E }, { 'P', 0x420 }, { 'C', 0x421 }, { 'T', 0x422 }, { 'X', 0x425 }, { 'y', 0x423 },
    { 'a', 0x430 }, { 'e', 0x435 }, { 'o', 0x43E }, { 'p', 0x440 }, { 'c', 0x441 }, { 'x', 0x445 },
    { 'y', 0x443 }, { 'B', 0x432 }, { 'K', 0x43A }, { 'M', 0x43C }, { 'H', 0x43D }, { 'T', 0x442 },
};

uint32_t hwr_latin_twin(uint32_t code)
{
    for (size_t t = 0; t < sizeof kTwins / sizeof kTwins[0]; t++)
        if (kTwins[t][1] == code) return kTwins[t][0];
    return 0;
}

void hwr_script_order(uint32_t *codes, int32_t n, uint32_t range)
{
    if (!codes || !(range & iHCR_CATEGORY_CYRILLIC)) return;
    for (int32_t i = 0; i < n; i++) {
        uint32_t latin = codes[i];
        if (latin >= 128) continue;
        for (int32_t j = i + 1; j < n; j++) {
            if (hwr_latin_twin(codes[j]) != latin) continue;
            uint32_t twin = codes[j];
            memmove(&codes[i + 1], &codes[i], (size_t)(j - i) * sizeof *codes);
            codes[i] = twin;
            i++; /* the Latin letter is now at i: look for its next twin behind it */
        }
    }
}
