/* Static work buffer, instance layout and the work pool.
 * Owns: the static work buffer, the instance layout, the component record and the
 * work pool's control block.
 * May touch: nothing else; every other component lives in a region it lays out. */
#include <assert.h>
#include <string.h>
#include "hwr_work.h"

typedef struct hwr_compregion {
    hwr_components_t rec;
    hwr_pool_t pool;
} hwr_compregion_t;

_Static_assert(sizeof(hwr_components_t) <= HWR_SIZE_COMPONENTS, "component record too large");
_Static_assert(HWR_OFF_POOL + HWR_SIZE_POOL + 4 <= HWR_WORK_SIZE, "layout exceeds the buffer");

static _Alignas(16) uint8_t g_work[HWR_WORK_SIZE];
static uint8_t *g_instance;

uint8_t *hwr_work_buffer(void) { return g_work; }
uint8_t *hwr_instance(void) { return g_instance; }

hwr_components_t *hwr_components(uint8_t *inst)
{
    return &((hwr_compregion_t *)hwr_region_aligned(inst, HWR_OFF_COMPONENTS, HWR_SIZE_COMPONENTS, NULL))->rec;
}

hwr_pool_t *hwr_work_pool(uint8_t *inst)
{
    return &((hwr_compregion_t *)hwr_region_aligned(inst, HWR_OFF_COMPONENTS, HWR_SIZE_COMPONENTS, NULL))->pool;
}

int hwr_work_init(void *buffer, int32_t size, int32_t *size_out)
{
    if (!buffer) {
        if (size_out) *size_out = HWR_WORK_SIZE;
        return 3;
    }
    if (size != HWR_WORK_SIZE) return -1;
    uint8_t *inst = (uint8_t *)(((uintptr_t)buffer + 4u) & ~(uintptr_t)3u);
    memset(inst, 0, HWR_CLEARED_SIZE);
    int32_t left = 0;
    hwr_region_aligned(inst, HWR_OFF_COMPONENTS, HWR_SIZE_COMPONENTS, &left);
    _Static_assert(sizeof(hwr_compregion_t) + 4 <= HWR_SIZE_COMPONENTS, "component region too small");
    hwr_components_t *c = hwr_components(inst);
    c->pool = HWR_OFF_POOL;
    c->ink = HWR_OFF_INK;
    c->segmenter = HWR_OFF_SEGMENTER;
    c->clsmgr = HWR_OFF_CLSMGR;
    c->lattice = HWR_OFF_LATTICE;
    c->decoder = HWR_OFF_DECODER;
    c->dict = HWR_OFF_DICT;
    hwr_pool_init(hwr_work_pool(inst), inst + HWR_OFF_POOL, HWR_SIZE_POOL, HWR_POOL_RESERVE);
    if (buffer == g_work) g_instance = inst;
    return 0;
}

/* Block header: free flag, size including the header. */
typedef struct hwr_blockhdr {
    int32_t free;
    int32_t size;
} hwr_blockhdr_t;

void hwr_pool_init(hwr_pool_t *pool, void *base, int32_t size, int32_t reserve)
{
    uintptr_t a = (uintptr_t)base;
    uintptr_t b = (a + 7u) & ~(uintptr_t)7u; /* headers 8-aligned, so blocks are too */
    pool->base = (uint8_t *)b;
    pool->size = size - (int32_t)(b - a);
    if (pool->size < 0) pool->size = 0;
    pool->limit = reserve > 0 && reserve < pool->size ? pool->size - reserve : 0;
    hwr_pool_reset(pool);
    pool->high = 0;
}

void hwr_pool_reset(hwr_pool_t *pool)
{
    pool->top = 0;
    pool->hint = 0;
    pool->exhausted = 0;
    pool->in_use = 0;
}

void *hwr_pool_alloc(hwr_pool_t *pool, int32_t bytes)
{
    if (bytes < 0 || bytes > pool->size) return NULL;
    int32_t need = (bytes + 8 + 7) & ~7;
    /* first fit over the blocks below the bump top, from the first that may be free (a walk
     * from the base made the search's token allocations quadratic) */
    int32_t firstFree = -1;
    for (int32_t off = pool->hint; off < pool->top;) {
        hwr_blockhdr_t *h = (hwr_blockhdr_t *)(pool->base + off);
        if (h->size <= 0) break; /* never happens with our own headers */
        if (h->free) {
            if (h->size >= need) {
                h->free = 0;
                pool->in_use += h->size;
                pool->hint = firstFree >= 0 ? firstFree : off + h->size;
                return (uint8_t *)h + 8;
            }
            if (firstFree < 0) firstFree = off;
        }
        off += h->size;
    }
    pool->hint = firstFree >= 0 ? firstFree : pool->top;
    if (need > pool->size - pool->top) return NULL;
    hwr_blockhdr_t *h = (hwr_blockhdr_t *)(pool->base + pool->top);
    h->free = 0;
    h->size = need;
    pool->top += need;
    pool->in_use += need;
    assert(((uintptr_t)h & 7u) == 0 && pool->top <= pool->size && pool->in_use <= pool->top);
    if (pool->top > pool->high) pool->high = pool->top;
    if (pool->limit && pool->top >= pool->limit) pool->exhausted = 1;
    return (uint8_t *)h + 8;
}

void *hwr_pool_calloc(hwr_pool_t *pool, int32_t bytes)
{
    void *p = hwr_pool_alloc(pool, bytes);
    if (p) memset(p, 0, (size_t)bytes);
    return p;
}

void hwr_pool_free(hwr_pool_t *pool, void *block)
{
    if (!block) return;
    uint8_t *p = (uint8_t *)block;
    if (p < pool->base + 8 || p >= pool->base + pool->top) return;
    hwr_blockhdr_t *h = (hwr_blockhdr_t *)(p - 8);
    if (!h->free) {
        h->free = 1;
        pool->in_use -= h->size;
        if (p - 8 - pool->base < pool->hint) pool->hint = (int32_t)(p - 8 - pool->base);
        /* the topmost block folds back into the bump top, so that scratch freed in
         * reverse order leaves no fragments behind */
        if (p - 8 + h->size == pool->base + pool->top) pool->top -= h->size;
        assert(pool->in_use >= 0 && pool->top >= 0);
    }
}

int hwr_pool_exhausted(const hwr_pool_t *pool) { return pool->exhausted; }
