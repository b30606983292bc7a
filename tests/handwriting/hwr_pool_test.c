/* Work pool: first fit without splitting, bump top, the reserve and its flag, layout. */
#include <string.h>
#include "check.h"
#include "hwr_work.h"

/* The pool's rule spelt out the slow way: blocks in address order, the first free one large
 * enough, else a new one on top; the topmost freed block folds back. */
typedef struct ref_pool {
    int32_t off[2048], size[2048], used[2048];
    int32_t n, top, cap;
} ref_pool_t;

static int32_t ref_alloc(ref_pool_t *r, int32_t bytes)
{
    int32_t need = (bytes + 8 + 7) & ~7;
    for (int32_t i = 0; i < r->n; i++)
        if (!r->used[i] && r->size[i] >= need) {
            r->used[i] = 1;
            return r->off[i];
        }
    if (need > r->cap - r->top || r->n == 2048) return -1;
    r->off[r->n] = r->top, r->size[r->n] = need, r->used[r->n] = 1;
    r->n++;
    r->top += need;
    return r->top - need;
}

static void ref_free(ref_pool_t *r, int32_t off)
{
    for (int32_t i = 0; i < r->n; i++)
        if (r->off[i] == off) {
            r->used[i] = 0;
            if (i == r->n - 1) r->top -= r->size[--r->n];
        }
}

/* Random allocations and frees (in any order) land where the slow rule puts them. */
static void same_as_first_fit(void)
{
    static _Alignas(8) uint8_t mem[16384];
    static ref_pool_t ref;
    static uint8_t *live[256];
    hwr_pool_t p;
    hwr_pool_init(&p, mem, sizeof mem, 0);
    memset(&ref, 0, sizeof ref);
    ref.cap = p.size;
    int32_t nlive = 0, mismatches = 0;
    uint32_t seed = 12345;
    for (int step = 0; step < 20000; step++) {
        seed = seed * 1103515245u + 12345u;
        uint32_t r = seed >> 8;
        if (nlive > 0 && (r % 5 < 2 || nlive == 256)) {
            int32_t k = (int32_t)((r >> 4) % (uint32_t)nlive);
            ref_free(&ref, (int32_t)(live[k] - 8 - p.base));
            hwr_pool_free(&p, live[k]);
            live[k] = live[--nlive];
        } else {
            int32_t bytes = (int32_t)((r >> 4) % 200u);
            uint8_t *got = hwr_pool_alloc(&p, bytes);
            int32_t want = ref_alloc(&ref, bytes);
            if ((got ? (int32_t)(got - 8 - p.base) : -1) != want) mismatches++;
            if (got) live[nlive++] = got;
        }
        if (p.top != ref.top) mismatches++;
    }
    CHECK_EQ(mismatches, 0);
}

int main(void)
{
    same_as_first_fit();
    static _Alignas(8) uint8_t mem[4096];
    hwr_pool_t p;
    hwr_pool_init(&p, mem, sizeof mem, 1024);
    uint8_t *a = hwr_pool_alloc(&p, 100), *b = hwr_pool_alloc(&p, 40), *c = hwr_pool_alloc(&p, 8);
    CHECK(a && b && c);
    CHECK_EQ(((uintptr_t)a | (uintptr_t)b | (uintptr_t)c) & 7, 0);
    CHECK_EQ(b - a, 112); /* 100 + header, rounded to 8 */
    hwr_pool_free(&p, a);
    /* first fit takes the freed block whole when it is large enough */
    uint8_t *d = hwr_pool_alloc(&p, 50);
    CHECK(d == a);
    /* a request larger than every free block advances the bump top */
    hwr_pool_free(&p, b);
    uint8_t *e = hwr_pool_alloc(&p, 64);
    CHECK(e > c);
    /* freeing the topmost block folds it back */
    int32_t top = p.top;
    hwr_pool_free(&p, e);
    CHECK_EQ(p.top, top - 72);
    hwr_pool_free(&p, (uint8_t *)mem + 4000); /* foreign pointers are ignored */
    hwr_pool_free(&p, NULL);
    /* crossing size - reserve raises the flag; allocation still succeeds */
    CHECK_EQ(hwr_pool_exhausted(&p), 0);
    uint8_t *f = hwr_pool_alloc(&p, 2900);
    CHECK(f != NULL);
    CHECK_EQ(hwr_pool_exhausted(&p), 1);
    CHECK(hwr_pool_alloc(&p, 2000) == NULL); /* beyond the pool */
    hwr_pool_reset(&p);
    CHECK_EQ(hwr_pool_exhausted(&p), 0);
    CHECK(hwr_pool_alloc(&p, 10) == (void *)(p.base + 8));

    /* the engine's layout: size query, instance 4 bytes in, cleared components */
    int32_t size = 0;
    CHECK_EQ(hwr_work_init(NULL, 0, &size), 3);
    CHECK_EQ(size, 1331200);
    CHECK_EQ(hwr_work_init(hwr_work_buffer(), 1000, NULL), -1);
    memset(hwr_work_buffer(), 0x5A, HWR_WORK_SIZE);
    CHECK_EQ(hwr_work_init(hwr_work_buffer(), HWR_WORK_SIZE, NULL), 0);
    uint8_t *inst = hwr_instance();
    CHECK(inst == hwr_work_buffer() + 4);
    CHECK_EQ(inst[HWR_OFF_LATTICE], 0);
    CHECK_EQ(inst[HWR_CLEARED_SIZE - 1], 0);
    hwr_pool_t *wp = hwr_work_pool(inst);
    CHECK(wp->base >= inst + HWR_OFF_POOL && wp->base < inst + HWR_OFF_POOL + 8);
    CHECK(wp->base + wp->size <= inst + HWR_OFF_POOL + HWR_SIZE_POOL);
    CHECK_EQ(wp->size - wp->limit, 102400);
    CHECK_EQ(hwr_components(inst)->lattice, 98356);
    CHECK_EQ(hwr_components(inst)->pool, 303740);
    CHECK_DONE();
}
