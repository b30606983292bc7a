// The pinyin user dictionary check: any file is either refused with a reason or, once accepted,
// opened and searched by the real decoder without a fault. The decoder leaks its dictionary
// trie on every open/close pair (about 200 KB), so one process hands it the first
// kDecoderInputs accepted inputs and checks the rest only; campaigns run many processes.
#include "PinyinUserDictionary.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pinyinime.h>
#include <unistd.h>

namespace {

const int kDecoderInputs = 2000;
int decoderInputs = 0;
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
    if (!CPinyinUserDictionary::problem(image).isEmpty() || decoderInputs >= kDecoderInputs)
        return 0;
    ++decoderInputs;
    throughDecoder(data, size);
    return 0;
}
