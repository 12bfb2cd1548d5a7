// Inputs that stand for large members: an input that begins with the two bytes 0xFF 'G' is a
// recipe, not a member. Its next two bytes give how many times the rest is repeated (little-
// endian, up to 65,535), the three after them the length of one long line put in the middle
// (of the rest's first byte), the whole at most 3 MiB. So a few bytes reach the readers' paths for
// large members (regions of 256 KB, lines beyond 1 MiB) that a cap on input sizes keeps away.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The member an input stands for: the input itself, or what its recipe makes (at most
// MaxExpandedBytes). `storage` holds the made member.
inline std::string_view expandedInput(std::string_view input, std::string& storage) {
    constexpr std::size_t MaxExpandedBytes = 3u << 20;
    if (input.size() < 7 || static_cast<unsigned char>(input[0]) != 0xFF || input[1] != 'G')
        return input;
    const auto byte = [&](std::size_t i) {
        return static_cast<std::size_t>(static_cast<unsigned char>(input[i]));
    };
    const std::size_t repeats = byte(2) | byte(3) << 8;
    const std::size_t longLine = byte(4) | byte(5) << 8 | byte(6) << 16;
    const std::string_view text = input.substr(7);
    storage.clear();
    const std::size_t half = repeats / 2;
    for (std::size_t i = 0; i < repeats && storage.size() + text.size() <= MaxExpandedBytes; ++i) {
        if (i == half && longLine > 0) {
            storage.append(std::min(longLine, MaxExpandedBytes - storage.size()),
                           text.empty() ? 'x' : text[0]);
            storage += '\n';
        }
        storage.append(text);
    }
    return storage;
}
