/* Class prior: parsing the "pri" data and the cost of a code (binary search). */
#include "hwr_prior.h"

#include <string.h>
#include "hwr_format.h"
#include "hwr_resource.h"

/* p is filled only after the whole table has passed, so a failure leaves it zeroed, which
   hwr_prior_cost treats as no prior. The entries stay in data, which must outlive p. */
int hwr_prior_parse(hwr_prior_t *p, const uint8_t *data, int32_t len)
{
    memset(p, 0, sizeof *p);
    if (!data || len < HWR_PRIOR_HEAD) return -1;
    int32_t weight = hwr_rd32(data), count = hwr_rd32(data + 4);
    if (weight < 0 || weight > HWR_PRIOR_WEIGHT_MAX) return -1;
    /* Dividing the bytes left avoids the overflow that multiplying a large count could cause. */
    if (count < 0 || count > (len - HWR_PRIOR_HEAD) / HWR_PRIOR_ENTRY) return -1;
    const uint8_t *e = data + HWR_PRIOR_HEAD;
    for (int32_t i = 0; i < count; i++) {
        int32_t level = hwr_rd32(e + i * HWR_PRIOR_ENTRY + 4);
        if (level < 0 || level > HWR_PRIOR_LEVEL_MAX) return -1;
        /* The binary search needs strictly ascending codes, so duplicates are refused too. */
        if (i > 0 && hwr_rdu32(e + i * HWR_PRIOR_ENTRY) <= hwr_rdu32(e + (i - 1) * HWR_PRIOR_ENTRY)) return -1;
    }
    p->entries = count > 0 ? e : NULL;
    p->count = count;
    p->weight = weight;
    return 0;
}

int32_t hwr_prior_cost(const hwr_prior_t *p, uint32_t code)
{
    if (!p->entries || p->weight == 0) return 0;
    int32_t lo = 0, hi = p->count - 1;
    while (lo <= hi) {
        int32_t mid = lo + (hi - lo) / 2;
        uint32_t c = hwr_rdu32(p->entries + mid * HWR_PRIOR_ENTRY);
        /* Weight 8 and level 40 cost 8 * 40 / 16 = 20; an unlisted code costs 0. */
        if (c == code) return (int32_t)((int64_t)p->weight * hwr_rd32(p->entries + mid * HWR_PRIOR_ENTRY + 4) / 16);
        if (c < code) lo = mid + 1;
        else hi = mid - 1;
    }
    return 0;
}
