/* libFuzzer target: the classifier's hidden trigger on arbitrary sequences of best
 * candidates: each input byte picks the best code of one classification from the trigger's
 * own codes and a few ordinary ones; the list it may replace stays within the capacity.
 * Seeds: the arming sequence followed by each command. */
#include "fuzz_image.h"
#include "hwr_classifier.h"
#include "hwr_rules.h"

static const uint32_t kArm[4] = HWR_TRIGGER_ARM;

/* byte -> code: 0-3 arming, 4-10 the fixed commands' codes, 11-31 the table commands'
 * first codes, 32 their second, others ordinary characters */
static uint32_t code_of(uint8_t b)
{
    static const uint32_t fixed[7] = { 0xF8F4u, 0xF8F5u, 0xF8F6u, 0xF8F7u, 0xF8F8u, 0xF8F9u, 0xF8FAu };
    b %= 40;
    if (b < 4) return kArm[b];
    if (b < 11) return fixed[b - 4];
    if (b < 32) return 0xF8E0u + (uint32_t)(b - 11);
    if (b == 32) return 0xF8FBu;
    return 0x4E00u + b;
}

static void write_seeds(void)
{
    static const uint8_t fixed[4][2] = { { 4, 5 }, { 4, 6 }, { 7, 8 }, { 9, 10 } };
    uint8_t buf[8] = { 0, 1, 2, 3 };
    char name[32];
    for (int i = 0; i < 4; i++) {
        buf[4] = fixed[i][0];
        buf[5] = fixed[i][1];
        buf[6] = 6; /* then a short list wanted */
        snprintf(name, sizeof name, "trigger-fixed-%d", i);
        fz_seed(name, buf, 7);
    }
    for (int k = 0; k < 21; k++) {
        buf[4] = (uint8_t)(11 + k);
        buf[5] = 32;
        snprintf(name, sizeof name, "trigger-table-%d", k);
        fz_seed(name, buf, 6);
    }
}

FZ_INITIALIZE(-1, write_seeds)

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    hwr_work_init(hwr_work_buffer(), HWR_WORK_SIZE, NULL);
    hwr_cls_t *cls = hwr_classifier(hwr_instance());
    hwr_cls_init(cls);
    uint32_t codes[16];
    int32_t dists[16];
    for (size_t i = 0; i < size; i++) {
        int32_t want = 1 + (data[i] >> 6) * 5; /* 1, 6, 11 or 16 */
        int32_t n = data[i] == 255 ? 0 : want;
        for (int32_t k = 0; k < n; k++) {
            codes[k] = k == 0 ? code_of(data[i]) : 0x4E00u + (uint32_t)k;
            dists[k] = k;
        }
        int32_t got = hwr_trigger_step(cls, codes, dists, n, want);
        if (got < 0 || got > want) abort();
        if ((cls->range & 0x80000000u) == 0) abort(); /* a table command keeps range bit 31 */
    }
    return 0;
}
