/* Resource-image writer. */
#define _POSIX_C_SOURCE 200809L
#include "hwrwriter.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* The all-zero state is a valid empty buffer: with data null, the first growth in hwrw_bytes makes
   realloc act as malloc. Run this before any other call on the buffer, since they all read len,
   cap or failed. */
void hwrw_init(hwrw_buf_t *b) { memset(b, 0, sizeof(*b)); }

/* Leaves the buffer empty again and clears failed, so it can be refilled, and a second release
   only frees null. */
void hwrw_release(hwrw_buf_t *b)
{
    free(b->data);
    memset(b, 0, sizeof(*b));
}

/* Every append goes through here, so failed needs setting in one place only. A null p appends n
   zero bytes. Capacity doubles from 4096 until the data fits: len 4000 plus n 5000 needs 9000, so
   cap goes 4096, 8192, 16384. Growth may move the block, so p must not point into this buffer. */
void hwrw_bytes(hwrw_buf_t *b, const void *p, size_t n)
{
    if (b->failed || n == 0) return;
    if (b->len + n > b->cap) {
        size_t cap = b->cap ? b->cap : 4096;
        while (cap < b->len + n) cap *= 2;
        /* The result is kept apart from b->data because a failed realloc leaves the old block
           allocated; hwrw_release still frees it. */
        uint8_t *d = (uint8_t *)realloc(b->data, cap);
        if (!d) {
            b->failed = 1;
            return;
        }
        b->data = d;
        b->cap = cap;
    }
    if (p) memcpy(b->data + b->len, p, n);
    else memset(b->data + b->len, 0, n);
    b->len += n;
}

void hwrw_u8(hwrw_buf_t *b, uint8_t v) { hwrw_bytes(b, &v, 1); }
void hwrw_i16(hwrw_buf_t *b, int16_t v)
{
    /* Low byte first whatever the host's byte order: -2 is stored as FE FF. */
    uint8_t t[2] = { (uint8_t)v, (uint8_t)((uint16_t)v >> 8) };
    hwrw_bytes(b, t, 2);
}
void hwrw_i32(hwrw_buf_t *b, int32_t v)
{
    uint32_t u = (uint32_t)v;
    uint8_t t[4] = { (uint8_t)u, (uint8_t)(u >> 8), (uint8_t)(u >> 16), (uint8_t)(u >> 24) };
    hwrw_bytes(b, t, 4);
}
void hwrw_align4(hwrw_buf_t *b)
{
    /* The outer mask turns a pad of 4 into 0: len 10 gives 2, len 8 gives 0. */
    size_t pad = (4 - (b->len & 3)) & 3;
    hwrw_bytes(b, NULL, pad);
}
/* Overwrites four bytes already written and leaves len alone; a position without four bytes after
   it is ignored. */
void hwrw_patch_i32(hwrw_buf_t *b, size_t at, int32_t v)
{
    if (b->failed || at + 4 > b->len) return;
    uint32_t u = (uint32_t)v;
    for (int i = 0; i < 4; i++) b->data[at + i] = (uint8_t)(u >> (8 * i));
}

/* Returns an offset, not a pointer, so it stays valid when the buffer moves and sections can be
   nested. In an empty buffer "chn" and the newline fill bytes 0 to 3, so the result is 4. */
size_t hwrw_begin(hwrw_buf_t *b, const char *name)
{
    hwrw_bytes(b, name, strlen(name));
    hwrw_u8(b, 0x0A);
    size_t at = b->len;
    hwrw_i32(b, 0);
    return at;
}

/* The 4 takes off the length word itself: lengthAt 4 and len 20 store 12. */
void hwrw_end(hwrw_buf_t *b, size_t lengthAt) { hwrw_patch_i32(b, lengthAt, (int32_t)(b->len - lengthAt - 4)); }

static void i16s(hwrw_buf_t *b, const int16_t *v, size_t n)
{
    /* A null array is written as n zeros, so the fields after it keep their positions. */
    for (size_t i = 0; i < n; i++) hwrw_i16(b, v ? v[i] : 0);
}
static void i32s(hwrw_buf_t *b, const int32_t *v, size_t n)
{
    for (size_t i = 0; i < n; i++) hwrw_i32(b, v ? v[i] : 0);
}

/* The record is written field by field in the order of the layouts. */
_Static_assert(HWR_HMM_REC == 2 * 2 + 4 * 4, "HMM record: two int16, four int32");
_Static_assert(HWR_TRANS_REC == 4 * 4, "transition record: four int32");
_Static_assert(HWR_CLASS_REC_V4 == HWR_CLASS_REC_V3 + 2 * 2, "layout-4 class record: two int16 more");
_Static_assert(HWR_NODE_SIZE == 2 + 1 + 1 + 4, "n-gram node: code, score, back-off, link");

