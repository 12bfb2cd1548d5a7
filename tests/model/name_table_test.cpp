// The name table against a plain map from text to id: ids in the order names first come,
// each text once, cut names equal to their cut, and merge mapping every id.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "model/level_model.h"

namespace gob {
namespace {

TEST(NameTable, HoldsEachTextOnceInTheOrderTheyCame) {
    std::mt19937 random(5);
    std::uniform_int_distribution<int> length(1, 300), letter('a', 'e'), pick(0, 199);
    std::vector<std::string> texts;  // few letters: many texts alike but for one byte
    for (int i = 0; i < 200; ++i) {
        // Lengths about the longest text a slot holds itself (23 bytes) as well.
        std::string t(static_cast<std::size_t>(length(random) % 30 + 1), 'x');
        for (char& c : t) c = static_cast<char>(letter(random));
        texts.push_back(t);
    }
    texts.push_back(std::string(300, 'q'));  // cut to 255
    texts.push_back(std::string(255, 'q'));  // the same once cut
    NameTable table;
    std::map<std::string, NameId> plain;
    for (int i = 0; i < 200000; ++i) {
        const std::string& text = i < 2 ? texts[200 + i] : texts[static_cast<std::size_t>(pick(random))];
        const std::string kept = text.substr(0, NameTable::MaxNameBytes);
        const auto [entry, fresh] = plain.try_emplace(kept, static_cast<NameId>(plain.size() + 1));
        ASSERT_EQ(table.intern(text), entry->second) << kept;
        ASSERT_EQ(table.text(entry->second), kept);
        ASSERT_EQ(table.idOf(text), entry->second);
    }
    EXPECT_EQ(table.idOf("not there"), NoName);
    EXPECT_EQ(table.idOf(std::string(40, 'z')), NoName);
    EXPECT_EQ(table.size(), plain.size() + 1);
    EXPECT_EQ(table.intern(""), NoName);

    NameTable other;
    const NameId only = other.intern("only here");
    const NameId shared = other.intern(texts[0]);
    const std::vector<NameId> ids = table.merge(other);
    EXPECT_EQ(table.text(ids[only]), "only here");
    EXPECT_EQ(ids[shared], plain.at(texts[0]));
}

}  // namespace
}  // namespace gob
