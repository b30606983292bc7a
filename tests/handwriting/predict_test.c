/* Prediction (back-off to shorter contexts, no duplicates, kept characters, the
 * 256-code cap, user word pairs first), word learning into the user word store,
 * homophones, simplified/traditional conversion and character learning with 200
 * stored samples. */
#include <string.h>
#include "check.h"
#include "api_fixture.h"
#include "hwr_predict.h"

enum { KA = 0x4E00, KB = 0x4E01, KC = 0x4E02, KX = 0x4E10, KY = 0x4E11, KZ = 0x4E12, STOP = 0x3002 };
static unsigned short out[1024];

/* Order 3: A B -> X; B -> , 0 a U+3002 Y Z; everything else has no continuation. */
static int build_trigram_image(void)
{
    static const uint16_t l1codes[] = { 1, ',', '0', 'a', STOP, KA, KB, KC, KX, KY, KZ };
    enum { N1 = 11 };
    hwrw_node_t root = { 0, 0, 0, 0 }, l1[N1], l2[7], l3[1];
    memset(l1, 0, sizeof l1);
    for (int i = 0; i < N1; i++) {
        l1[i].code = l1codes[i];
        l1[i].score = -20;
        l1[i].backoff = -3;
    }
    int ia = 5, ib = 6, ix = 8;
    l1[ia].link = HWR_LM_LINK(0, 1);
    l1[ib].link = HWR_LM_LINK(1, 6);
    l1[7].link = HWR_LM_LINK(7, 0);
    static const uint16_t bkids[6] = { ',', '0', 'a', STOP, KY, KZ };
    static const int8_t bscore[6] = { 0, -8, 0, -9, -5, -3 };
    l2[0] = (hwrw_node_t){ KB, -1, -2, HWR_LM_LINK(0, 1) };
    for (int i = 0; i < 6; i++) {
        int last = i == 0 ? 1 : i == 1 ? 2 : i == 2 ? 3 : i == 3 ? 4 : i == 4 ? 9 : 10;
        l2[1 + i] = (hwrw_node_t){ bkids[i], bscore[i], -2, HWR_LM_STATE(1, last) };
    }
    l3[0] = (hwrw_node_t){ KX, -1, 0, HWR_LM_STATE(1, ix) };
    int32_t counts[4] = { 1, N1, 7, 1 };
    const hwrw_node_t *levels[4] = { &root, l1, l2, l3 };
    hwrw_buf_t b;
    hwrw_init(&b);
    size_t at = hwrw_begin(&b, HWR_SECTION_LM);
    size_t s = hwrw_begin(&b, HWR_SUB_NGRAM);
    hwrw_ngram(&b, 3, 1, 4, counts, levels);
    hwrw_end(&b, s);
    hwrw_end(&b, at);
    memcpy(fx_image, b.data, b.len);
    fx_image_len = (int)b.len;
    hwrw_release(&b);
    return 0;
}

static int same(const unsigned short *got, int n, const uint16_t *want, int m)
{
    if (n != m) return 0;
    for (int i = 0; i < n; i++)
        if (got[i] != want[i]) return 0;
    return 1;
}

static int distinct(const unsigned short *v, int n)
{
    for (int i = 0; i < n; i++)
        for (int j = i + 1; j < n; j++)
            if (v[i] == v[j]) return 0;
    return 1;
}

