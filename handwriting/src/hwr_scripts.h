/* Letters of other scripts that share a Latin letter's shape (internal). */
#ifndef HWR_SCRIPTS_H
#define HWR_SCRIPTS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* When the range selects the Cyrillic (or Vietnamese) letters, every letter of that script with
 * the shape of an ASCII character (А and A, в and B, у and y, ị and !) moves in front of that
 * character in a candidate row: the writer of that UI means the letter. Other codes keep their
 * order. For the row of one character (the language model may rank the ASCII twin higher). */
void hwr_script_order(uint32_t *codes, int32_t n, uint32_t range);
/* The same for a twin the row lacks: in front of an ASCII character whose twin of the range's
 * script is not in the row (the classifier ranked it lower), the twin is inserted when the
 * resource has its class. Returns the new count, at most cap. */
struct hwr_cls;
int32_t hwr_script_complete(const struct hwr_cls *cls, uint32_t *codes, int32_t n, int32_t cap);
/* The ASCII character a Cyrillic or Vietnamese letter shares its shape with, 0 when none. */
uint32_t hwr_latin_twin(uint32_t code);

#ifdef __cplusplus
}
#endif

#endif
