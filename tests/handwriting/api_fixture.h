/* Fixture of the API, search and prediction tests: resource images whose classes are
 * the engine's own features of synthetic inks, and inks placed on a writing pad as
 * the caller's 16-bit points. Header-only: each test is its own executable. */
#ifndef HWR_API_FIXTURE_H
#define HWR_API_FIXTURE_H

#include <string.h>
#include "iHCR.h"
#include "testmodel.h"

#define FX_IMAGE_MAX (1 << 20)
#define FX_POINTS_MAX 4096

static uint8_t fx_image[FX_IMAGE_MAX]; /* the engine reads the image in place */
static int fx_image_len;

typedef struct fx_lm {
    const uint16_t *codes;       /* level 1, sorted */
    const int8_t *scores;
    int n;
    const uint16_t (*pairs)[2];  /* level 2, sorted */
    const int8_t *pairScores;
    int npairs;
} fx_lm_t;

/* Builds an image of a "gmm" model over the classes and an optional "chn" model. */
static inline int fx_build(const tm_class_t *cls, int n, const fx_lm_t *lm)
{
    hwrw_buf_t b;
    hwrw_init(&b);
    if (n > 0) {
        size_t at = hwrw_begin(&b, HWR_SECTION_MODELS);
        size_t s = hwrw_begin(&b, HWR_SUB_GMM);
        tm_gmm_record(&b, cls, n, 0, 64);
        hwrw_end(&b, s);
        hwrw_end(&b, at);
    }
    if (lm) {
        size_t at = hwrw_begin(&b, HWR_SECTION_LM);
        size_t s = hwrw_begin(&b, HWR_SUB_NGRAM);
        tm_chn(&b, lm->codes, lm->scores, lm->n, lm->pairs, lm->pairScores, lm->npairs);
        hwrw_end(&b, s);
        hwrw_end(&b, at);
    }
    int ok = !b.failed && b.len <= FX_IMAGE_MAX;
    if (ok) {
        memcpy(fx_image, b.data, b.len);
        fx_image_len = (int)b.len;
    }
    hwrw_release(&b);
    return ok ? 0 : -1;
}

static inline tm_class_t fx_class(uint32_t code, const tm_ink_t *ink)
{
    tm_class_t c;
    memset(&c, 0, sizeof c);
    c.code = code;
    c.mask = 0x200;
    c.ink = ink;
    return c;
}

/* Caller's points being assembled: inks placed side by side on a pad. */
typedef struct fx_pad {
    iHCR_POINT_T pt[FX_POINTS_MAX];
    int n;
} fx_pad_t;

/* Appends an ink scaled by num/den and moved by (dx, dy); its pen-ups become (-1, -1). */
static inline void fx_place(fx_pad_t *pad, const tm_ink_t *ink, int dx, int dy, int num, int den)
{
    for (int32_t i = 0; i < ink->n && pad->n < FX_POINTS_MAX; i++) {
        if (!ink->pt[i].pen) {
            pad->pt[pad->n].x = -1;
            pad->pt[pad->n].y = -1;
        } else {
            pad->pt[pad->n].x = (short)(ink->pt[i].x * num / den + dx);
            pad->pt[pad->n].y = (short)(ink->pt[i].y * num / den + dy);
        }
        pad->n++;
    }
}

#endif
