/* Letters of other scripts that share a Latin letter's shape (internal). */
#ifndef HWR_SCRIPTS_H
#define HWR_SCRIPTS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* When the range selects the Cyrillic letters, every Cyrillic letter of a Latin letter's
 * shape (А and A, в and B, у and y ...) in a candidate row moves in front of that Latin
 * letter: the writer of the Cyrillic UI means the Cyrillic one. Other codes keep their order.
 * For the row of one character (the language model may rank the Latin twin higher). */
void hwr_script_order(uint32_t *codes, int32_t n, uint32_t range);
/* The Latin letter a Cyrillic letter shares its shape with, 0 when none. */
uint32_t hwr_latin_twin(uint32_t code);

#ifdef __cplusplus
}
#endif

#endif
