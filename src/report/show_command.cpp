// show: what one member is and holds, from its decoder's facts: as JSON, or as text, a fact
// a line, lists one entry a line.
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "archive/file_layer.h"
#include "base/cp850.h"
#include "base/text.h"
#include "report/report_commands.h"
#include "report/report_context.h"
#include "report/show_facts.h"

namespace gob::report {
namespace {

constexpr std::array<std::string_view, 5> PictureTypes{"PAL", "CMP", "BM", "FME", "WAX"};
// The types handed to soundFacts, which also answers for 3DO and VUE.
constexpr std::array<std::string_view, 4> SoundTypes{"VOC", "GMD", "3DO", "VUE"};
// The asset types that get line counts as well, provided their bytes hold no zero.
constexpr std::array<std::string_view, 2> TextAssetTypes{"3DO", "VUE"};

// The unit a number is printed with in the text form, by its key.
constexpr std::array<std::pair<std::string_view, std::string_view>, 7> Units{{
    {"size", "bytes"},
    {"length", "bytes"},
    {"midiLength", "bytes"},
    {"rate", "Hz"},
    {"nominalRate", "Hz"},
    {"duration", "s"},
    {"frameRate", "fps"},
}};

// Labels that the spelling of their key does not give.
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> Labels{{
    {"midiOffset", "MIDI offset"},
    {"midiLength", "MIDI length"},
    {"sysex", "system exclusive"},
}};

// Takes what follows the last dot, so "A.B.WAX" gives "WAX". Without a dot the result is empty and
// matches none of the type tables. The view points into the name and must not outlive it.
std::string_view extensionOf(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
}

template <std::size_t N>
bool oneOf(std::string_view extension, const std::array<std::string_view, N>& types) {
    return std::any_of(types.begin(), types.end(),
                       [&](std::string_view t) { return equalsUpper(extension, t); });
}

// "nominalRate" as "nominal rate".
std::string wordsOf(std::string_view key) {
    // The table has to be asked first: the general rule puts a blank before each capital and makes
    // it small, which would turn "midiLength" into "midi length".
    for (const auto& [k, label] : Labels)
        if (k == key) return std::string(label);
    std::string words;
    for (const char c : key) {
        if (c >= 'A' && c <= 'Z') {
            words += ' ';
            words += static_cast<char>(c - 'A' + 'a');
        } else {
            words += c;
        }
    }
    return words;
}

std::string capitalised(std::string text) {
    if (!text.empty()) text[0] = asciiUpper(text[0]);
    return text;
}

// A text of the facts (UTF-8, archive texts decoded through code page 850) as the bytes it
// came from, for `shown`: off a terminal archive texts go out as they are stored.
std::string archiveBytesOf(std::string_view utf8) {
    std::string bytes;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            bytes += static_cast<char>(lead);
            ++i;
            continue;
        }
        // The lead byte tells the length of the sequence and gives the top bits of the code point,
        // and each following byte adds six more. For C3 A9 that is 3 << 6 | 0x29 = 0xE9, found in
        // code page 850 as byte 0x82.
        const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        char32_t point = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
        // The second condition stops at the end of the text when the last sequence is cut short.
        for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k)
            point = point << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += length;
        // The code page is searched backwards, upper half only, since ASCII was copied above. A
        // code point that the page does not have adds no byte.
        for (unsigned b = 0x80; b <= 0xFF; ++b) {
            if (cp850::toUnicode(static_cast<std::uint8_t>(b)) == point) {
                bytes += static_cast<char>(b);
                break;
            }
        }
    }
    return bytes;
}

class TextForm {
  public:
    TextForm(std::ostream& out, TextStyle style) : out_(out), style_(style) {}

    // Prints an object a line per key, with the colons aligned. The width is measured over this
    // object's own keys, so a nested object aligns by itself. With "size" and "nominalRate" the
    // width is 12 and "Size" gets 8 blanks; capitalising never changes the length, so the
    // subtraction cannot go below zero.
    void object(const Facts& facts, std::size_t indent) {
        std::size_t width = 0;
        for (const auto& [key, value] : facts.items()) width = std::max(width, wordsOf(key).size());
        for (const auto& [key, value] : facts.items()) {
            const std::string label = capitalised(wordsOf(key));
            out_ << std::string(indent, ' ') << label << std::string(width - label.size(), ' ')
                 << " :";
            // Only the first element is looked at, so a list is expected to hold objects
            // throughout or none. An empty list falls through to inline_ and prints "none".
            if (value.is_array() && !value.empty() && value.front().is_object()) {
                out_ << ' ' << value.size() << '\n';
                for (const Facts& element : value) entry(element, indent + 2);
            } else if (value.is_object() && !flat(value)) {
                out_ << '\n';
                object(value, indent + 2);
            } else {
                out_ << ' ' << inline_(value, key) << '\n';
            }
        }
    }