void hwrw_model_record(hwrw_buf_t *b, const hwrw_model_t *m)
{
    int v4 = m->version == HWR_LAYOUT_HMM;
    hwrw_i32(b, m->version);
    hwrw_i32(b, m->useVari);
    hwrw_i32(b, m->usePool);
    /* One slot serves both layouts: the HMM count in layout 4, the group count otherwise. */
    hwrw_i32(b, v4 ? m->numHMM : m->numGroups);
    hwrw_i32(b, m->vecSize);
    hwrw_i32(b, m->scrScale);
    hwrw_i32(b, m->featShift);
    hwrw_i32(b, m->word7);
    hwrw_i32(b, m->numState);
    if (v4) hwrw_i32(b, m->numTransP);
    hwrw_i32(b, m->numPdf);
    hwrw_i32(b, m->numHMMID);
    hwrw_i32(b, m->numLex);
    hwrw_i32(b, m->transform);
    if (m->transform) {
        hwrw_i32(b, m->xdim);
        hwrw_i32(b, m->ydim);
        hwrw_i32(b, m->tshift);
        i16s(b, m->matrix, (size_t)m->xdim * (size_t)m->ydim);
    }
    hwrw_i32(b, m->numSDPdf);
    hwrw_i32(b, m->vecSize); /* protoDim */
    hwrw_i32(b, m->subVecDim);
    hwrw_i32(b, m->streamNum);
    if (!v4) {
        hwrw_i32(b, m->A);
        hwrw_i32(b, m->B);
    }
    i16s(b, m->proto, (size_t)m->numSDPdf * (size_t)m->vecSize);
    if (v4) {
        i16s(b, (const int16_t *)m->weight, (size_t)m->numSDPdf * (size_t)m->vecSize);
        i32s(b, m->pconst, (size_t)m->numSDPdf * (size_t)m->streamNum);
    }
    hwrw_i32(b, m->gsFlag);
    if (m->gsFlag) {
        hwrw_i32(b, m->gsLimit);
        hwrw_i32(b, m->numPdf);
        hwrw_i32(b, m->streamNum);
        hwrw_i32(b, m->gsClustNum);
        /* No padding follows these bytes, so the cluster ids may start at an unaligned offset. */
        hwrw_bytes(b, m->gsIndex, (size_t)m->gsClustNum * (size_t)m->streamNum);
        i32s(b, m->gsClusterId, (size_t)m->numPdf);
        i32s(b, m->gsPopulation, (size_t)m->gsClustNum);
    }
    hwrw_bytes(b, m->pdfIndex, (size_t)m->numPdf * (size_t)m->streamNum);
    /* Padding counts from the start of the buffer, not of the record. */
    hwrw_align4(b);
    if (!v4) {
        i16s(b, (const int16_t *)m->groupPos, (size_t)m->numGroups);
        hwrw_align4(b);
    } else {
        for (int32_t i = 0; i < m->numTransP; i++) i32s(b, m->trans + 4 * i, 4);
        for (int32_t i = 0; i < m->numHMM; i++) {
            const hwrw_hmm_t *h = &m->hmm[i];
            hwrw_i16(b, h->numMix);
            hwrw_i16(b, h->numState);
            hwrw_i32(b, h->trans);
            hwrw_i32(b, h->pdf);
            hwrw_i32(b, h->mean);
            hwrw_i32(b, h->stdv);
        }
    }
    hwrw_i32(b, m->numLex);
    /* Layout 3 has no HMM id table, so its count is written as 0. */
    hwrw_i32(b, v4 ? m->numID : 0);
    hwrw_i32(b, m->bcode);
    hwrw_i32(b, m->ecode);
    if (v4) {
        i16s(b, (const int16_t *)m->hmmId, (size_t)m->numID);
        hwrw_align4(b);
    }
    for (int32_t c = 0; c < m->numLex; c++) {
        hwrw_i32(b, m->classes[c].mask);
        hwrw_i32(b, (int32_t)m->classes[c].code);
        hwrw_i32(b, m->classes[c].modPos);
        if (v4) {
            hwrw_i16(b, m->classes[c].numHMM);
            hwrw_i16(b, m->classes[c].numState);
        }
    }
    hwrw_i32(b, m->scrStdDev);
}

void hwrw_model_subsection(hwrw_buf_t *b, const char *name, const hwrw_model_t *m)
{
    size_t at = hwrw_begin(b, name);
    hwrw_model_record(b, m);
    hwrw_end(b, at);
}

void hwrw_ngram(hwrw_buf_t *b, int32_t order, int32_t scaleA, int32_t scaleB, const int32_t *counts,
                const hwrw_node_t *const *levels)
{
    hwrw_i32(b, order);
    hwrw_i32(b, scaleA);
    hwrw_i32(b, scaleB);
    /* Both counts and levels need order + 1 entries; order 2 writes three counts, then the nodes
       of levels 0, 1 and 2. */
    for (int32_t i = 0; i <= order; i++) hwrw_i32(b, counts[i]);
    for (int32_t i = 0; i <= order; i++)
        for (int32_t k = 0; k < counts[i]; k++) {
            const hwrw_node_t *n = &levels[i][k];
            hwrw_i16(b, (int16_t)n->code);
            hwrw_u8(b, (uint8_t)n->score);
            hwrw_u8(b, (uint8_t)n->backoff);
            hwrw_i32(b, (int32_t)n->link);
        }
}

int hwrw_save(const hwrw_buf_t *b, const char *path)
{
    if (b->failed) return -1;
    size_t n = strlen(path);
    char *tmp = (char *)malloc(n + 16);
    if (!tmp) return -1;
    /* The temporary file sits beside the target, so rename stays within one file system and can
       replace it in one step. */
    snprintf(tmp, n + 16, "%s.tmp%ld", path, (long)getpid());
    int fd = open(tmp, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int rc = -1;
    if (fd >= 0) {
        size_t off = 0;
        while (off < b->len) {
            ssize_t w = write(fd, b->data + off, b->len - off);
            if (w <= 0) break;
            off += (size_t)w;
        }
        /* The data is synced before the rename, so path is not switched to contents that failed to
           reach storage. On failure the temporary file is removed and an existing target stays as
           it was. */
        if (off == b->len && fsync(fd) == 0) rc = 0;
        if (close(fd) != 0) rc = -1;
        if (rc == 0 && rename(tmp, path) != 0) rc = -1;
        if (rc != 0) unlink(tmp);
    }
    free(tmp);
    return rc;
}
