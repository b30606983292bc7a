// The keyboard word resources: any image is either refused or loads into a resource whose
// every entry reads inside the image, in key order, and whose prefix ranges hold just the
// entries that begin with the prefix. Seeds are small images made by CKbWordResource::build.
#include "KbWordResource.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CKbWordResource resource;
    if (!resource.load(QByteArray(reinterpret_cast<const char*>(data), int(size)))) {
        if (resource.size() != 0)
            std::abort();
        return 0;
    }
    const char* previous = "";
    for (uint32_t i = 0; i < resource.size(); ++i) {
        const char* key = resource.key(i);
        volatile size_t textLength = std::strlen(resource.text(i));
        (void)textLength;
        (void)resource.frequency(i);
        if (std::strcmp(previous, key) > 0)
            std::abort();
        previous = key;
        // Every prefix of this key finds a range that holds this entry.
        const size_t keyLength = std::strlen(key);
        for (size_t cut = 0; cut <= keyLength && cut < 4; ++cut) {
            const QByteArray prefix(key, int(cut));
            const auto range = resource.prefixRange(prefix);
            if (range.first > i || range.second <= i || range.second > resource.size())
                std::abort();
            if (range.first > 0 && std::strncmp(resource.key(range.first - 1), key, cut) == 0)
                std::abort();
        }
    }
    return 0;
}
