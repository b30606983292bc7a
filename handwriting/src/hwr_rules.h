/* Plausibility rules and the hidden trigger of the classifier (internal). */
#ifndef HWR_RULES_H
#define HWR_RULES_H

#include <stdint.h>
#include "hwr_ink.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct hwr_cand {
    int32_t dist;
    uint32_t code;
    int32_t index;
} cand_t;

/* Ranks the candidates the ink contradicts, then late non-CJK candidates, behind the others
 * (each such step adds 32,767); with some candidate left standing they are then pulled in
 * to just behind it, HWR_RULE_MARGIN behind, so that the row keeps them within reach. */
void hwr_rules_apply(const hwr_summary_t *s, cand_t *list, int32_t n);
#define HWR_RULES_LIST 128
#define HWR_RULE_MARGIN 256
/* The pull-in step of hwr_rules_apply: pens[i] is how often candidate i was pushed back.
 * Keeps the order of the pushed-back distances; unchanged when no candidate is free of
 * push-backs or n exceeds HWR_RULES_LIST. */
void hwr_rules_pull_in(cand_t *list, const uint8_t *pens, int32_t n);
/* Puts the frequent character of an identical-shape pair (一 and -, 十 and +, 口 and 囗 ...)
 * before its twin when the twin leads by at most HWR_TWIN_MARGIN (part of hwr_rules_apply).
 * On the score scale of the built resource a plainly written 一 trails - by up to about 400. */
#define HWR_TWIN_MARGIN 512
void hwr_twins_apply(cand_t *list, int32_t n);
/* Number of penalties the rule of code gives for this ink (0 when none or no rule). */
int hwr_rule_penalties(const hwr_summary_t *s, uint32_t code);

struct hwr_cls;
/* Advances the trigger on the final candidate list; may replace it. Returns the count. */
int32_t hwr_trigger_step(struct hwr_cls *cls, uint32_t *codes, int32_t *dists, int32_t n, int32_t want);

/* Trigger constants: private-use code points that no character class of an
 * ordinary resource carries, so that ordinary writing can never arm it. */
#define HWR_TRIGGER_ARM { 0xF8F0u, 0xF8F1u, 0xF8F2u, 0xF8F3u }
#define HWR_TRIGGER_BUILD 2662400

#ifdef __cplusplus
}
#endif

#endif
