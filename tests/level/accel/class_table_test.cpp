// The class texts' perfect hash against the plain class rule: every counted class text, in
// either letter case and with blanks, notes and carriage returns around it, and generated
// texts near them, count as countedClassOf says.
#include "level/accel/class_table.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/vocabulary.h"
#include "level/inf_class.h"
#include "level/inf_scan.h"

namespace gob {
namespace {

// The reference count: at most one counter goes up, and a text that is no counted class leaves
// them all at zero.
LevelStats plainCounts(std::string_view text) {
    LevelStats stats;
    if (const std::optional<CountedClass> c = countedClassOf(text)) {
        if (c->group == ClassGroup::Trigger)
            ++stats.triggerCounts[c->index];
        else if (c->group == ClassGroup::Elevator)
            ++stats.elevatorCounts[c->index];
        else
            ++stats.teleporterChuteCount;
    }
    return stats;
}

LevelStats fastCounts(std::string_view text) {
    LevelStats stats;
    classifyClass(text, stats);
    return stats;
}

TEST(ClassTable, EveryClassTextCountsAsThePlainRule) {
    std::vector<std::string> texts = {"TRIGGER", "TELEPORTER CHUTE", "TELEPORTER  CHUTE"};
    // Starts at 1 because index 0 is the bare TRIGGER, already in the list.
    for (std::size_t i = 1; i < TriggerClasses.size(); ++i)
        texts.push_back("TRIGGER " + std::string(TriggerClasses[i]));
    for (std::string_view c : ElevatorClasses) texts.push_back("ELEVATOR " + std::string(c));
    // A separate copy, because inserting into texts while looping over it would invalidate the
    // loop's iterators.
    const std::vector<std::string> plain = texts;
    for (const std::string& t : plain) {
        std::string lower = t;
        for (char& c : lower) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
        // The added X and the dropped last letter are near misses; whether they count is left to
        // the plain rule.
        texts.insert(texts.end(), {lower, "  " + t + "  ", t + "\r", t + " # note", t + "X",
                                   t.substr(0, t.size() - 1), t + " EXTRA"});
    }
    // The fixed seed gives the same 3000 texts on every run, so a failure can be repeated.
    std::mt19937 random(3);
    const std::string alphabet = "TRIGEVAOPLCHU_ \r#\x01";
    for (int n = 0; n < 3000; ++n) {
        std::string t = plain[random() % plain.size()];
        t[random() % t.size()] = alphabet[random() % alphabet.size()];
        texts.push_back(t);
    }
    for (const std::string& t : texts) EXPECT_TRUE(fastCounts(t) == plainCounts(t)) << t;
    // Guards against both sides agreeing on nothing: the loop above would also pass if neither
    // counted anything, while here each text must add one.
    EXPECT_EQ(fastCounts("ELEVATOR MOVE_FLOOR").elevatorCounts[5] +
                  fastCounts("TRIGGER").triggerCounts[0] +
                  fastCounts("teleporter chute").teleporterChuteCount,
              3);
}

}  // namespace
}  // namespace gob
