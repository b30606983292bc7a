/* Work pool: first fit without splitting, bump top, the reserve and its flag, layout. */
#include <string.h>
#include "check.h"
#include "hwr_work.h"

int main(void)
{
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
