/* hwr-seal IN OUT: copies a resource image and ends it with its integrity section (an
 * existing one is replaced); OUT is written atomically. */
#include <stdio.h>
#include <stdlib.h>
#include "hwrwriter.h"

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: hwr-seal IN OUT\n");
        return 2;
    }
    FILE *f = fopen(argv[1], "rb");
    if (!f) {
        fprintf(stderr, "hwr-seal: cannot open %s\n", argv[1]);
        return 1;
    }
    hwrw_buf_t b;
    hwrw_init(&b);
    char chunk[65536];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, f)) > 0) hwrw_bytes(&b, chunk, got);
    int bad = ferror(f);
    fclose(f);
    if (bad || b.failed) {
        fprintf(stderr, "hwr-seal: cannot read %s\n", argv[1]);
        hwrw_release(&b);
        return 1;
    }
    hwrw_seal(&b);
    int rc = hwrw_save(&b, argv[2]);
    if (rc != 0) fprintf(stderr, "hwr-seal: cannot write %s\n", argv[2]);
    hwrw_release(&b);
    return rc ? 1 : 0;
}
