#ifndef HANDWRITESEAL_H
#define HANDWRITESEAL_H
// The integrity section of the handwriting resource: the resource builder ends the image with
// "crc\n", a length of 8, the number of bytes before the section and their CRC-32 (IEEE, as zlib
// computes it), little-endian. The engine passes the section over as one it does not know; the
// bridge checks it before handing the image over, so that a damaged file is refused with a
// reason instead of giving wrong candidates.
#include <cstdint>
#include <string>

class CHandWriteSeal
{
public:
    static constexpr long kSectionSize = 16;

    static uint32_t crc32(const unsigned char* data, unsigned long size);
    // True when the image ends with an integrity section that matches the bytes before it;
    // otherwise false and *reason says what is wrong.
    static bool verify(const char* image, long size, std::string* reason);
    // The image with its integrity section (an existing one replaced).
    static std::string sealed(const std::string& image);
};

#endif
