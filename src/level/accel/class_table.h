// The class texts of "CLASS:" lines that the INF pass counts, each as written plainly: its
// kind word, one blank and its name ("ELEVATOR MOVE_FLOOR"), or the bare "TRIGGER". Almost
// every class line is written so, and then one hash of the upper-cased text and one compare
// tell which count it adds to, if any.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/vocabulary.h"
#include "level/inf_class.h"

namespace gob {

// One text: its bytes (zeros after them), its size, and the count it stands for.
struct alignas(16) ClassText {
    std::array<unsigned char, 32> bytes{};
    std::size_t size = 0;
    ClassGroup group = ClassGroup::Trigger;
    std::uint8_t index = 0;  // into TriggerClasses or ElevatorClasses
};

inline constexpr std::size_t ClassTextMax = 32;

// The first 24 bytes of a text (as three little-endian words, zeros after the text) and its
// size, mixed into one of 128 slots.
constexpr std::size_t classSlot(std::uint64_t w0, std::uint64_t w1, std::uint64_t w2,
                                std::size_t size, std::uint64_t multiplier) {
    const std::uint64_t mixed = w0 ^ (w1 * 0x9E3779B97F4A7C15u) ^ (w2 * 0xC2B2AE3D27D4EB4Fu) ^ size;
    return static_cast<std::size_t>((mixed * multiplier) >> 57);
}

class ClassTexts {
  public:
    static constexpr std::size_t Count = 1 + TriggerClasses.size() + ElevatorClasses.size() + 1;

    constexpr ClassTexts() {
        std::size_t k = 0;
        add(k++, {"TRIGGER"}, {}, ClassGroup::Trigger, 0);  // the bare kind word: entry 0
        for (std::size_t i = 0; i < TriggerClasses.size(); ++i)
            add(k++, "TRIGGER ", TriggerClasses[i], ClassGroup::Trigger, i);
        for (std::size_t i = 0; i < ElevatorClasses.size(); ++i)
            add(k++, "ELEVATOR ", ElevatorClasses[i], ClassGroup::Elevator, i);
        add(k++, "TELEPORTER ", "CHUTE", ClassGroup::Chute, 0);
        for (std::uint64_t seed = 1; seed < 100000; ++seed) {
            multiplier_ = (seed * 0xD6E8FEB86659FD93u) | 1u;
            if (fill()) return;
        }
        throw "no multiplier gives each class text its own slot";
    }

    std::uint64_t multiplier() const { return multiplier_; }
    // The entry in `slot`, or nullptr.
    const ClassText* inSlot(std::size_t slot) const {
        const int k = slots_[slot];
        return k == 0 ? nullptr : &texts_[static_cast<std::size_t>(k - 1)];
    }

  private:
    constexpr void add(std::size_t k, std::string_view kind, std::string_view name,
                       ClassGroup group, std::size_t index) {
        ClassText& text = texts_[k];
        if (kind.size() + name.size() > ClassTextMax) throw "a class text longer than 32 bytes";
        for (const char c : name) {
            // The text of a line is upper-cased and cut at blanks, carriage returns and "#".
            if ((c >= 'a' && c <= 'z') || c == ' ' || c == '\r' || c == '#')
                throw "a class name that no line's text equals";
        }
        for (const char c : kind) text.bytes[text.size++] = static_cast<unsigned char>(c);
        for (const char c : name) text.bytes[text.size++] = static_cast<unsigned char>(c);
        text.group = group;
        text.index = static_cast<std::uint8_t>(index);
    }

    static constexpr std::uint64_t word(const ClassText& text, std::size_t from) {
        std::uint64_t w = 0;
        for (std::size_t i = 0; i < 8; ++i) w |= std::uint64_t{text.bytes[from + i]} << (8 * i);
        return w;
    }

    constexpr bool fill() {
        slots_ = {};
        for (std::size_t k = 0; k < Count; ++k) {
            const ClassText& text = texts_[k];
            std::int8_t& slot = slots_[classSlot(word(text, 0), word(text, 8), word(text, 16),
                                                 text.size, multiplier_)];
            if (slot != 0) return false;
            slot = static_cast<std::int8_t>(k + 1);
        }
        return true;
    }

    std::array<ClassText, Count> texts_{};
    std::array<std::int8_t, 128> slots_{};  // entry + 1, 0 for none
    std::uint64_t multiplier_ = 0;
};

}  // namespace gob
