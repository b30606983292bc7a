/* Class prior of the one-character mode ("pri" data of the model payload, layout in
 * hwr_format.h): a frequency level a class, which the classifier adds, weighted, to the
 * fused distances, so that of shapes the ink cannot tell apart the frequent one leads. */
#ifndef HWR_PRIOR_H
#define HWR_PRIOR_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct hwr_prior {
    const uint8_t *entries; /* count entries of 8 bytes, ascending codes; NULL when none */
    int32_t count, weight;
} hwr_prior_t;

/* Reads "pri" data of len bytes. Returns 0, or -1 (p cleared) when the weight is outside
 * 0..HWR_PRIOR_WEIGHT_MAX, the entries do not fit len, their codes do not ascend or a level
 * lies outside 0..HWR_PRIOR_LEVEL_MAX. */
int hwr_prior_parse(hwr_prior_t *p, const uint8_t *data, int32_t len);
/* The distance the prior adds to code: weight * level / 16 (0 for codes without an entry). */
int32_t hwr_prior_cost(const hwr_prior_t *p, uint32_t code);

#ifdef __cplusplus
}
#endif

#endif
