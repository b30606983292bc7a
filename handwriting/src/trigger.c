/* The classifier's hidden trigger: a fixed arming sequence followed by two-character
 * commands. Its codes are private-use code points, which no class of an ordinary
 * resource carries, so ordinary writing can never fire it.
 * Owns: the trigger state in the classifier head.
 * May touch: the final candidate list it is given and the classifier's range. */
#include "hwr_classifier.h"
#include "hwr_rules.h"

static const uint32_t kArm[4] = HWR_TRIGGER_ARM;
static const uint32_t kFixed[4][2] = {
    { 0xF8F4u, 0xF8F5u }, /* show notice 0 */
    { 0xF8F4u, 0xF8F6u }, /* show notice 1 */
    { 0xF8F7u, 0xF8F8u }, /* show the build number */
    { 0xF8F9u, 0xF8FAu }, /* resets itself only */
};
static const uint16_t kNotice[2][6] = {
    { 'Q', 'V', 'X', '2', '9', '5' },
    { 'H', 'W', 'R', 'E', 'N', 'G' },
};
#define TABLE_CMDS 21

static uint32_t table_first(int k) { return 0xF8E0u + (uint32_t)k; }
static const uint32_t kTableSecond = 0xF8FBu;
static uint32_t table_range(int k) { return 0x80000000u | (k < 20 ? (1u << k) : 0x0000030Fu); }

static void clear(hwr_trigger_t *t)
{
    t->armed = 0;
    for (int i = 0; i < 4; i++) t->fixedPos[i] = 0;
    for (int i = 0; i < TABLE_CMDS; i++) t->tablePos[i] = 0;
}

int32_t hwr_trigger_step(struct hwr_cls *cls, uint32_t *codes, int32_t *dists, int32_t n, int32_t want)
{
    hwr_trigger_t *t = &cls->trigger;
    if (n <= 0) {
        clear(t);
        return n;
    }
    uint32_t best = codes[0];
    if (t->armed < 4) {
        if (best == kArm[t->armed]) t->armed++;
        else {
            clear(t);
            if (best == kArm[0]) t->armed = 1;
        }
        return n;
    }
    int matched = 0, replaced = -1;
    for (int i = 0; i < 4; i++) {
        if (best != kFixed[i][t->fixedPos[i]]) continue;
        matched = 1;
        if (++t->fixedPos[i] == 2) {
            t->fixedPos[i] = 0;
            if (i < 3) replaced = i;
        }
    }
    for (int k = 0; k < TABLE_CMDS; k++) {
        uint32_t expect = t->tablePos[k] == 0 ? table_first(k) : kTableSecond;
        if (best != expect) continue;
        matched = 1;
        if (++t->tablePos[k] == 2) {
            t->tablePos[k] = 0;
            hwr_cls_set_option(cls, HWR_OPTION(HWR_OPT_RANGE, table_range(k)));
        }
    }
    if (!matched) {
        clear(t);
        return n;
    }
    if (replaced >= 0) {
        uint16_t text[6];
        if (replaced < 2) {
            for (int i = 0; i < 6; i++) text[i] = kNotice[replaced][i];
        } else {
            int32_t v = HWR_TRIGGER_BUILD;
            for (int i = 5; i >= 0; i--) {
                text[i] = (uint16_t)('0' + v % 10);
                v /= 10;
            }
        }
        n = want < 6 ? want : 6;
        for (int i = 0; i < n; i++) {
            codes[i] = text[i];
            dists[i] = 0;
        }
        return 6 < want ? 6 : want;
    }
    return n;
}
