// The model's large arrays backed by huge pages where the system offers them on request: an
// array of 40 MB otherwise takes some ten thousand page faults to fill and as many pages to
// give back, which costs about as much as reading the member's lines into it.
#pragma once

#include <cstddef>
#include <vector>

namespace gob {

// Asks for huge pages under [data, data + bytes) (the whole pages inside it); a hint only,
// nothing changes where it is not taken.
void adviseHugePages(const void* data, std::size_t bytes);

// The same for the room reserved in `v`: call it right after reserving, before the array
// is filled.
template <class T>
void adviseHugePages(const std::vector<T>& v) {
    adviseHugePages(v.data(), v.capacity() * sizeof(T));
}

}  // namespace gob
