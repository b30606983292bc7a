/* Shared by the engine's fuzz targets: the images they run on (every section kind, the
 * model constants ordinary, from fullimage.c) and the seeds they write when asked.
 * With HMI_FUZZ_SEEDS=<folder>, a target's initialisation writes its seed inputs there
 * (scripts/fuzz does so for a target without a committed corpus). */
#ifndef HWR_FUZZ_IMAGE_H
#define HWR_FUZZ_IMAGE_H

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "api_fixture.h"
#include "fullimage.h"

#define FZ_CLASSES 10

static tm_ink_t fz_inks[FZ_CLASSES];
static tm_class_t fz_cls[FZ_CLASSES];

/* Chinese classes, Latin letters, digits and punctuation, the iteration mark and two
 * multi-character units. */
static inline void fz_classes(void)
{
    static const uint32_t codes[FZ_CLASSES] = { 0x4E00, 0x4E8C, 0x4EBA, 0x3005, 0x80001042u,
                                                0x80001109u, 'a', 'Z', '3', ',' };
    for (int k = 0; k < FZ_CLASSES; k++) {
        tm_shape(k, &fz_inks[k]);
        fz_cls[k] = fx_class(codes[k], &fz_inks[k]);
        fz_cls[k].mask = k < 6 ? 0x200 : k < 9 ? 0x007 : 0x008;
    }
}

/* An image of the classes: the models of the slot bits given (0 = all four), a "chn" model,
 * the skipped and an unknown section, and the integrity section at its end. */
static inline void fz_image(hwrw_buf_t *b, int32_t slots, int extreme, int high)
{
    tm_consts_t k = extreme ? tm_consts_extreme(high) : tm_consts_default();
    k.outDim = 4; /* small matrices keep the images a few kilobytes */
    k.slots = slots;
    hwrw_init(b);
    tm_full_image(b, fz_cls, FZ_CLASSES, &k);
    hwrw_seal(b);
}

/* Builds the image into fx_image (the engine reads it in place). */
static inline void fz_install(int32_t slots)
{
    hwrw_buf_t b;
    fz_image(&b, slots, 0, 0);
    if (b.failed || b.len > FX_IMAGE_MAX) abort();
    memcpy(fx_image, b.data, b.len);
    fx_image_len = (int)b.len;
    hwrw_release(&b);
}

static inline int fz_seeding(void) { return getenv("HMI_FUZZ_SEEDS") != NULL; }

static inline void fz_seed(const char *name, const void *data, size_t len)
{
    const char *dir = getenv("HMI_FUZZ_SEEDS");
    if (!dir) return;
    char path[4096];
    snprintf(path, sizeof path, "%s/seed-%s", dir, name);
    FILE *f = fopen(path, "wb");
    if (!f) return;
    fwrite(data, 1, len, f);
    fclose(f);
}

/* The common start of a target: the classes, the image of the given slots in fx_image, and
 * the target's seeds when asked for them. */
static inline void fz_init(int32_t slots, void (*seeds)(void))
{
    fz_classes();
    if (slots >= 0) fz_install(slots);
    if (fz_seeding() && seeds) seeds();
}

/* The target's initialisation, for those that need nothing more. */
#define FZ_INITIALIZE(slots, seeds)                                                                 \
    int LLVMFuzzerInitialize(int *argc, char ***argv)                                               \
    {                                                                                               \
        (void)argc;                                                                                 \
        (void)argv;                                                                                 \
        fz_init(slots, seeds);                                                                      \
        return 0;                                                                                   \
    }

/* Seeds of the image-reading targets: every section kind with ordinary constants and with
 * either extreme, then images with only some of the models. */
static inline void fz_seed_images(const char *prefix, const int32_t *slotSets, int n)
{
    char name[48];
    for (int extreme = 0; extreme < 3; extreme++)
        for (int s = 0; s < (extreme ? 1 : n); s++) {
            hwrw_buf_t b;
            fz_image(&b, slotSets[s], extreme > 0, extreme == 2);
            snprintf(name, sizeof name, "%s-%d-%d", prefix, extreme, (int)slotSets[s]);
            fz_seed(name, b.data, b.len);
            hwrw_release(&b);
        }
}

/* Ink as the targets read it: 4 bytes a point (x, y little-endian; (-1, -1) lifts the pen). */
static inline size_t fz_put_ink(uint8_t *out, size_t at, size_t cap, const fx_pad_t *pad)
{
    for (int i = 0; i < pad->n && at + 4 <= cap; i++, at += 4) {
        out[at] = (uint8_t)pad->pt[i].x;
        out[at + 1] = (uint8_t)((uint16_t)pad->pt[i].x >> 8);
        out[at + 2] = (uint8_t)pad->pt[i].y;
        out[at + 3] = (uint8_t)((uint16_t)pad->pt[i].y >> 8);
    }
    return at;
}

static inline int fz_get_ink(const uint8_t *data, size_t size, iHCR_POINT_T *pts, int cap)
{
    int n = 0;
    for (size_t i = 0; i + 4 <= size && n < cap; i += 4, n++) {
        pts[n].x = (short)(data[i] | data[i + 1] << 8);
        pts[n].y = (short)(data[i + 2] | data[i + 3] << 8);
    }
    return n;
}

#endif