static void test_prediction(void)
{
    CHECK_EQ(build_trigram_image(), 0);
    CHECK_EQ(iHCR_Init(fx_image, fx_image_len), 0);
    unsigned short ab[2] = { KA, KB }, cb[2] = { KC, KB }, b1[1] = { KB };
    /* arguments */
    CHECK_EQ(iHCR_Predict(NULL, 1, out, 8), iHCR_ERR_ARGUMENT);
    CHECK_EQ(iHCR_Predict(ab, 0, out, 8), iHCR_ERR_ARGUMENT);
    CHECK_EQ(iHCR_Predict(ab, 2, NULL, 8), iHCR_ERR_ARGUMENT);
    CHECK_EQ(iHCR_Predict(ab, 2, out, 0), iHCR_ERR_ARGUMENT);
    /* the full context first, then its last character; only the kept characters */
    static const uint16_t full[5] = { KX, KZ, KY, '0', STOP };
    int n = iHCR_Predict(ab, 2, out, 8);
    CHECK(same(out, n, full, 5));
    /* a shorter context fills the space left; its best successors are taken before
     * the filter, so punctuation at the top of the list leaves space unused */
    CHECK_EQ(iHCR_Predict(ab, 2, out, 3), 1);
    CHECK_EQ(iHCR_Predict(ab, 2, out, 4), 2);
    CHECK(out[0] == KX && out[1] == KZ);
    /* no continuation of the full context: the last character's alone, once */
    static const uint16_t backoff[4] = { KZ, KY, '0', STOP };
    n = iHCR_Predict(cb, 2, out, 8);
    CHECK(same(out, n, backoff, 4));
    n = iHCR_Predict(b1, 1, out, 8);
    CHECK(same(out, n, backoff, 4));
    /* a long context behaves like its last characters */
    unsigned short longctx[40];
    for (int i = 0; i < 40; i++) longctx[i] = i % 2 ? KA : KC;
    longctx[38] = KA;
    longctx[39] = KB;
    n = iHCR_Predict(longctx, 40, out, 8);
    CHECK(same(out, n, full, 5));
    unsigned short none[1] = { KZ };
    CHECK_EQ(iHCR_Predict(none, 1, out, 8), 0);

    /* learnt pairs come first, youngest first, as learnt; no duplicates after them */
    static uint8_t store[8016];
    memset(store, 0, sizeof store);
    CHECK_EQ(iHCR_LoadUserWord(NULL, 8016), iHCR_ERR_ARGUMENT);
    CHECK_EQ(iHCR_LoadUserWord(store, 0), iHCR_ERR_ARGUMENT);
    CHECK_EQ(iHCR_LoadUserWord(store, sizeof store), 0);
    int32_t cap, count, changed;
    memcpy(&cap, store + 4, 4);
    CHECK_EQ(cap, 1000);
    unsigned short by[2] = { KB, KY }, bq[2] = { KB, 'q' }, word9[9], word10[10];
    for (int i = 0; i < 10; i++) word9[i % 9] = word10[i] = (unsigned short)(0x5000 + i);
    CHECK_EQ(iHCR_LearnWord(by, 1), iHCR_ERR_ARGUMENT);
    CHECK_EQ(iHCR_LearnWord(word10, 10), iHCR_ERR_ARGUMENT);
    CHECK_EQ(iHCR_LearnWord(NULL, 2), iHCR_ERR_ARGUMENT);
    memcpy(&count, store + 8, 4);
    CHECK_EQ(count, 0);
    CHECK_EQ(iHCR_LearnWord(by, 2), 0);
    CHECK_EQ(iHCR_LearnWord(bq, 2), 0);
    memcpy(&changed, store + 12, 4);
    CHECK_EQ(changed, 1);
    static const uint16_t learnt[6] = { 'q', KY, KZ, '0', STOP };
    n = iHCR_Predict(b1, 1, out, 8);
    CHECK(same(out, n, learnt, 5));
    CHECK(distinct(out, n));
    /* a three-character word stores two pairs; a known pair only gets younger */
    unsigned short abc[3] = { KA, KB, KC };
    CHECK_EQ(iHCR_LearnWord(abc, 3), 0);
    memcpy(&count, store + 8, 4);
    CHECK_EQ(count, 4);
    CHECK_EQ(iHCR_LearnWord(by, 2), 0);
    memcpy(&count, store + 8, 4);
    CHECK_EQ(count, 4);
    n = iHCR_Predict(b1, 1, out, 8);
    CHECK(n >= 3 && out[0] == KY && out[1] == KC && out[2] == 'q'); /* ties by storage order */
    int16_t uses;
    memcpy(&uses, store + 16 + 6, 2);
    CHECK_EQ(uses, 2);
    CHECK_EQ(iHCR_LearnWord(word9, 9), 0);
    memcpy(&count, store + 8, 4);
    CHECK_EQ(count, 12);
    /* a full store overwrites its oldest pair of that first character */
    static uint8_t small[8016];
    memset(small, 0, sizeof small);
    int32_t two = 2;
    memcpy(small + 4, &two, 4);
    CHECK_EQ(iHCR_LoadUserWord(small, sizeof small), 0);
    unsigned short bx[2] = { KB, KX };
    CHECK_EQ(iHCR_LearnWord(by, 2), 0);
    CHECK_EQ(iHCR_LearnWord(bq, 2), 0);
    CHECK_EQ(iHCR_LearnWord(bx, 2), 0);
    memcpy(&count, small + 8, 4);
    CHECK_EQ(count, 2);
    uint16_t second0;
    memcpy(&second0, small + 16 + 2, 2);
    CHECK_EQ(second0, KX); /* (B, Y) was the oldest */
    /* a buffer under the minimum detaches the store */
    CHECK_EQ(iHCR_LoadUserWord(small, 100), 0);
    CHECK_EQ(iHCR_LearnWord(by, 2), 0);
    n = iHCR_Predict(b1, 1, out, 8);
    CHECK(same(out, n, backoff, 4));
    CHECK_EQ(iHCR_Exit(), 0);

    /* scratch space that cannot be had fails the prediction */
    static uint8_t tiny[16];
    hwr_pool_t pool;
    hwr_pool_init(&pool, tiny, sizeof tiny, 0);
    hwr_dict_t dict;
    memset(&dict, 0, sizeof dict);
    CHECK_EQ(iHCR_Init(fx_image, fx_image_len), 0);
    dict = *hwr_dictionary(hwr_instance());
    dict.lm = &dict.lmDesc;
    uint16_t o16[8];
    uint16_t b16[1] = { KB };
    CHECK_EQ(hwr_predict(&dict, &pool, b16, 1, o16, 8), -1);
    CHECK_EQ(iHCR_Exit(), 0);
}

