#include "archive/member_table.h"

#include <ostream>

namespace gob {

std::ostream& operator<<(std::ostream& out, const MemberName& name) {
    return out << name.view();
}

std::array<std::uint8_t, entry_layout::Size> MemberTable::encode(const MemberEntry& row) {
    using namespace entry_layout;
    std::array<std::uint8_t, Size> entry{};
    const auto put32 = [&entry](std::size_t at, std::int32_t value) {
        const auto bits = static_cast<std::uint32_t>(value);
        for (std::size_t i = 0; i < 4; ++i)
            entry[at + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    };
    put32(OffsetAt, row.offset);
    put32(SizeAt, row.size);
    // The rest of the field stays zero; a zero inside the name ends it when read back.
    std::copy(row.name.begin(), row.name.end(), entry.begin() + NameAt);
    return entry;
}

}  // namespace gob
