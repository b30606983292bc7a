/* Recognises the fixed ink set with a handwriting resource and prints every result, so that
 * the outputs of two builds (x86 and armhf under qemu-user) can be compared byte for byte:
 * the same resource image and the same points must give the same candidates on both.
 *   hwr_crosscheck RESOURCE INK_SET [MODE]   (MODE: recognise only the records of that mode) */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "iHCR.h"

/* Loads the resource image whole, prints its size and hash, sets the engine up on it, then takes
   the ink file line by line as "MODE CODES : x,y x,y ...". Each selected record is recognised in
   its own mode, and the written codes and the candidates go to stdout; complaints go to stderr,
   apart from the compared output. The line and point buffers are static and refilled for each
   record, so a record's results are printed before the next is read. The image stays allocated
   until iHCR_Exit has returned. */
enum { kMaxPoints = 4096, kLineMax = 65536 };

/* Returns a malloc'd buffer that the caller frees, or NULL when the file cannot be opened, is
   empty or is read short. *size is left alone if the open fails, so the caller presets it. */
static unsigned char *readWhole(const char *path, long *size)
{
    FILE *f = fopen(path, "rb");
    if (!f)
        return NULL;
    unsigned char *data = NULL;
    if (fseek(f, 0, SEEK_END) == 0 && (*size = ftell(f)) > 0 && fseek(f, 0, SEEK_SET) == 0) {
        data = malloc((size_t)*size);
        if (data && fread(data, 1, (size_t)*size, f) != (size_t)*size) {
            free(data);
            data = NULL;
        }
    }
    fclose(f);
    return data;
}

static void printCodes(const char *label, const unsigned short *codes, int n)
{
    printf("  %s %d:", label, n);
    for (int i = 0; i < n; ++i)
        printf(" %04X", codes[i]);
    printf("\n");
}

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: %s RESOURCE INK_SET [MODE]\n", argv[0]);
        return 2;
    }
    const unsigned onlyMode = argc > 3 ? (unsigned)strtoul(argv[3], NULL, 10) : 0;
    long size = 0;
    unsigned char *image = readWhole(argv[1], &size);
    /* iHCR_Init takes the size as an int, so anything above 0x7fffffff is turned away before the
       cast. */
    if (!image || size > 0x7fffffffL) {
        fprintf(stderr, "hwr_crosscheck: cannot read %s\n", argv[1]);
        return 1;
    }
    uint32_t hash = 2166136261u; /* FNV-1a: both sides must read the same image */
    /* The product wraps modulo 2^32 in uint32_t, so the hash does not depend on the width of long. */
    for (long i = 0; i < size; ++i)
        hash = (hash ^ image[i]) * 16777619u;
    printf("resource %ld bytes, fnv1a %08X\n", size, (unsigned)hash);

    int rc = iHCR_Init(image, (int)size);
    if (rc == 0)
        rc = iHCR_LoadUserDict(NULL, 0);
    if (rc == 0)
        rc = iHCR_SetParam(iHCR_PARAM_MODE, iHCR_MODE_CHAR);
    if (rc == 0)
        rc = iHCR_SetParam(iHCR_PARAM_RANGE, iHCR_RANGE_HMI);
    if (rc != 0) {
        fprintf(stderr, "hwr_crosscheck: engine set-up failed (%d)\n", rc);
        return 1;
    }

    FILE *ink = fopen(argv[2], "r");
    if (!ink) {
        fprintf(stderr, "hwr_crosscheck: cannot read %s\n", argv[2]);
        return 1;
    }
    static char line[kLineMax];
    static iHCR_POINT_T points[kMaxPoints];
    int records = 0, right = 0;
    while (fgets(line, sizeof line, ink)) {
        if (line[0] == '#' || line[0] == '\n')
            continue;
        char *colon = strchr(line, ':');
        if (!colon) {
            fprintf(stderr, "hwr_crosscheck: bad record %d\n", records + 1);
            return 1;
        }
        *colon = '\0';
        char *p = line, *end;
        const unsigned mode = (unsigned)strtoul(p, &end, 10);
        unsigned short text[16];
        int textLen = 0;
        /* The colon is now a terminator, so "4096 4E00 : 40,60" leaves "4096 4E00 " here: mode
           4096, then the code 4E00, then strtoul consumes nothing and the loop ends. */
        for (p = end; textLen < 16; p = end) {
            const unsigned long code = strtoul(p, &end, 16);
            if (end == p)
                break;
            text[textLen++] = (unsigned short)code;
        }
        int count = 0;
        /* Stops at the first item that is not "x,y". The -1,-1 pairs that end strokes are stored
           and counted like any other point. */
        for (p = colon + 1; count < kMaxPoints; ++count) {
            long x = strtol(p, &end, 10);
            if (end == p || *end != ',')
                break;
            p = end + 1;
            long y = strtol(p, &end, 10);
            p = end;
            points[count].x = (short)x;
            points[count].y = (short)y;
        }
        ++records;
        /* Tested after the count, so a record keeps the same number whether or not MODE is given. */
        if (onlyMode && mode != onlyMode)
            continue;
        printf("record %d mode %u points %d", records, mode, count);
        printCodes("written", text, textLen);
        if (iHCR_SetParam(iHCR_PARAM_MODE, mode) != 0) {
            fprintf(stderr, "hwr_crosscheck: mode %u refused\n", mode);
            return 1;
        }
        unsigned short result[iHCR_MAX_RESULT];
        const int n = iHCR_Recognize(points, count, result, mode == iHCR_MODE_CHAR ? 8 : iHCR_MAX_RESULT);
        /* A negative return is printed as an empty list, which keeps the line in the output. */
        printCodes("candidates", result, n < 0 ? 0 : n);
        /* one character: the best candidate; a line: the best line (up to its 0 separator) */
        if (textLen > 0 && n >= textLen && memcmp(result, text, sizeof text[0] * (size_t)textLen) == 0
            && (mode == iHCR_MODE_CHAR ? textLen == 1 : n == textLen || result[textLen] == 0))
            ++right;
        /* Both lookups start from the best candidate, so they need at least one result. */
        if (mode == iHCR_MODE_CHAR && n > 0) {
            unsigned short more[8];
            printCodes("predictions", more, iHCR_Predict(result, 1, more, 8));
            printCodes("homophones", more, iHCR_GetHomophone(result[0], more, 8));
        }
    }
    fclose(ink);
    printf("first candidate is the written text in %d of %d records\n", right, records);
    iHCR_Exit();
    free(image);
    return 0;
}
