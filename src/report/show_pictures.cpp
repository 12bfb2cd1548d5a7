// The facts `show` gives of a picture member: what it is, how big, how it is stored and, for
// sprites, how its actions, views and frames are laid out and shared.
#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "assets/bitmap.h"
#include "assets/palette.h"
#include "assets/sprite.h"
#include "base/text.h"
#include "report/show_facts.h"

namespace gob::report {

namespace {

// Longer lists are cut here, and say how many they leave out.
constexpr std::size_t MaxListed = 256;

std::string hexByte(std::uint32_t v) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", v & 0xFF);
    return text;
}

std::string dimensions(std::uint32_t w, std::uint32_t h) {
    return std::to_string(w) + " x " + std::to_string(h);
}

Facts notesOf(const assets::Notes& notes) {
    Facts list = Facts::array();
    for (const std::string& note : notes) list.push_back(note);
    return list;
}

std::string bmTransparency(const assets::Picture& picture, std::uint8_t byte) {
    const std::string stored = " (Transparent byte " + hexByte(byte) + ")";
    switch (picture.seeThrough) {
        case assets::SeeThrough::None:
            return "opaque" + stored;
        case assets::SeeThrough::IndexZero:
            return "index 0 see-through" + stored;
        case assets::SeeThrough::Mask:
            return "RLE0 skips see-through, index 0 drawn" + stored;
    }
    return "";
}

Facts paletteFacts(const assets::Palette& pal) {
    std::set<std::uint32_t> distinct;
    for (const assets::Rgb& c : pal.colours) distinct.insert(c.r << 16 | c.g << 8 | c.b);
    Facts facts;
    facts["kind"] = "palette";
    facts["colours"] = 256;
    facts["distinctColours"] = distinct.size();
    facts["scaling"] = "6 to 8 bits by bit replication (63 -> 255)";
    facts["clampedComponents"] = pal.clamped;
    facts["ignoredBytes"] = pal.extraBytes;
    facts["warnings"] = notesOf(pal.notes);
    return facts;
}

Facts colourMapFacts(const assets::ColourMap& map) {
    Facts facts;
    facts["kind"] = "light tables";
    facts["lightTables"] = assets::LightLevels;
    facts["fullLight"] = "table " + std::to_string(map.brightestTable) + " (" +
                         std::to_string(map.unchangedInBrightest) + " of 256 indices unchanged)";
    if (map.hasHeadLamp) {
        const auto [lo, hi] = std::minmax_element(map.headLamp.begin(), map.headLamp.end());
        facts["headLamp"] = "128 entries, " + hexByte(map.headLamp.front()) +
                            " next to the viewer to " + hexByte(map.headLamp.back()) +
                            " furthest (values " + hexByte(*lo) + " to " + hexByte(*hi) + ")";
    } else {
        facts["headLamp"] = "none";
    }
    facts["warnings"] = notesOf(map.notes);
    return facts;
}

Facts bitmapFacts(const assets::Bitmap& bm) {
    Facts facts;
    facts["kind"] = "picture";
    if (!bm.multiple) {
        const assets::BmFrame& frame = bm.frames.front();
        facts["multiple"] = false;
        facts["width"] = bm.width;
        facts["height"] = bm.height;
        facts["compression"] = assets::compressionName(bm.compression);
        if (bm.compression != assets::BmCompression::None) facts["dataSize"] = bm.dataSize;
        facts["transparency"] = bmTransparency(frame.picture, bm.transparentByte);
        facts["logSizeY"] = bm.logSizeY;
        facts["warnings"] = notesOf(bm.notes);
        return facts;
    }
    facts["multiple"] = true;
    facts["frames"] = bm.frames.size();
    facts["frameRate"] = bm.frameRate;
    facts["animation"] = bm.frameRate == 0 ? std::string("switch (the frame is chosen by logic)")
                                           : std::to_string(bm.frameRate) + " frames a second";
    facts["compression"] = "none";
    facts["offsetBase"] = bm.offsetBase;
    facts["offsetBaseReading"] = bm.baseReading;
    Facts list = Facts::array();
    for (std::size_t i = 0; i < bm.frames.size(); ++i) {
        const assets::BmFrame& frame = bm.frames[i];
        Facts one;
        one["frame"] = i;
        one["offset"] = frame.offset;
        one["width"] = frame.picture.width;
        one["height"] = frame.picture.height;
        one["transparency"] = bmTransparency(frame.picture, frame.transparentByte);
        list.push_back(one);
    }
    facts["frameList"] = list;
    facts["warnings"] = notesOf(bm.notes);
    return facts;
}

// Where a mirrored frame's left edge goes: the picture mirrored about the anchor.
std::int64_t flippedInsertX(const assets::SpriteFrame& frame, const assets::Picture& picture) {
    return -(std::int64_t{frame.insertX} + picture.width);
}

const char* cellCompression(const assets::Cell& cell) {
    return cell.compressed ? "RLE0" : "none";
}

Facts fmeFacts(const assets::Fme& fme) {
    Facts facts;
    facts["kind"] = "sprite frame";
    facts["width"] = fme.cell.picture.width;
    facts["height"] = fme.cell.picture.height;
    facts["compression"] = cellCompression(fme.cell);
    facts["transparency"] = "index 0 see-through";
    facts["insertX"] = fme.frame.insertX;
    facts["insertY"] = fme.frame.insertY;
    facts["flip"] = fme.frame.flip;
    if (fme.frame.flip) facts["flippedInsertX"] = flippedInsertX(fme.frame, fme.cell.picture);
    facts["cellOffset"] = fme.cell.offset;
    facts["warnings"] = notesOf(fme.notes);
    return facts;
}

// "4" when every view of the action has that many frames, else "2 to 4".
std::string frameSpan(std::size_t lo, std::size_t hi) {
    return lo == hi ? std::to_string(lo) : std::to_string(lo) + " to " + std::to_string(hi);
}

// View slots in order as "0 1 30 31", three or more in a row as "2-5".
std::string slotsText(const std::vector<std::uint32_t>& slots) {
    std::string text;
    for (std::size_t i = 0; i < slots.size();) {
        std::size_t j = i;
        while (j + 1 < slots.size() && slots[j + 1] == slots[j] + 1) ++j;
        if (!text.empty()) text += ' ';
        text += std::to_string(slots[i]);
        if (j >= i + 2) {
            text += '-' + std::to_string(slots[j]);
        } else if (j == i + 1) {
            text += ' ' + std::to_string(slots[j]);
        }
        i = j + 1;
    }
    return text;
}

Facts waxActionFacts(const assets::Wax& wax, const assets::WaxAction& action,
                     const std::map<std::uint32_t, std::uint32_t>& firstSlotAt) {
    Facts one;
    one["action"] = action.slot;
    one["offset"] = action.offset;
    if (auto first = firstSlotAt.at(action.offset); first != action.slot)
        one["sameAsAction"] = first;
    one["frameRate"] = action.frameRate;
    one["worldWidth"] = action.worldWidth;
    one["worldHeight"] = action.worldHeight;
    one["views"] = action.views.size();
    std::size_t lo = 32, hi = 0;
    std::map<std::size_t, std::vector<std::uint32_t>> bySequence;
    for (const assets::WaxView& view : action.views) {
        const std::size_t n = wax.sequences[view.sequence].frames.size();
        lo = std::min(lo, n);
        hi = std::max(hi, n);
        bySequence[view.sequence].push_back(view.slot);
    }
    one["framesPerView"] = action.views.empty() ? "0" : frameSpan(lo, hi);
    one["distinctViews"] = bySequence.size();
    Facts shared = Facts::array();
    for (const auto& [sequence, slots] : bySequence)
        if (slots.size() > 1) shared.push_back(slotsText(slots));
    one["viewsSharingFrames"] = shared;
    return one;
}

Facts waxFacts(const assets::Wax& wax) {
    Facts facts;
    facts["kind"] = "sprite";
    facts["version"] = [&] {
        char text[16];
        std::snprintf(text, sizeof text, "0x%08X", wax.version);
        return std::string(text);
    }();
    std::size_t views = 0, lo = 32, hi = 0;
    for (const assets::WaxAction& action : wax.actions) {
        views = std::max(views, action.views.size());
        for (const assets::WaxView& view : action.views) {
            lo = std::min(lo, wax.sequences[view.sequence].frames.size());
            hi = std::max(hi, wax.sequences[view.sequence].frames.size());
        }
    }
    facts["layout"] = std::to_string(wax.actions.size()) + " actions x " + std::to_string(views) +
                      " views x " + (hi == 0 ? std::string("0") : frameSpan(lo, hi)) + " frames";
    facts["actions"] = wax.actions.size();
    facts["sequences"] = wax.sequences.size();
    facts["frames"] = wax.frames.size();
    facts["cells"] = wax.cells.size();
    std::uint32_t maxW = 0, maxH = 0, compressed = 0;
    for (const assets::Cell& cell : wax.cells) {
        maxW = std::max(maxW, cell.picture.width);
        maxH = std::max(maxH, cell.picture.height);
        compressed += cell.compressed;
    }
    std::vector<std::uint32_t> sequencesOfFrame(wax.frames.size(), 0);
    for (const assets::WaxSequence& sequence : wax.sequences)
        for (std::size_t frame :
             std::set<std::size_t>(sequence.frames.begin(), sequence.frames.end()))
            ++sequencesOfFrame[frame];
    facts["framesInSeveralSequences"] = std::count_if(
        sequencesOfFrame.begin(), sequencesOfFrame.end(), [](auto n) { return n > 1; });
    facts["mirroredFrames"] = std::count_if(wax.frames.begin(), wax.frames.end(),
                                            [](const assets::SpriteFrame& f) { return f.flip; });
    std::vector<std::uint32_t> framesOfCell(wax.cells.size(), 0);
    for (const assets::SpriteFrame& frame : wax.frames) ++framesOfCell[frame.cell];
    facts["cellsOfSeveralFrames"] =
        std::count_if(framesOfCell.begin(), framesOfCell.end(), [](auto n) { return n > 1; });
    facts["largestCell"] = dimensions(maxW, maxH);
    facts["compression"] = "RLE0 in " + std::to_string(compressed) + " of " +
                           std::to_string(wax.cells.size()) + " cells";
    facts["transparency"] = "index 0 see-through";

    std::map<std::uint32_t, std::uint32_t> firstSlotAt;  // action offset -> first slot there
    for (const assets::WaxAction& action : wax.actions)
        firstSlotAt.emplace(action.offset, action.slot);
    Facts actions = Facts::array();
    for (const assets::WaxAction& action : wax.actions)
        actions.push_back(waxActionFacts(wax, action, firstSlotAt));
    facts["actionList"] = actions;

    Facts frames = Facts::array();
    for (std::size_t i = 0; i < wax.frames.size(); ++i) {
        const assets::SpriteFrame& frame = wax.frames[i];
        const assets::Cell& cell = wax.cells[frame.cell];
        Facts one;
        one["frame"] = i;
        one["offset"] = frame.offset;
        one["insertX"] = frame.insertX;
        one["insertY"] = frame.insertY;
        one["flip"] = frame.flip;
        if (frame.flip) one["flippedInsertX"] = flippedInsertX(frame, cell.picture);
        one["cell"] = frame.cell;
        one["width"] = cell.picture.width;
        one["height"] = cell.picture.height;
        frames.push_back(one);
        if (frames.size() == MaxListed) break;
    }
    facts["frameList"] = frames;
    if (wax.frames.size() > frames.size())
        facts["frameListNotListed"] = wax.frames.size() - frames.size();
    facts["warnings"] = notesOf(wax.notes);
    return facts;
}

std::string extensionOf(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string() : toUpper(name.substr(dot + 1));
}

// The facts of what a decoder made, or its refusal.
template <class T>
Result<Facts> factsOf(const Result<T>& decoded, Facts (*facts)(const T&)) {
    if (!decoded) return decoded.error();
    return facts(*decoded);
}

}  // namespace

Result<Facts> pictureFacts(std::string_view name, std::span<const std::uint8_t> bytes) {
    const std::string kind = extensionOf(name);
    if (kind == "PAL") return factsOf(assets::decodePalette(bytes), paletteFacts);
    if (kind == "CMP") return factsOf(assets::decodeColourMap(bytes), colourMapFacts);
    if (kind == "BM") return factsOf(assets::decodeBitmap(bytes), bitmapFacts);
    if (kind == "FME") return factsOf(assets::decodeFme(bytes), fmeFacts);
    if (kind == "WAX") return factsOf(assets::decodeWax(bytes), waxFacts);
    return Error{"not a picture member (PAL, CMP, BM, FME or WAX)"};
}

}  // namespace gob::report
