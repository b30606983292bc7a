/* Work memory of the engine: the static 1,331,200-byte buffer, the layout of the
 * engine instance inside it, and the work pool (also used as the classifier arena).
 * Not re-entrant: one engine per process, driven from one thread. */
#ifndef HWR_WORK_H
#define HWR_WORK_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define HWR_WORK_SIZE 1331200

/* Byte offsets of the components from the instance start (instance = buffer + 4). */
#define HWR_OFF_CLSMGR 0
#define HWR_SIZE_CLSMGR 98356
#define HWR_OFF_LATTICE 98356
#define HWR_SIZE_LATTICE 12320
#define HWR_OFF_DECODER 110676
#define HWR_SIZE_DECODER 80
#define HWR_OFF_INK 110756
#define HWR_SIZE_INK 146276
#define HWR_OFF_SEGMENTER 257032
#define HWR_SIZE_SEGMENTER 37220
#define HWR_OFF_DICT 294252
#define HWR_SIZE_DICT 9328
#define HWR_OFF_COMPONENTS 303580
#define HWR_SIZE_COMPONENTS 160
#define HWR_OFF_POOL 303740
#define HWR_SIZE_POOL 1026436
#define HWR_CLEARED_SIZE 303740 /* cleared at every initialisation */

#define HWR_POOL_RESERVE 102400
#define HWR_CLS_AREA_SIZE 98304
#define HWR_CLS_ARENA_OFFSET 700
#define HWR_MAX_RESULT_BLOCKS 16

/* The static buffer is 8-aligned, so the instance (buffer + 4) is 4 mod 8. Region
 * addresses: lattice, decoder, ink store, dictionary and components are 8-aligned;
 * the segmenter region is only 4-aligned: use hwr_region_aligned() for it.
 * Every block handed out by a pool is 8-aligned. */

/* Work pool / arena: a bump allocator with a first-fit free list. Every block has an
 * 8-byte header {free flag, size incl. header}; blocks are taken whole, never split,
 * never merged; a freed block at the bump top folds back into it, so scratch that is
 * freed in reverse order leaves no fragments. Sizes are rounded up to 8 bytes. */
typedef struct hwr_pool {
    uint8_t *base;    /* first block header */
    int32_t size;     /* bytes available from base */
    int32_t top;      /* bump top, offset from base */
    int32_t limit;    /* top at which the exhausted flag rises (size - reserve), 0 = none */
    int32_t exhausted;
    int32_t in_use;   /* bytes in blocks in use, for the memory figures */
    int32_t high;     /* highest top ever reached */
    int32_t hint;     /* every block below this offset is in use: the first-fit walk starts here */
} hwr_pool_t;

void hwr_pool_init(hwr_pool_t *pool, void *base, int32_t size, int32_t reserve);
void hwr_pool_reset(hwr_pool_t *pool);                 /* clears everything, drops the flag */
void *hwr_pool_alloc(hwr_pool_t *pool, int32_t bytes); /* NULL when it cannot fit */
void *hwr_pool_calloc(hwr_pool_t *pool, int32_t bytes); /* zero-filled */
void hwr_pool_free(hwr_pool_t *pool, void *block);     /* NULL allowed; foreign pointers ignored */
int hwr_pool_exhausted(const hwr_pool_t *pool);

/* The component record (160 bytes): offsets from the instance start rather than raw
 * pointers, so that it has the same size on 32- and 64-bit builds. */
typedef struct hwr_components {
    int32_t pool, ink, segmenter, clsmgr, lattice, decoder, dict;
    int32_t result_block[HWR_MAX_RESULT_BLOCKS]; /* offsets from the pool base, 0 = none */
    int32_t result_count;
} hwr_components_t;

/* Size query and layout (two-step initialisation of the loader):
 * hwr_work_init(NULL, 0) returns 3 and stores the size in *size_out;
 * hwr_work_init(buffer, HWR_WORK_SIZE) lays the instance out, clears its first
 * 303,740 bytes, sets up the pool and the component record, and returns 0.
 * Any other size returns -1. */
int hwr_work_init(void *buffer, int32_t size, int32_t *size_out);

/* The engine's own static buffer and its instance (NULL until hwr_work_init). */
uint8_t *hwr_work_buffer(void);
uint8_t *hwr_instance(void);

/* An 8-aligned start inside a region and the bytes left from there. */
static inline void *hwr_region_aligned(uint8_t *inst, int32_t off, int32_t size, int32_t *left)
{
    uintptr_t a = (uintptr_t)(inst + off);
    uintptr_t b = (a + 7u) & ~(uintptr_t)7u;
    if (left) *left = size - (int32_t)(b - a);
    return (void *)b;
}
/* The component record and, after it, the work pool's control block share the
 * 160-byte component region; the pool hands out the whole pool region. */
hwr_pool_t *hwr_work_pool(uint8_t *inst);
hwr_components_t *hwr_components(uint8_t *inst);

#ifdef __cplusplus
}
#endif

#endif