static void test_cap(void)
{
    enum { KIDS = 300 };
    static uint16_t codes[KIDS + 1];
    static int8_t scores[KIDS + 1], pscores[KIDS];
    static uint16_t pairs[KIDS][2];
    codes[0] = 0x4E00;
    for (int i = 0; i < KIDS; i++) {
        codes[i + 1] = (uint16_t)(0x5000 + i);
        pairs[i][0] = 0x4E00;
        pairs[i][1] = (uint16_t)(0x5000 + i);
        pscores[i] = (int8_t)(-(i % 100));
    }
    fx_lm_t lm = { codes, scores, KIDS + 1, (const uint16_t(*)[2])pairs, pscores, KIDS };
    CHECK_EQ(fx_build(NULL, 0, &lm), 0);
    CHECK_EQ(iHCR_Init(fx_image, fx_image_len), 0);
    unsigned short k[1] = { 0x4E00 };
    static const int rows[][2] = { { 1000, 256 }, { 300, 256 }, { 256, 256 }, { 255, 255 }, { 1, 1 } };
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; i++) {
        out[rows[i][1]] = 0xBEEF;
        CHECK_EQ(iHCR_Predict(k, 1, out, rows[i][0]), rows[i][1]);
        CHECK_EQ(out[rows[i][1]], 0xBEEF); /* nothing past the count */
    }
    CHECK(distinct(out, 1) && out[0] == 0x5000);
    CHECK_EQ(iHCR_Predict(k, 1, out, 1000), 256);
    CHECK(distinct(out, 256));
    for (int i = 1; i < 256; i++) CHECK(-(int)((out[i - 1] - 0x5000) % 100) >= -(int)((out[i] - 0x5000) % 100));
    CHECK_EQ(iHCR_Exit(), 0);
    /* an image without a language model predicts nothing */
    static const uint8_t junk[] = "csv\n\x01\x00\x00\x00x";
    CHECK_EQ(iHCR_Init(junk, (int)sizeof junk - 1), 0);
    CHECK_EQ(iHCR_Predict(k, 1, out, 8), 0);
    CHECK_EQ(iHCR_Exit(), 0);
}

