// What the text of a "CLASS:" line counts under: the INF pass's class rule in plain form,
// shared by the pass (which keeps a fast form of it, held equal by a test) and the checks.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace gob {

enum class ClassGroup : std::uint8_t { Trigger, Elevator, Chute };

struct CountedClass {
    ClassGroup group = ClassGroup::Trigger;
    std::uint8_t index = 0;  // into TriggerClasses or ElevatorClasses; 0 for the chute
};

// The text after "CLASS:" and the one character after it, letters in either case: cut at
// its first carriage return or "#", trimmed of blanks, split at its first blank into the
// kind word and the class (leading blanks dropped): "ELEVATOR <class>", "TRIGGER <class>",
// "TELEPORTER CHUTE", or a bare "TRIGGER" (TriggerClasses entry 0). Anything else: nullopt.
std::optional<CountedClass> countedClassOf(std::string_view text);

}  // namespace gob
