/* The integrity section that ends a resource image: "crc\n", length 8, the bytes before the
 * section and their CRC-32 (IEEE), little-endian. The engine passes it over as a section it
 * does not know; the HMI checks it before loading the image. */
#include "hwrwriter.h"

#include <string.h>

uint32_t hwrw_crc32(const uint8_t *data, size_t n)
{
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; i++) {
        c ^= data[i];
        for (int k = 0; k < 8; k++) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

void hwrw_seal(hwrw_buf_t *b)
{
    if (b->failed) return;
    if (b->len >= HWRW_SEAL_SIZE && memcmp(b->data + b->len - HWRW_SEAL_SIZE, "crc\n", 4) == 0)
        b->len -= HWRW_SEAL_SIZE; /* sealed before: the old section goes */
    size_t covered = b->len;
    uint32_t crc = hwrw_crc32(b->data, covered);
    hwrw_bytes(b, "crc\n", 4);
    hwrw_i32(b, 8);
    hwrw_i32(b, (int32_t)covered);
    hwrw_i32(b, (int32_t)crc);
}
