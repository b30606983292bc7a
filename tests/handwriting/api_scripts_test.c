/* The letters of other scripts through iHCR_Recognize: a class counts only when the range
 * has its category (the HMI's range never answers with Cyrillic or Vietnamese letters), and
 * with the Cyrillic category a Cyrillic letter comes before the Latin letter of its shape,
 * however the two score; other candidates keep their order. */
#include <string.h>
#include "check.h"
#include "api_fixture.h"
#include "hwr_scripts.h"

enum { CYR_A = 0x410, CYR_ES = 0x421, CYR_HA = 0x425, VIET_A_ACUTE = 0xE1 };
static tm_ink_t inks[6];
static unsigned short out[16];

static int recognise(const tm_ink_t *ink, unsigned range)
{
    CHECK_EQ(iHCR_SetParam(iHCR_PARAM_RANGE, range), 0);
    fx_pad_t pad;
    pad.n = 0;
    fx_place(&pad, ink, 100, 100, 1, 1);
    memset(out, 0, sizeof out);
    return iHCR_Recognize(pad.pt, pad.n, out, 8);
}

static int position(uint32_t code, int n)
{
    for (int i = 0; i < n; i++)
        if (out[i] == code) return i;
    return -1;
}

/* ink 0: A and А (А scored worse); ink 1: C and С (С better); ink 2: á; ink 3: a Chinese
 * character; ink 4: X, whose twin Х is trained on another ink (5) and so not in X's row */
static int build_image(void)
{
    tm_class_t c[8];
    c[0] = fx_class('A', &inks[0]);
    c[0].mask = 0x002;
    c[1] = fx_class(CYR_A, &inks[0]);
    c[1].mask = (int32_t)iHCR_CATEGORY_CYRILLIC;
    c[1].delta[0] = 60;
    c[2] = fx_class('C', &inks[1]);
    c[2].mask = 0x002;
    c[2].delta[0] = 40;
    c[3] = fx_class(CYR_ES, &inks[1]);
    c[3].mask = (int32_t)iHCR_CATEGORY_CYRILLIC;
    c[4] = fx_class(VIET_A_ACUTE, &inks[2]);
    c[4].mask = (int32_t)iHCR_CATEGORY_VIETNAMESE;
    c[5] = fx_class(0x4E01u, &inks[3]);
    c[6] = fx_class('X', &inks[4]);
    c[6].mask = 0x002;
    c[7] = fx_class(CYR_HA, &inks[5]);
    c[7].mask = (int32_t)iHCR_CATEGORY_CYRILLIC;
    return fx_build(c, 8, NULL);
}

typedef struct row {
    int ink;
    unsigned range;
    uint32_t first;  /* expected first candidate */
    uint32_t absent; /* a code that must not be among the candidates (0: none) */
    uint32_t second; /* expected right behind the first (0: not checked) */
} row_t;

static void test_ranges_and_order(void)
{
    const unsigned ru = iHCR_RANGE_HMI | iHCR_CATEGORY_CYRILLIC, vi = iHCR_RANGE_HMI | iHCR_CATEGORY_VIETNAMESE;
    static row_t rows[] = {
        { 0, iHCR_RANGE_HMI, 'A', CYR_A, 0 },   /* Chinese and English UI: no Cyrillic at all */
        { 0, 0, CYR_A, 0, 'A' },                /* Russian UI: А before A, though it scores worse */
        { 1, 0, CYR_ES, 0, 'C' },               /* С already first stays first */
        { 1, iHCR_RANGE_HMI, 'C', CYR_ES, 0 },
        { 0, 0, 'A', CYR_A, 0 },                /* Vietnamese UI: no Cyrillic, no reordering */
        { 2, 0, VIET_A_ACUTE, 0, 0 },
        { 2, iHCR_RANGE_HMI, 0, VIET_A_ACUTE, 0 },
        { 3, 0, 0x4E01u, 0, 0 },                /* the Chinese character keeps first place */
        { 4, 0, CYR_HA, 0, 'X' },               /* Russian UI: Х put in front though not in the row */
        { 4, iHCR_RANGE_HMI, 'X', CYR_HA, 0 },
        { 4, 0, 'X', CYR_HA, 0 },               /* Vietnamese UI */
    };
    rows[1].range = ru;
    rows[2].range = ru;
    rows[4].range = vi;
    rows[5].range = vi;
    rows[7].range = ru;
    rows[8].range = ru;
    rows[10].range = vi;
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; i++) {
        int n = recognise(&inks[rows[i].ink], rows[i].range);
        CHECK(n >= 1);
        if (rows[i].first) CHECK_EQ(out[0], rows[i].first);
        if (rows[i].absent) CHECK_EQ(position(rows[i].absent, n), -1);
        if (rows[i].second) CHECK_EQ(position(rows[i].second, n), 1);
        if (n < 1 || (rows[i].first && out[0] != rows[i].first)) fprintf(stderr, "row %zu: first %04X\n", i, out[0]);
    }
}

/* The row order itself: every Cyrillic twin of a Latin letter moves in front of it, the
 * others keep their places; without the Cyrillic category nothing moves. */
static void test_row_order(void)
{
    typedef struct order_row {
        uint32_t in[6], want[6];
        int n;
        uint32_t range;
    } order_row_t;
    static const order_row_t rows[] = {
        { { 'y', 0x4E00, 0x443, 0x423 }, { 0x443, 0x423, 'y', 0x4E00 }, 4, iHCR_CATEGORY_CYRILLIC }, /* у У y */
        { { 'B', 'b', 0x432 }, { 0x432, 'B', 'b' }, 3, iHCR_CATEGORY_CYRILLIC },                    /* в B */
        { { 0x41D, 'H', 'K' }, { 0x41D, 'H', 'K' }, 3, iHCR_CATEGORY_CYRILLIC },                    /* Н first already */
        { { 'D', 0x414, '0', 0x41E }, { 'D', 0x414, '0', 0x41E }, 4, iHCR_CATEGORY_CYRILLIC },      /* no twins: Д D, О 0 */
        { { 'A', 0x410 }, { 'A', 0x410 }, 2, 0x30F },                                                /* Latin UI range */
        { { 'A', 0x410, '!', 0x1ECB }, { 'A', 0x410, 0x1ECB, '!' }, 4, iHCR_CATEGORY_VIETNAMESE },   /* ị before ! */
        { { '!', 0x1ECB }, { '!', 0x1ECB }, 2, iHCR_CATEGORY_CYRILLIC },
    };
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; i++) {
        uint32_t codes[6];
        memcpy(codes, rows[i].in, sizeof codes);
        hwr_script_order(codes, rows[i].n, rows[i].range);
        for (int k = 0; k < rows[i].n; k++) CHECK_EQ(codes[k], rows[i].want[k]);
    }
    hwr_script_order(NULL, 3, iHCR_CATEGORY_CYRILLIC); /* no row: nothing happens */
}

int main(void)
{
    for (int k = 0; k < 6; k++) tm_shape(k * 5, &inks[k]);
    CHECK_EQ(build_image(), 0);
    CHECK_EQ(iHCR_Init(fx_image, fx_image_len), 0);
    test_ranges_and_order();
    CHECK_EQ(iHCR_Exit(), 0);
    test_row_order();
    CHECK_DONE();
}