  private:
    // An object of scalars, printed on one line.
    static bool flat(const Facts& value) {
        // An empty object counts as flat too, so it stays on its label's line.
        return std::all_of(value.begin(), value.end(),
                           [](const Facts& v) { return v.is_primitive(); });
    }

    // One element of a list: its scalars on one line after "- ", its lists and objects a line
    // each below it.
    void entry(const Facts& element, std::size_t indent) {
        // The scalars are gathered into one line while the keys of lists and objects wait in
        // `below`, because that line has to be printed before anything that hangs under it.
        std::string line;
        std::vector<std::string> below;
        for (const auto& [key, value] : element.items()) {
            if ((value.is_array() && !value.empty()) || value.is_object()) {
                below.push_back(key);
                continue;
            }
            if (!line.empty()) line += ", ";
            line += wordsOf(key) + " " + inline_(value, key);
        }
        out_ << std::string(indent, ' ') << "- " << line << '\n';
        for (const std::string& key : below) {
            out_ << std::string(indent + 2, ' ') << wordsOf(key) << ": ";
            const Facts& list = element[key];
            // front() has an element to return here, since empty lists were left on the line
            // above. Lists of objects come back to entry four columns deeper; the rest is written
            // on one line.
            if (list.is_array() && list.front().is_object()) {
                out_ << list.size() << '\n';
                for (const Facts& e : list) entry(e, indent + 4);
            } else {
                out_ << inline_(list, key) << '\n';
            }
        }
    }

    // Turns a value into text on a single line, calling itself for lists and objects. The key only
    // serves to find the unit: 11025 under "rate" gives "11025 Hz". A list passes its own key
    // down, so each number in it gets the unit, while an object's values use their own keys.
    std::string inline_(const Facts& value, std::string_view key) {
        if (value.is_string())
            return shown(archiveBytesOf(value.get_ref<const std::string&>()), style_);
        if (value.is_boolean()) return value.get<bool>() ? "yes" : "no";
        if (value.is_number()) {
            std::string text = value.dump();
            for (const auto& [k, unit] : Units)
                if (k == key) text += " " + std::string(unit);
            return text;
        }
        if (value.is_array()) {
            if (value.empty()) return "none";
            std::string text;
            for (const Facts& v : value) text += (text.empty() ? "" : ", ") + inline_(v, key);
            return text;
        }
        if (value.is_object()) {
            std::string text;
            for (const auto& [k, v] : value.items())
                text += (text.empty() ? "" : ", ") + wordsOf(k) + " " + inline_(v, k);
            return text;
        }
        // What is left, such as a null, reads the same as an empty list.
        return "none";
    }

    std::ostream& out_;
    TextStyle style_;
};

// The member's bytes, read whole.
Result<std::vector<std::uint8_t>> memberBytes(const std::string& archivePath,
                                              const MemberEntry& m) {
    Result<ReadOnlyFile> file = ReadOnlyFile::open(archivePath);
    if (!file) return file.error();
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(m.size));
    std::size_t done = 0;
    // One read may bring fewer bytes than asked for, so reading goes on from where it stopped. If
    // 4096 of 5000 bytes arrive, the next call asks for 904 at offset + 4096. A read of nothing
    // means the file has ended, and without that check the loop would never finish. An empty
    // member needs no read at all.
    while (done < bytes.size()) {
        const Result<std::size_t> got = file->readAt(static_cast<std::uint64_t>(m.offset) + done,
                                                     std::span(bytes).subspan(done));
        if (!got) return got.error();
        if (*got == 0) return Error{"the archive ends inside the member"};
        done += *got;
    }
    return bytes;
}

Facts textFacts(std::span<const std::uint8_t> bytes) {
    std::uint32_t lines = 0, crlf = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\n') continue;
        ++lines;
        // A carriage return counts only directly before a line feed; the index test keeps a line
        // feed at the very start from looking before the buffer.
        if (i > 0 && bytes[i - 1] == '\r') ++crlf;
    }
    Facts f;
    // Text after the last line feed is a line too: "a", CR, LF, "b" has one line feed and gives 2
    // lines with "CR LF" ends. An empty member has 0 lines.
    f["lines"] = lines + (!bytes.empty() && bytes.back() != '\n' ? 1 : 0);
    // The test for no line feeds must come first, since with none crlf == lines holds as well and
    // the answer would be "CR LF".
    f["lineEnds"] = lines == 0 ? "none" : crlf == lines ? "CR LF" : crlf == 0 ? "LF" : "mixed";
    return f;
}

// The row that holds the member: in this archive, or else, by name, in the first --with
// archive that has it (then kept in `other`).
struct Found {
    std::int32_t row = 0;
    // When this is set, `row` counts in that archive and not in the one the command line opened.
    std::optional<Session> other;
};

