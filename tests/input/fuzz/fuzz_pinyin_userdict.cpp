// The pinyin user dictionary check: any file is either refused with a reason or, once accepted,
// opened and searched by the real decoder without a fault. The decoder is opened in a child
// process for each accepted input: a second open in one process reads freed memory of the
// first, and each open/close pair leaks its dictionary trie (about 200 KB).
#include "PinyinUserDictionary.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pinyinime.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

char userPath[] = "/tmp/fuzz-pinyin-userdict-XXXXXX";

void throughDecoder(const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(userPath, "wb");
    if (!file)
        std::abort();
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    if (!ime_pinyin::im_open_decoder(PINYIN_SYSTEM_DICTIONARY, userPath))
        return;
    const char* spellings[] = {"nihao", "zhongguo", "woaibeijing", "shang"};
    for (const char* spelling : spellings) {
        ime_pinyin::im_reset_search();
        const size_t count = ime_pinyin::im_search(spelling, std::strlen(spelling));
        ime_pinyin::char16 text[64];
        for (size_t i = 0; i < count && i < 8; ++i)
            ime_pinyin::im_get_candidate(i, text, 63);
        ime_pinyin::char16 history[2] = {0x4e2d, 0};
        ime_pinyin::char16 (*predicts)[ime_pinyin::kMaxPredictSize + 1] = nullptr;
        ime_pinyin::im_get_predicts(history, predicts);
    }
    ime_pinyin::im_flush_cache();
    ime_pinyin::im_close_decoder();
}

} // namespace

// The decoder frees some of its arrays with the wrong delete (in building its spelling trie):
// not ours to mend, and not what this target looks for.
extern "C" const char* __asan_default_options()
{
    return "alloc_dealloc_mismatch=0";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const int fd = mkstemp(userPath);
    if (fd < 0)
        std::abort();
    close(fd);
    std::atexit([] { unlink(userPath); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray image = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    if (!CPinyinUserDictionary::problem(image).isEmpty())
        return 0;
    const pid_t child = fork();
    if (child < 0)
        std::abort();
    if (child == 0) {
        throughDecoder(data, size);
        _exit(0);
    }
    int status = 0;
    pid_t waited;
    while ((waited = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
        // libFuzzer's timeout alarm interrupts the wait
    }
    if (waited != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "decoder child: wait %d, status %#x\n", int(waited), status);
        std::abort(); // the child's sanitizer report or signal says what the decoder did
    }
    return 0;
}
