// The input is a level's ".LEV", ".O" and ".INF" texts, separated by zero bytes (a part that
// is not there is a missing member): whatever they hold, the structural reader and every check end,
// and each finding names one of the level's members, a line within it and a known id.
#include <algorithm>
#include <array>
#include <optional>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "model/check_ids.h"
#include "model/level_checks.h"
#include "model/level_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::array<std::optional<std::string_view>, 3> parts;
    for (auto& part : parts) {
        if (input.data() == nullptr) break;
        const std::size_t zero = input.find('\0');
        part = input.substr(0, zero);
        input = zero == std::string_view::npos ? std::string_view{} : input.substr(zero + 1);
    }
    gob::LevelModel model = gob::readLevelModelFromText("FUZZ", {parts[0], parts[1], parts[2]});
    static const gob::FileIndex files = [] {
        gob::FileIndex index;
        index.add("FUZZ.BM");
        return index;
    }();
    gob::FindingList found = std::move(model.findings);
    gob::checkLevel(model, files, found);
    found.noteDropped();

    // The known ids, sorted once, so that a finding's id is looked up in a few steps.
    static const auto knownIds = [] {
        auto ids = gob::check_id::All;
        std::sort(ids.begin(), ids.end());
        return ids;
    }();
    for (const gob::Finding& f : found.all()) {
        const auto member = std::find(model.memberNames.begin(), model.memberNames.end(), f.member);
        if (member == model.memberNames.end()) std::abort();
        const auto index = static_cast<std::size_t>(member - model.memberNames.begin());
        if (f.line < 0 || f.line > std::max(model.lineCounts[index], 1)) std::abort();
        if (!std::binary_search(knownIds.begin(), knownIds.end(), f.id)) std::abort();
        if (f.message.empty()) std::abort();
    }
    return 0;
}
