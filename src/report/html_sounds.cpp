// The pages of sounds and music.
#include <cstdio>

#include "assets/music.h"
#include "assets/sound.h"
#include "report/html_assets.h"
#include "report/html_text.h"
#include "report/wav_file.h"

namespace gob::report {
namespace {

std::string num(std::int64_t v) {
    return groupedNumber(v);
}

// Fixed notation with `places` digits after the point, rounded by snprintf: 1.25 with 3 places
// gives "1.250". The size argument cuts the text at 63 characters, so a huge value is shortened
// and cannot overrun the buffer.
std::string decimal(double v, int places) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", places, v);
    return text;
}

// The text is escaped here, so callers pass it raw; escaping it beforehand would show the entities
// on the page.
std::string cell(std::string_view text, bool number = false) {
    std::string html = number ? "<td class=\"num\">" : "<td>";
    appendHtml(html, text);
    return html + "</td>";
}

// `name` and `what` are escaped but `file` goes into the href as it is, so it must be a name that
// needs no escaping. Both callers build it from the row number and a fixed extension.
std::string downloadLink(std::string_view file, std::string_view name, std::string_view what) {
    std::string html = "<p><a href=\"" + std::string(file) + "\" download=\"";
    appendHtml(html, name);
    html += "\">";
    appendHtml(html, what);
    return html + "</a></p>\n";
}

// A sound that does not decode still returns Success, with the reason left in `problem`, so one
// bad member does not count as a failed report. Only a failed write to the report folder comes
// back as an error.
Status soundPage(AssetPages& pages, std::int32_t row, std::span<const std::uint8_t> bytes,
                 FactList& facts, std::string& figure, std::string& problem,
                 std::vector<std::string>& notes) {
    Result<assets::Sound> decoded = assets::decodeVoc(bytes);
    if (!decoded) {
        problem = decoded.error().message;
        return Success;
    }
    const assets::Sound& s = *decoded;
    const WavSound wav = wavOf(s);
    // The WAV's rate is compared with the decoded one, and the second figure is added only when
    // they differ, so the reader sees both what the member says and what the player uses.
    facts.add("Rate",
              decimal(s.rate, 2) + " Hz" +
                  (static_cast<double>(wav.rate) != s.rate ? ", played at " + num(wav.rate) + " Hz"
                                                           : ""));
    facts.add("Samples", std::string(assets::sampleFormatName(s.format)) + ", " +
                             (s.channels == 1 ? "mono" : std::to_string(s.channels) + " channels"));
    facts.add("Length", num(s.frames()) + " sample frames, " + decimal(s.seconds(), 3) + " s");
    facts.add("Blocks", num(static_cast<std::int64_t>(s.blocks.size())));
    facts.add("Loops", s.loops.empty() ? "none" : num(static_cast<std::int64_t>(s.loops.size())));
    notes = s.warnings;
    const std::string name = archiveUtf8(pages.archive.row(row).name);
    // With no frames, no WAV is made and a note takes the player's place; the block table below is
    // still written, as such a sound can hold blocks without samples.
    if (s.frames() == 0) {
        figure = "<p class=\"note\">The sound holds no samples to play.</p>\n";
    } else {
        // When the WAV cannot be built, the page keeps the facts and notes gathered so far, but
        // the function leaves before any figure or table is set.
        Result<std::vector<std::uint8_t>> bytesOut = wavBytes(wav);
        if (!bytesOut) {
            problem = bytesOut.error().message;
            return Success;
        }
        // The file is named after the row, so two members of the same name cannot overwrite each
        // other. Row 12 is written as "m/12.wav" but linked as "12.wav", because the link is
        // relative to a page that itself lies in "m/".
        const std::string file = std::to_string(row) + ".wav";
        Status written = pages.folder.writeFile(
            "m/" + file,
            std::string_view(reinterpret_cast<const char*>(bytesOut->data()), bytesOut->size()));
        if (!written) return written;
        figure = "<figure><audio controls preload=\"metadata\" src=\"" + file +
                 "\"></audio><figcaption>As a WAV file, loops in its sampler "
                 "chunk</figcaption></figure>\n" +
                 downloadLink(file, name + ".wav", "Download " + name + ".wav");
    }
    figure +=
        "<h2>Blocks</h2>\n<table><thead><tr><th scope=\"col\">Type</th><th scope=\"col\" "
        "class=\"num\">Offset</th><th scope=\"col\" class=\"num\">Size</th><th scope=\"col\" "
        "class=\"num\">First frame</th><th scope=\"col\" class=\"num\">Frames</th><th "
        "scope=\"col\">Note</th></tr></thead><tbody>\n";
    for (const assets::SoundBlock& b : s.blocks) {
        std::string note;
        // Types 4, 5 and 6 are the ones given a note; the cell of another type stays empty. The
        // three tests exclude each other, so their order does not matter.
        if (b.type == 4) note = "marker " + std::to_string(b.marker);
        if (b.type == 5) note = archiveUtf8(b.text);
        // EndlessRepeat is a marker value and not a count, so it has to be caught before the
        // number is printed.
        if (b.type == 6)
            note = b.repeatCount == assets::EndlessRepeat
                       ? "repeat without end"
                       : "repeat " + std::to_string(b.repeatCount);
        figure += "<tr>" + cell(std::to_string(b.type) + " " + assets::vocBlockName(b.type)) +
                  cell(num(b.offset), true) + cell(num(b.size), true) +
                  cell(num(b.firstFrame), true) + cell(num(b.frames), true) + cell(note) +
                  "</tr>\n";
    }
    figure += "</tbody></table>\n";
    if (!s.loops.empty()) {
        figure +=
            "<h2>Loops</h2>\n<table><thead><tr><th scope=\"col\" class=\"num\">From frame</th><th "
            "scope=\"col\" class=\"num\">To frame</th><th "
            "scope=\"col\">Plays</th></tr></thead><tbody>\n";
        for (const assets::SoundLoop& l : s.loops)
            figure += "<tr>" + cell(num(l.start), true) + cell(num(l.end), true) +
                      cell(l.endless() ? "without end" : num(l.plays())) + "</tr>\n";
        figure += "</tbody></table>\n";
    }
    return Success;
}

// This follows the same contract as soundPage: a decoding failure goes into `problem` with
// Success, and a write failure is returned.
Status musicPage(AssetPages& pages, std::int32_t row, std::span<const std::uint8_t> bytes,
                 FactList& facts, std::string& figure, std::string& problem,
                 std::vector<std::string>& notes) {
    Result<assets::Music> decoded = assets::decodeGmd(bytes);
    if (!decoded) {
        problem = decoded.error().message;
        return Success;
    }
    const assets::Music& m = *decoded;
    facts.add("MIDI format", std::to_string(m.format));
    facts.add("Tracks", num(static_cast<std::int64_t>(m.tracks.size())));
    // In a MIDI header the top bit of the division tells SMPTE timing from ticks. The SMPTE case
    // prints the whole value without splitting it into its parts; a division of 480 reads "480
    // ticks a quarter note".
    facts.add("Division", (m.division & 0x8000)
                              ? "SMPTE " + std::to_string(m.division)
                              : std::to_string(m.division) + " ticks a quarter note");
    facts.add("MIDI sequence", num(m.midiLength) + " bytes at " + num(m.midiOffset));
    notes = m.warnings;
    const std::string name = archiveUtf8(pages.archive.row(row).name);
    // The sequence must lie wholly inside the member: offset 100 and length 50 need at least 150
    // bytes. The offset is widened to size_t before the addition, so where that is 64 bits a sum
    // of 32-bit values cannot wrap and pass. If the test fails, the page has no download but still
    // lists its tracks.
    if (m.midiLength > 0 && std::size_t{m.midiOffset} + m.midiLength <= bytes.size()) {
        const std::string file = std::to_string(row) + ".mid";
        // The MIDI file is a slice of the member's own bytes, written without conversion.
        Status written = pages.folder.writeFile(
            "m/" + file,
            std::string_view(reinterpret_cast<const char*>(bytes.data()) + m.midiOffset,
                             m.midiLength));
        if (!written) return written;
        figure = downloadLink(file, name + ".mid",
                              "Download " + name + " as a standard MIDI file (.mid)");
    }
    figure +=
        "<h2>Tracks</h2>\n<table><thead><tr><th scope=\"col\" class=\"num\">Track</th><th "
        "scope=\"col\" class=\"num\">Events</th><th scope=\"col\" class=\"num\">Notes</th><th "
        "scope=\"col\" class=\"num\">Seconds</th><th "
        "scope=\"col\">Commands</th></tr></thead><tbody>\n";
    for (std::size_t i = 0; i < m.tracks.size(); ++i) {
        const assets::MusicTrack& t = m.tracks[i];
        std::string commands;
        // At most eight commands are listed, with a separator before each but the first. A track
        // with 10 commands shows eight and then "; 2 more".
        for (std::size_t c = 0; c < t.commands.size() && c < 8; ++c)
            commands += (c ? "; " : "") + archiveUtf8(t.commands[c]);
        if (t.commands.size() > 8)
            commands += "; " + num(static_cast<std::int64_t>(t.commands.size() - 8)) + " more";
        figure += "<tr>" + cell(std::to_string(i + 1), true) + cell(num(t.events), true) +
                  cell(num(t.notes), true) + cell(decimal(t.seconds, 1), true) + cell(commands) +
                  "</tr>\n";
    }
    figure += "</tbody></table>\n";
    return Success;
}

}  // namespace

// A kind that is neither sound nor music returns Success with every output untouched, so the
// caller sees no figure and no problem from here.
Status soundFigure(AssetPages& pages, std::int32_t row, AssetKind kind,
                   std::span<const std::uint8_t> bytes, FactList& facts, std::string& figure,
                   std::string& problem, std::vector<std::string>& notes) {
    if (kind == AssetKind::Sound)
        return soundPage(pages, row, bytes, facts, figure, problem, notes);
    if (kind == AssetKind::Music)
        return musicPage(pages, row, bytes, facts, figure, problem, notes);
    return Success;
}

}  // namespace gob::report