// The main archive is asked first, then the others in the order given, opened one at a time until
// one has the name. One that cannot be opened ends the search with an error, even if a later one
// holds the member.
Result<Found> findShown(const Session& session, const ShowOptions& options) {
    const Result<std::int32_t> row = memberRow(session.archive, options.member);
    if (row) return Found{*row, std::nullopt};
    // A row number belongs to the main archive alone, so "#12" is not tried in the others. A lone
    // "#" is treated as a name.
    const bool byRow = options.member.size() > 1 && options.member.front() == '#';
    for (const std::string& other : options.with) {
        if (byRow) break;
        Result<Session> more = openReportArchive(other);
        if (!more) return Error{other + ": " + more.error().message};
        const std::int32_t found = findMember(more->archive, options.member);
        // The session is moved into the result because the row is of use only together with its
        // archive, which has to stay open after this loop.
        if (found != 0) return Found{found, std::move(*more)};
    }
    // When no archive has the member, the message is the one from the main archive.
    return row.error();
}

// The textures a model names that neither this archive nor a --with archive holds.
Result<Facts> missingTextures(const Facts& textures, const Session& session,
                              const std::vector<std::string>& with) {
    // Every --with archive is opened once before the loop, rather than again for each texture.
    std::vector<Session> others;
    for (const std::string& other : with) {
        Result<Session> more = openReportArchive(other);
        if (!more) return Error{other + ": " + more.error().message};
        others.push_back(std::move(*more));
    }
    Facts missing = Facts::array();
    for (const Facts& t : textures) {
        // Facts hold UTF-8 while member names are archive bytes, so the name is turned back before
        // the search. The UTF-8 form is what goes into the result.
        const std::string name = archiveBytesOf(t.get<std::string>());
        bool present = findMember(session.archive, name) != 0;
        for (const Session& s : others) present = present || findMember(s.archive, name) != 0;
        if (!present) missing.push_back(t);
    }
    return missing;
}

}  // namespace

int runShow(Output& o, const std::string& archive, const ShowOptions& options) {
    Result<Session> opened = openReportArchive(archive);
    if (!opened) {
        complain(o.err, opened.error().message);
        return 1;
    }
    Result<Found> found = findShown(*opened, options);
    if (!found) {
        complain(o.err, found.error().message);
        return 1;
    }
    // Both sessions live in locals of this function, so `s` and `m` stay valid until it returns.
    const Session& s = found->other ? *found->other : *opened;
    const MemberEntry& m = s.archive.row(found->row);
    const Result<std::vector<std::uint8_t>> bytes = memberBytes(s.archivePath, m);
    if (!bytes) {
        complain(o.err, shown(m.name, MessageStyle) + ": " + bytes.error().message);
        return 1;
    }
    const std::string_view type = extensionOf(m.name);
    Facts facts;
    // Texts enter the facts as UTF-8, ready for JSON; the text form later turns them back into
    // archive bytes.
    facts["archive"] = utf8Of(s.archiveFileName);
    facts["member"] = utf8Of(m.name);
    facts["row"] = found->row;
    facts["type"] = utf8Of(toUpper(type));
    facts["size"] = m.size;
    // A member without a zero byte is taken for text, which includes an empty one.
    const bool text = std::find(bytes->begin(), bytes->end(), 0) == bytes->end();
    const bool asset = oneOf(type, PictureTypes) || oneOf(type, SoundTypes);
    Result<Facts> kind = Facts::object();
    if (oneOf(type, PictureTypes)) {
        kind = pictureFacts(m.name.view(), *bytes);
    } else if (oneOf(type, SoundTypes)) {
        kind = soundFacts(m.name.view(), *bytes);
    } else {
        kind = Facts{{"kind", text ? "text" : "binary"}};
    }
    if (!kind) {
        complain(o.err, std::string(m.name.view()) + ": " + kind.error().message);
        return 1;
    }
    for (const auto& [key, value] : kind->items()) {
        // The kind's facts are merged over the general ones, so a key present in both takes the
        // later value. Line counts are added when "kind" comes by, which means that facts without
        // that key get none.
        facts[key] = value;
        // Text members, the text assets among them, also have lines.
        if (key == "kind" && text && (!asset || oneOf(type, TextAssetTypes))) {
            const Facts lines = textFacts(*bytes);
            for (const auto& [k, v] : lines.items()) facts[k] = v;
        }
        // A model's textures are looked for in this archive and the --with archives.
        if (key == "textures" && oneOf(type, std::array<std::string_view, 1>{"3DO"})) {
            // The search starts from the archive named on the command line, not from `s`. If the
            // model itself came from a --with archive, that archive is still searched, as one of
            // options.with.
            const Result<Facts> missing = missingTextures(value, *opened, options.with);
            if (!missing) {
                complain(o.err, missing.error().message);
                return 1;
            }
            facts["missingTextures"] = *missing;
        }
    }

    if (o.json) {
        o.out << facts.dump(2) << '\n';
    } else {
        TextForm(o.out, o.style).object(facts, 0);
    }
    return 0;
}

}  // namespace gob::report
