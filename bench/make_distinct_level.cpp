// make_distinct_level OUT.GOB [MEMBERS.TXT [COLUMNS ROWS]]: writes the benchmarks' level of
// distinct geometry (see distinct_level.h) into OUT.GOB, and the bytes of its three level
// members one after the other into MEMBERS.TXT. Prints the three members' total size.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "distinct_level.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc == 4 || argc > 5) {
        std::fprintf(stderr, "usage: make_distinct_level OUT.GOB [MEMBERS.TXT [COLUMNS ROWS]]\n");
        return 2;
    }
    gob::bench::DistinctLevelShape shape;
    if (argc == 5) {
        shape.columns = static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10));
        shape.rows = static_cast<std::uint32_t>(std::strtoul(argv[4], nullptr, 10));
        if (shape.columns == 0 || shape.rows == 0 || shape.columns > 4000 || shape.rows > 4000) {
            std::fprintf(stderr, "make_distinct_level: COLUMNS and ROWS must be 1 to 4000\n");
            return 2;
        }
    }
    const std::uint64_t bytes =
        gob::bench::writeDistinctLevel(argv[1], argc >= 3 ? argv[2] : std::string(), shape);
    if (bytes == 0) {
        std::fprintf(stderr, "make_distinct_level: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("%llu\n", static_cast<unsigned long long>(bytes));
    return 0;
}
