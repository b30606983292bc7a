/* Tiny check macros for the handwriting engine's C tests. */
#ifndef HWR_CHECK_H
#define HWR_CHECK_H

#include <stdio.h>
#include <stdlib.h>

/* Keeps a running tally that the check macros raise and the closing macro turns into a summary
   line and exit status. A failed check prints to stderr and the test runs on. Being static, the
   counters are separate in each source file that includes them. */
static int check_failures;
static int check_count;

/* The do/while wrapper makes the macro one statement, so it can follow an unbraced if. */
#define CHECK(cond)                                                                                \
    do {                                                                                           \
        check_count++;                                                                             \
        if (!(cond)) {                                                                             \
            check_failures++;                                                                      \
            fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond);               \
        }                                                                                          \
    } while (0)

/* Each argument is evaluated once, so calls with side effects can be passed. Both widen to long
   long before comparing: int -1 and unsigned 0xFFFFFFFF become -1 and 4294967295 and differ. */
#define CHECK_EQ(a, b)                                                                             \
    do {                                                                                           \
        long long va_ = (long long)(a), vb_ = (long long)(b);                                      \
        check_count++;                                                                             \
        if (va_ != vb_) {                                                                          \
            check_failures++;                                                                      \
            fprintf(stderr, "%s:%d: %s == %s failed: %lld != %lld\n", __FILE__, __LINE__, #a, #b,  \
                    va_, vb_);                                                                     \
        }                                                                                          \
    } while (0)

/* Returns from the enclosing function, so it belongs last in main. Any number of failures gives 1,
   since a raw count of 256 could wrap to exit status 0. */
#define CHECK_DONE()                                                                               \
    do {                                                                                           \
        printf("%d passed, %d failed\n", check_count - check_failures, check_failures);            \
        return check_failures ? 1 : 0;                                                             \
    } while (0)

#endif