static int index_of(const unsigned short *v, int n, unsigned short c, int from)
{
    for (int i = from; i < n; i++)
        if (v[i] == c) return i;
    return -1;
}

static void test_homophones_and_conversion(void)
{
    CHECK_EQ(iHCR_GetHomophone(0x957F, NULL, 8), 0);
    CHECK_EQ(iHCR_GetHomophone(0x957F, out, 0), 0);
    CHECK_EQ(iHCR_GetHomophone('A', out, 8), 1); /* no reading: the code itself */
    CHECK_EQ(out[0], 'A');
    CHECK_EQ(iHCR_GetHomophone(0x957F, out, 3), 3);
    /* 长 reads zhang and chang: both groups, zhang's first, 长 in each */
    int n = iHCR_GetHomophone(0x957F, out, 1024);
    int first = index_of(out, n, 0x957F, 0), second = index_of(out, n, 0x957F, first + 1);
    CHECK(first >= 0 && second > first);
    CHECK_EQ(index_of(out, n, 0x957F, second + 1), -1);
    int zhang = index_of(out, n, 0x5F20, 0), chang = index_of(out, n, 0x5E38, 0); /* 张, 常 */
    CHECK(zhang >= 0 && zhang < second && chang > first && chang > zhang);
    /* the group of reading a begins with 啊 */
    CHECK(iHCR_GetHomophone(0x554A, out, 4) >= 1 && out[0] == 0x554A);
    typedef struct { int code, s2t, t2s; } conv_row_t;
    static const conv_row_t rows[] = {
        { 0, 0, 0 },
        { 0x4E07, 0x842C, 0x4E07 }, /* 万 -> 萬; already simplified */
        { 0x4E22, 0x4E1F, 0x4E22 }, /* 丢 -> 丟 */
        { 0x4E7E, 0x4E7E, 0x5E72 }, /* 乾 -> 干 */
        { 0x9F9F, 0x9F9C, 0x9F9F }, /* 龟 -> 龜 */
        { 0x9F9C, 0x9F9C, 0x9F9F },
        { 'A', 'A', 'A' },
    };
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; i++) {
        CHECK_EQ(iHCR_Simp2Trad(rows[i].code), rows[i].s2t);
        CHECK_EQ(iHCR_Trad2Simp(rows[i].code), rows[i].t2s);
    }
    /* the tables run from 万 -> 萬 and 丟 -> 丢 to 龟 -> 龜 and 龜 -> 龟 */
    CHECK(hwr_s2t[0] == 0x4E07 && hwr_s2t[1] == 0x842C);
    CHECK(hwr_t2s[0] == 0x4E1F && hwr_t2s[1] == 0x4E22);
    CHECK(hwr_s2t[2 * hwr_s2t_count - 2] == 0x9F9F && hwr_s2t[2 * hwr_s2t_count - 1] == 0x9F9C);
    CHECK(hwr_t2s[2 * hwr_t2s_count - 2] == 0x9F9C && hwr_t2s[2 * hwr_t2s_count - 1] == 0x9F9F);
    /* tables sorted, as the binary searches need */
    for (int i = 1; i < hwr_s2t_count; i++) CHECK(hwr_s2t[2 * i] > hwr_s2t[2 * i - 2]);
    for (int i = 1; i < hwr_t2s_count; i++) CHECK(hwr_t2s[2 * i] > hwr_t2s[2 * i - 2]);
    for (int i = 1; i < hwr_reading_pairs; i++) CHECK(hwr_reading_index[2 * i] >= hwr_reading_index[2 * i - 2]);
    for (int i = 1; i < HWR_UNITS; i++) CHECK(hwr_units[i].code > hwr_units[i - 1].code);
    uint16_t t[3];
    CHECK_EQ(hwr_unit_text(0x80001042u, t), 2);
    CHECK(t[0] == '4' && t[1] == '2');
    CHECK_EQ(hwr_unit_text(0x80001100u, t), 2);
    CHECK(t[0] == 'i' && t[1] == 'n');
    CHECK_EQ(hwr_unit_text(0x80001109u, t), 3); /* "ing" */
    CHECK_EQ(hwr_unit_text(0x80002352u, t), 2);  /* "cm" */
    CHECK_EQ(hwr_unit_text(0x800010A0u, t), 0);  /* no such unit */
    CHECK_EQ(hwr_unit_text(0x1042u, t), 0);      /* not a unit code */
}

