/* What the engine promises never to contain, for the check's own test: a heap call, floating
 * point, and no 1,331,200-byte buffer. */
#include <stdlib.h>

volatile float g_scale = 1.5f;

int planted_fault(int n)
{
    char *p = malloc((size_t)n);
    int r = p ? (int)(n * g_scale) : 0;
    free(p);
    return r;
}
