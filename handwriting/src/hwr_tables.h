/* Constant tables of the engine, generated at build time by handwriting/gen/tables.py. */
#ifndef HWR_TABLES_H
#define HWR_TABLES_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

extern const uint16_t hwr_tab_sqrt16[256];     /* floor(16 * sqrt(i)) */
extern const uint8_t hwr_tab_atan[1740];       /* round(atan(t / 64) * 128 / pi) */
extern const uint16_t hwr_tab_compress[1024];  /* round(16 * sqrt(i)) */
extern const uint16_t hwr_tab_compress256[256];
extern const uint8_t hwr_tab_aspect[65];
extern const uint8_t hwr_tab_density[64];
extern const uint8_t hwr_tab_chain[9];
extern const uint8_t hwr_tab_zone[4096];       /* 4 zone indices per 32x32 cell */
extern const uint8_t hwr_tab_zone_weight[4096];
extern const int32_t hwr_tab_logadd[4096];     /* indexed by |a - b| >> 3 */
extern const int32_t hwr_tab_logadd4[4096];    /* indexed by |a - b| / 4 */
extern const uint8_t hwr_tab_fusion[66];
extern const int16_t hwr_tab_log[129];         /* round(256 * ln(1 + i / 128)) */
extern const int16_t hwr_tab_sin64[65];        /* round(64 * sin(i * pi / 128)), quarter turn in 64 steps */

#ifdef __cplusplus
}
#endif

#endif
