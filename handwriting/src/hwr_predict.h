/* Prediction, homophones, simplified/traditional conversion, word learning and the
 * multi-character unit table. The character tables are generated at build time from
 * Unihan by handwriting/gen/unihan_tables.py. Not re-entrant. */
#ifndef HWR_PREDICT_H
#define HWR_PREDICT_H

#include <stdint.h>
#include "hwr_resource.h"
#include "hwr_work.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Generated tables. Reading index: pairs (character, reading number) sorted by
 * character, a character's readings in order; reading groups: start offsets into
 * the grouped characters, common characters first in each group. */
extern const int32_t hwr_reading_pairs;
extern const uint16_t hwr_reading_index[];
extern const int32_t hwr_reading_count;
extern const uint16_t hwr_reading_start[];
extern const char hwr_reading_name[][8];
extern const uint16_t hwr_reading_chars[];
extern const int32_t hwr_s2t_count;
extern const uint16_t hwr_s2t[];  /* pairs sorted by the simplified character */
extern const int32_t hwr_t2s_count;
extern const uint16_t hwr_t2s[];  /* pairs sorted by the traditional character */

/* Multi-character units: a class code with bit 31 set names the entry whose code is
 * its low 16 bits (0x1000-0x1099 two-digit numbers, 0x1100-0x1999 and 0x2000-0x2352
 * letter groups). */
#define HWR_UNITS 1353
#define HWR_UNIT_FLAG 0x80000000u
typedef struct hwr_unit {
    uint16_t code;
    char text[4];
} hwr_unit_t;
extern const hwr_unit_t hwr_units[HWR_UNITS];

/* Text of a unit code (bit 31 set) into out: returns its length (1-3), 0 when the
 * table has no such unit. */
int32_t hwr_unit_text(uint32_t code, uint16_t out[3]);

#define HWR_PREDICT_MAX 256
#define HWR_ITERATION_MARK 0x3005u

/* Prediction of the characters following the context (count >= 1), at most cap codes.
 * Returns the count, or -1 when scratch space cannot be taken from the pool. */
int32_t hwr_predict(hwr_dict_t *dict, hwr_pool_t *pool, const uint16_t *context, int32_t count, uint16_t *out,
                    int32_t cap);

/* Homophones of code (at least one code is written when cap >= 1). */
int32_t hwr_homophones(int32_t code, uint16_t *out, int32_t cap);
int32_t hwr_simp2trad(int32_t code);
int32_t hwr_trad2simp(int32_t code);

/* Adds the adjacent pairs of a word to the user word store (nothing without one). */
void hwr_learn_word(hwr_dict_t *dict, const uint16_t *codes, int32_t length);

#ifdef __cplusplus
}
#endif

#endif
