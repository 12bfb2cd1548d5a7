// The word splitter of the model readers against a plain reading of its rule, over lines of
// random blanks, colons, notes and letters of every length around the 64-byte blocks.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "model/model_lines.h"

namespace gob::test {
namespace {

// Words end at blanks (space, tab to carriage return); a colon ends its word and belongs to
// it; a "#" ends the line; at most MaxWords words.
std::vector<std::string> plainWords(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    const auto flush = [&] {
        if (!word.empty()) words.push_back(word);
        word.clear();
    };
    for (const char c : line) {
        if (c == '#') break;
        if (c == ' ' || (c >= '\t' && c <= '\r')) {
            flush();
            continue;
        }
        word += c;
        if (c == ':') flush();
    }
    flush();
    if (words.size() > model::MaxWords) words.resize(model::MaxWords);
    return words;
}

TEST(ModelWords, SplitAsThePlainRuleAtEveryLength) {
    std::mt19937 random(20261224);
    const std::string alphabet = "aZ09_.: \t\r\v#-x:  ";
    for (int round = 0; round < 20000; ++round) {
        const std::size_t length = random() % 300;
        std::string line;
        for (std::size_t i = 0; i < length; ++i) {
            // Mostly without notes, so that words run past the blocks.
            char c = alphabet[random() % alphabet.size()];
            if (c == '#' && random() % 8 != 0) c = 'b';
            line += c;
        }
        const model::Words words(line);
        const std::vector<std::string> expected = plainWords(line);
        ASSERT_EQ(words.size(), expected.size()) << line;
        for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(words[i], expected[i]) << line;
        ASSERT_EQ(model::restAfterFirstWord(line), words.rest(1)) << line;
        if (!expected.empty()) {
            const std::string_view rest = words.rest(0);
            ASSERT_EQ(rest.substr(0, expected[0].size()), expected[0]);
            ASSERT_EQ(rest.find('#'), std::string_view::npos);
        }
    }
}

// Reals read by the short way for plain decimals must be the very doubles of the general
// reading.
TEST(ModelNumbers, PlainDecimalsReadAsTheGeneralReading) {
    std::mt19937 random(1224);
    const std::string alphabet = "0123456789.-";
    for (int round = 0; round < 200000; ++round) {
        std::string word;
        const std::size_t length = 1 + random() % 18;
        for (std::size_t i = 0; i < length; ++i) word += alphabet[random() % (i == 0 ? 12 : 11)];
        double general = 0;
        const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), general);
        const bool generalReads = ec == std::errc() && end == word.data() + word.size();
        const std::optional<double> read = model::parseReal(word);
        ASSERT_EQ(read.has_value(), generalReads) << word;
        if (read) {
            ASSERT_EQ(*read, general) << word;
            ASSERT_EQ(std::signbit(*read), std::signbit(general)) << word;
        }
    }
}

// Whole numbers read by the short way must be those of the full reading, overflow and "3.00"
// included.
TEST(ModelNumbers, WholeNumbersReadAsTheFullReading) {
    std::mt19937 random(1225);
    const std::string alphabet = "0123456789-+.";
    for (int round = 0; round < 200000; ++round) {
        std::string word;
        const std::size_t length = 1 + random() % 22;
        for (std::size_t i = 0; i < length; ++i) word += alphabet[random() % (i == 0 ? 13 : (round % 4 ? 10 : 13))];
        ASSERT_EQ(model::parseInteger(word), model::parseIntegerInFull(word)) << word;
    }
}

}  // namespace
}  // namespace gob::test
