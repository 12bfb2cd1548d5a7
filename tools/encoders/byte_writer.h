// Little-endian appends to a byte string, for the encoders.
#pragma once

#include <cstdint>
#include <string>

namespace gob::encoders {

inline void putU8(std::string& out, std::uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
}
inline void putU16(std::string& out, std::uint32_t v) {
    putU8(out, v);
    putU8(out, v >> 8);
}
inline void putU32(std::string& out, std::uint32_t v) {
    putU16(out, v);
    putU16(out, v >> 16);
}
inline void putI32(std::string& out, std::int32_t v) {
    putU32(out, static_cast<std::uint32_t>(v));
}

// Overwrites four bytes at `at` (a place reserved earlier).
inline void setU32(std::string& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace gob::encoders