static void test_learn_char(void)
{
    static tm_ink_t inks[3];
    tm_class_t c[3];
    for (int k = 0; k < 3; k++) {
        tm_shape(k, &inks[k]);
        c[k] = fx_class(0x4E01u + (uint32_t)k, &inks[k]);
    }
    CHECK_EQ(fx_build(c, 3, NULL), 0);
    CHECK_EQ(iHCR_Init(fx_image, fx_image_len), 0);
    fx_pad_t pad;
    pad.n = 0;
    fx_place(&pad, &inks[1], 0, 0, 1, 1);
    CHECK_EQ(iHCR_LearnChar(NULL, 5, 0x4E01), iHCR_ERR_ARGUMENT);
    CHECK_EQ(iHCR_LearnChar(pad.pt, 0, 0x4E01), iHCR_ERR_ARGUMENT);
    CHECK_EQ(iHCR_LearnChar(pad.pt, pad.n, 0x4E01), 0); /* no memory: nothing stored */
    static uint8_t mem[4 + 18408];
    CHECK_EQ(iHCR_LoadUserDict(NULL, 0), 0);
    CHECK_EQ(iHCR_LoadUserDict(mem, 0), iHCR_ERR_ARGUMENT);
    CHECK_EQ(iHCR_LoadUserDict(mem, 100), iHCR_ERR_ARGUMENT); /* too small for one model */
    CHECK_EQ(iHCR_LoadUserDict(mem, sizeof mem), 0);
    int32_t tag, cnt, code;
    int16_t life;
    memcpy(&tag, mem, 4);
    CHECK_EQ(tag, 0x12345678);
    for (int i = 0; i < 200; i++) CHECK_EQ(iHCR_LearnChar(pad.pt, pad.n, 0x4E01), 0);
    memcpy(&cnt, mem + 4 + 4, 4);
    CHECK_EQ(cnt, 200);
    memcpy(&life, mem + 4 + 8 + 10, 2);
    CHECK_EQ(life, 56);
    /* the 201st replaces the sample with the smallest life, the first one */
    CHECK_EQ(iHCR_LearnChar(pad.pt, pad.n, 0x4E03), 0);
    memcpy(&cnt, mem + 4 + 4, 4);
    CHECK_EQ(cnt, 200);
    memcpy(&code, mem + 4 + 8 + 4, 4);
    CHECK_EQ(code, 0x4E03);
    memcpy(&life, mem + 4 + 8 + 10, 2);
    CHECK_EQ(life, 255);
    /* loading the saved memory again keeps what was learnt */
    CHECK_EQ(iHCR_Exit(), 0);
    CHECK_EQ(iHCR_Init(fx_image, fx_image_len), 0);
    CHECK_EQ(iHCR_LoadUserDict(mem, sizeof mem), 0);
    memcpy(&cnt, mem + 4 + 4, 4);
    CHECK_EQ(cnt, 200);
    CHECK_EQ(iHCR_Exit(), 0);
}

int main(void)
{
    test_prediction();
    test_cap();
    test_homophones_and_conversion();
    test_learn_char();
    CHECK_DONE();
}
