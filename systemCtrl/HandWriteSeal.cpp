/*
 * Appends a 16-byte check section to an image and tests it later. Both directions share hasSection
 * to recognise the section, and the same CRC routine over the bytes before it. verify stops at the
 * first mismatch and passes its reason back; sealed swaps an old section for a fresh one.
 */
#include "HandWriteSeal.h"

#include <array>
#include <cstring>

namespace {

// Four characters without a terminating zero, so sizeof kName is exactly the 4 bytes compared and
// appended.
const char kName[4] = {'c', 'r', 'c', '\n'};

const std::array<uint32_t, 256>& crcTable()
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            // Runs one byte through eight shifts: entry 128 becomes 1 after seven, and the eighth
            // turns it into 0xEDB88320.
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    return table;
}

uint32_t word(const unsigned char* p)
{
    // Built from single bytes, so neither alignment nor the host's byte order matters.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void putWord(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
}

bool hasSection(const char* image, long size)
{
    return size >= CHandWriteSeal::kSectionSize
           && std::memcmp(image + size - CHandWriteSeal::kSectionSize, kName, sizeof kName) == 0;
}

} // namespace

uint32_t CHandWriteSeal::crc32(const unsigned char* data, unsigned long size)
{
    const auto& table = crcTable();
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned long i = 0; i < size; ++i)
        c = table[(c ^ data[i]) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

bool CHandWriteSeal::verify(const char* image, long size, std::string* reason)
{
    auto fail = [reason](const char* why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (!image || !hasSection(image, size))
        return fail("no integrity section at its end");
    const auto* tail = reinterpret_cast<const unsigned char*>(image + size - kSectionSize);
    const long covered = size - kSectionSize;
    // The 8 counts the two words after it. A 1016-byte image must state 1000 covered bytes.
    if (word(tail + 4) != 8u || word(tail + 8) != static_cast<uint32_t>(covered))
        return fail("its integrity section does not cover the file (cut short or grown)");
    if (crc32(reinterpret_cast<const unsigned char*>(image), static_cast<unsigned long>(covered)) != word(tail + 12))
        return fail("checksum mismatch (the file is damaged)");
    return true;
}

std::string CHandWriteSeal::sealed(const std::string& image)
{
    // Dropping the old section first makes sealing twice give the same bytes as sealing once.
    std::string out = hasSection(image.data(), static_cast<long>(image.size()))
                          ? image.substr(0, image.size() - kSectionSize)
                          : image;
    const uint32_t covered = static_cast<uint32_t>(out.size());
    const uint32_t crc = crc32(reinterpret_cast<const unsigned char*>(out.data()), covered);
    out.append(kName, sizeof kName);
    putWord(out, 8u);
    putWord(out, covered);
    putWord(out, crc);
    return out;
}
