// Writes the fixed ink set of the cross-check (crosscheck_ink.txt) from the stroke templates
// the resource builder reads. Run once on the build machine; its output is committed, so that
// both architectures read exactly the same integer points:
//   build/tests/hwr_write_ink_set .cache/hanzi-writer-data/node_modules/hanzi-writer-data > tests/target/crosscheck_ink.txt
#include <cstdio>
#include <vector>

#include "TemplateSet.h"
#include "search_ink.h"

namespace {

void print(const char* mode, const std::vector<uint32_t>& text, const std::vector<iHCR_POINT_T>& pts)
{
    std::printf("%s", mode);
    for (uint32_t c : text)
        std::printf(" %04X", c);
    std::printf(" :");
    for (const iHCR_POINT_T& p : pts)
        std::printf(" %d,%d", p.x, p.y);
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s HANZI_WRITER_DATA_DIR\n", argv[0]);
        return 2;
    }
    const std::vector<uint32_t> singles = {0x4E00, 0x4E8C, 0x4E09, 0x4EBA, 0x5927, 0x4E2D, 0x56FD, 0x6211,
                                           0x4F60, 0x597D, 0x6C34, 0x706B, 0x5C71, 0x6728, 0x65E5, 0x6708,
                                           0x8F66, 0x7535, 0x8BDD, 0x97F3};
    const std::vector<std::vector<uint32_t>> lines = {{0x4E2D, 0x56FD, 0x4EBA}, {0x6211, 0x7231, 0x4F60}};
    std::printf("# mode codes : points (x,y; -1,-1 ends a stroke). Written by hwr_write_ink_set.\n");
    for (uint32_t c : singles) {
        Ink ink;
        if (!CTemplateSet::loadHanzi(argv[1], c, ink)) {
            std::fprintf(stderr, "no template for U+%04X\n", c);
            return 1;
        }
        std::vector<iHCR_POINT_T> pts;
        placeTemplate(pts, ink, 40, 60, 300, 4);
        print("4096", {c}, pts);
    }
    for (const auto& line : lines) {
        std::vector<iHCR_POINT_T> pts;
        int left = 20;
        for (uint32_t c : line) {
            Ink ink;
            if (!CTemplateSet::loadHanzi(argv[1], c, ink)) {
                std::fprintf(stderr, "no template for U+%04X\n", c);
                return 1;
            }
            placeTemplate(pts, ink, left, 50, 120, 4);
            left += 160;
        }
        print("8193", line, pts);
    }
    return 0;
}
