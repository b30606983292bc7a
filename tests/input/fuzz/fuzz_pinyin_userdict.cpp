// The pinyin user dictionary check: any file is either refused with a reason or, once accepted,
// opened and searched by the real decoder without a fault. The decoder is opened in a child
// process for each accepted input: a second open in one process reads freed memory of the
// first, and each open/close pair leaks its dictionary trie (about 200 KB). The children come
// from a small server process forked at the start: forking the fuzzer itself, grown to hundreds
// of megabytes, spent most of each execution copying its page tables.
#include "PinyinUserDictionary.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pinyinime.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

char userPath[] = "/tmp/fuzz-pinyin-userdict-XXXXXX";
int toServer = -1, fromServer = -1;

bool readAll(int fd, void* buffer, size_t size)
{
    auto* at = static_cast<char*>(buffer);
    while (size > 0) {
        const ssize_t got = read(fd, at, size);
        if (got < 0 && errno == EINTR)
            continue; // libFuzzer's timeout alarm
        if (got <= 0)
            return false;
        at += got, size -= size_t(got);
    }
    return true;
}

bool writeAll(int fd, const void* buffer, size_t size)
{
    const auto* at = static_cast<const char*>(buffer);
    while (size > 0) {
        const ssize_t put = write(fd, at, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        at += put, size -= size_t(put);
    }
    return true;
}

int waitFor(pid_t child)
{
    int status = 0;
    pid_t waited;
    while ((waited = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    return waited == child ? status : -1;
}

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

// The server: reads inputs (length, bytes), runs each through the decoder in a child of its own
// and answers the child's wait status; it ends when the fuzzer's end of the pipe closes.
[[noreturn]] void serve(int in, int out)
{
    std::vector<uint8_t> data;
    uint32_t size = 0;
    while (readAll(in, &size, sizeof size)) {
        data.resize(size);
        if (!readAll(in, data.data(), size))
            break;
        const pid_t child = fork();
        if (child == 0) {
            throughDecoder(data.data(), size);
            _exit(0);
        }
        const int status = child < 0 ? -1 : waitFor(child);
        if (!writeAll(out, &status, sizeof status))
            break;
    }
    _exit(0);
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
    int request[2], answer[2];
    if (pipe2(request, O_CLOEXEC) != 0 || pipe2(answer, O_CLOEXEC) != 0)
        std::abort();
    const pid_t server = fork();
    if (server < 0)
        std::abort();
    if (server == 0) {
        close(request[1]);
        close(answer[0]);
        serve(request[0], answer[1]);
    }
    close(request[0]);
    close(answer[1]);
    toServer = request[1];
    fromServer = answer[0];
    std::atexit([] { unlink(userPath); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray image = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    if (!CPinyinUserDictionary::problem(image).isEmpty())
        return 0;
    const uint32_t length = uint32_t(size);
    int status = -1;
    if (!writeAll(toServer, &length, sizeof length) || !writeAll(toServer, data, size)
        || !readAll(fromServer, &status, sizeof status) || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "decoder child: status %#x\n", status);
        std::abort(); // the child's sanitizer report or signal says what the decoder did
    }
    return 0;
}
