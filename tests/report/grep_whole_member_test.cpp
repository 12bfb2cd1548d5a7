// gobreport grep against a plain reading of its rule, on members made to meet every turn of
// the whole-member search: matches on both sides of a read buffer's end, a line longer than
// the buffer (read line by line from there on), a needle whose rarest bytes stand late in
// it, leading blanks before and inside the needle, a zero byte after the matches, CR LF
// lines, a last line with no line feed, small members read many at a time.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "report/report_run.h"
#include "support/temp_archive.h"

namespace gob::test {
namespace {

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
}

// The rule, plainly: a member holding a zero byte shows nothing; a line matches when, its
// leading blanks gone, it holds the text without regard to case (and as typed, with --case).
std::string expected(const std::vector<GobMemberSource>& members, const std::string& text,
                     bool count, bool asTyped) {
    std::ostringstream out;
    for (const GobMemberSource& m : members) {
        if (m.bytes.find('\0') != std::string::npos) continue;
        std::vector<std::string> lines;
        std::istringstream in(m.bytes);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        int matches = 0;
        std::ostringstream shown;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string& line = lines[i];
            const std::size_t first = line.find_first_not_of(' ');
            const std::string_view t = first == std::string::npos ? "" : std::string_view(line).substr(first);
            if (t.empty() || upper(t).find(upper(text)) == std::string::npos) continue;
            if (asTyped && t.find(text) == std::string::npos) continue;
            ++matches;
            std::string_view bare = line;
            if (!bare.empty() && bare.back() == '\r') bare.remove_suffix(1);
            shown << m.name << ':' << i + 1 << ':' << bare << '\n';
        }
        if (count) out << m.name << ':' << matches << '\n';
        else out << shown.str();
    }
    return out.str();
}

std::vector<GobMemberSource> members() {
    std::mt19937 random(11);
    const std::vector<std::string> words = {"SECTOR", "wall", "ADJOIN:", "nee", "needl", "Needle",
                                            "x:", "12.50", "  ", "qz", "SEQ", "e"};
    const auto text = [&](std::size_t bytes, std::string_view end) {
        std::string t;
        while (t.size() < bytes) {
            const int n = static_cast<int>(random() % 9);
            for (int w = 0; w < n; ++w) t += words[random() % words.size()] + " ";
            if (random() % 40 == 0) t += random() % 2 ? "a needle here" : "  NEEDLE at the start";
            t += end;
        }
        return t;
    };
    std::string big = text(3 << 20, "\n");  // beyond three read buffers
    big += std::string((1 << 20) + 777, 'k') + " needle in a line longer than the buffer\n";
    big += text(200000, "\n") + "the last needle, with no line feed";
    std::string binary = text(200000, "\n") + std::string("a zero \0 byte\n", 14) + text(1000, "\n");
    return {{"BIG.TXT", big},
            {"CRLF.TXT", text(3000, "\r\n")},
            {"SMALL.TXT", text(500, "\n")},
            {"NONE.TXT", "nothing to see\n\n   \n"},
            {"ZERO.TXT", binary},
            {"EMPTY.TXT", ""}};
}

TEST(GrepWholeMember, FindsWhatThePlainRuleFinds) {
    TempDir dir;
    const std::vector<GobMemberSource> all = members();
    const std::string archive = writeArchive(dir, all, "GREP.GOB");
    for (const std::string text : {"needle", "NEEDLE", " needle", "needle here", "e", "qz x:", "zzz"}) {
        for (const bool count : {false, true}) {
            for (const bool asTyped : {false, true}) {
                std::vector<std::string> args = {"grep"};
                if (count) args.push_back("--count");
                if (asTyped) args.push_back("--case");
                args.insert(args.end(), {archive, text});
                const ReportRun run = runGobreport(args);
                ASSERT_EQ(run.status, 0) << text;
                EXPECT_EQ(run.out, expected(all, text, count, asTyped))
                    << "text \"" << text << "\"" << (count ? " --count" : "") << (asTyped ? " --case" : "");
            }
        }
    }
    const ReportRun zero = runGobreport({"grep", archive, "needle", "ZERO.TXT"});
    EXPECT_EQ(zero.out, "");
    EXPECT_EQ(zero.err, "gobreport: ZERO.TXT: binary member, not searched\n");
}

}  // namespace
}  // namespace gob::test
