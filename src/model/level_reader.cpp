// Feeds a level's three members to their readers, from the archive or from texts.
#include "model/level_reader.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <type_traits>

#include "archive/member_reader.h"
#include "base/text.h"
#include "base/text_lines.h"
#include "level/pass_job.h"
#include "model/member_readers.h"
#include "model/model_budget.h"

namespace gob {
namespace {

// Builds a LevelModel from a level's three members, taken from archive rows or from strings in
// memory. Both entry points first settle member names and presence, note what is missing, then
// hand readParts a callback that reads one member; readOne picks the reader for it, and readText
// or readMember feeds that reader lines and then finish(). The ".O" and ".INF" members are read
// into models of their own on other threads and merged into the main one afterwards. Arrays here
// are indexed by LevelMember, so the suffixes must keep its order.
constexpr std::array<std::string_view, LevelMemberCount> Suffixes = {".LEV", ".O", ".INF"};

// The model past its budget: what the command says, as one line.
ModelError tooLarge(const LevelModel& m, std::size_t budget) {
    return {ModelError::Kind::TooLarge,
            "the model of level " + model::quoted(m.levelName) + " would take more than " +
                std::to_string(budget >> 20) +
                " MiB of memory, far beyond any real level: its members are not read further"};
}

// False when the part went past the budget (the reading stopped there).
// How far the reading of one member has come, in bytes, told to the other threads now and
// then: on a line of its own, as the readers of the other members tell theirs at once.
struct alignas(64) MemberProgress {
    static constexpr std::int64_t Step = 256 * 1024;
    std::atomic<std::int64_t> bytes{0};
    std::int64_t told = 0;  // the reading thread's own
    void tell(std::int64_t read) {
        if (read - told < Step) return;
        told = read;
        bytes.store(read, std::memory_order_relaxed);
    }
};

template <class Reader>
bool readText(Reader& reader, std::string_view text, ModelMeter* meter, MemberProgress& progress) {
    const bool whole = forEachTextLine(text, [&](std::string_view line) {
        if (meter && !meter->within()) return false;
        reader.line(line);
        progress.tell(line.data() + line.size() - text.data());
        return true;
    });
    if (!whole) return false;
    reader.finish();
    return !meter || meter->measure();
}

void noteMissingMembers(LevelModel& m) {
    const std::string& lev = m.memberNames[0];
    if (!m.present[0]) {
        m.findings.add(lev, 0, Severity::Error, check_id::Members,
                       "level " + model::quoted(m.levelName) + " has no " + lev + " member");
    }
    for (std::size_t i = 1; i < LevelMemberCount; ++i) {
        if (m.present[i]) continue;
        m.findings.add(m.present[0] ? lev : m.memberNames[i], 0,
                       Severity::Warning, check_id::Members,
                       "level " + model::quoted(m.levelName) + " has no " + m.memberNames[i] +
                           " member");
    }
}

void startModel(LevelModel& m, std::string_view levelName) {
    m.levelName = std::string(levelName);
    for (std::size_t i = 0; i < LevelMemberCount; ++i)
        m.memberNames[i] = m.levelName + std::string(Suffixes[i]);
}

}  // namespace

namespace {

// Moves the ".O" part read into `from` over to `to`, its names taken into `to`'s table.
void mergeObjects(LevelModel& to, LevelModel& from) {
    const std::vector<NameId> ids = to.names.merge(from.names);
    const auto remap = [&](NameId& id) { id = ids[id]; };
    for (ResourceList* list : {&from.pods, &from.sprites, &from.frames, &from.sounds}) {
        for (NamedLine& n : list->names) remap(n.name);
    }
    for (LevelObject& o : from.objects) remap(o.className);
    for (ObjectLogic& l : from.objectLogics) remap(l.name);
    for (NamedLine& v : from.objectVues) remap(v.name);
    for (WideNumber& n : from.wideNumbers[1]) remap(n.text);
    to.wideNumbers[1] = std::move(from.wideNumbers[1]);
    to.objectVersion = std::move(from.objectVersion);
    to.pods = std::move(from.pods);
    to.sprites = std::move(from.sprites);
    to.frames = std::move(from.frames);
    to.sounds = std::move(from.sounds);
    to.declaredObjects = from.declaredObjects;
    to.objects = std::move(from.objects);
    to.objectLogics = std::move(from.objectLogics);
    to.objectVues = std::move(from.objectVues);
    to.lineCounts[1] = from.lineCounts[1];
    to.findings.append(std::move(from.findings));
}

void mergeInf(LevelModel& to, LevelModel& from) {
    const std::vector<NameId> ids = to.names.merge(from.names);
    const auto remap = [&](NameId& id) { id = ids[id]; };
    for (InfItem& item : from.infItems) {
        remap(item.kindName);
        remap(item.name);
    }
    for (InfClass& c : from.infClasses) {
        remap(c.kindName);
        remap(c.className);
    }
    for (InfReference& r : from.infReferences) remap(r.name);
    for (WideNumber& n : from.wideNumbers[2]) remap(n.text);
    to.wideNumbers[2] = std::move(from.wideNumbers[2]);
    to.infVersion = std::move(from.infVersion);
    to.declaredItems = from.declaredItems;
    to.infItems = std::move(from.infItems);
    to.infClasses = std::move(from.infClasses);
    to.infReferences = std::move(from.infReferences);
    to.lineCounts[2] = from.lineCounts[2];
    to.findings.append(std::move(from.findings));
}

// How far each member's reading has come, in bytes of the member.
struct ReadProgress {
    std::array<std::int64_t, LevelMemberCount> sizes{};
    std::array<MemberProgress, LevelMemberCount> done{};
    // Whether the ".INF" has a quarter or more left to read: about the time the objects'
    // checks take, so that they are made meanwhile rather than after it.
    bool infMostlyAhead() const {
        const std::int64_t size = sizes[2];
        return 4 * (size - done[2].bytes.load(std::memory_order_relaxed)) >= size && size > 0;
    }
};

// Reads the three members at once, each into a model of its own, and joins them: the
// members do not depend on each other until they are checked. Unless `threaded`, they are
// read one after the other into the one model, which is what joining the parts gives.
// `read(member, model)` reads one member and returns why it could not be read.
template <class ReadMember>
std::optional<ModelError> readParts(LevelModel& m, ReadMember&& read, bool threaded,
                                    const ReadStages& stages, const ReadProgress& progress) {
    const auto readLev = [&] {
        std::optional<ModelError> f = read(LevelMember::Lev, m);
        if (!f && stages.levRead) stages.levRead(m);
        return f;
    };
    std::array<std::optional<ModelError>, LevelMemberCount> failed;
    std::array<LevelModel, 2> parts;
    if (threaded) {
        for (LevelModel& part : parts) {
            part.levelName = m.levelName;
            part.memberNames = m.memberNames;
            part.present = m.present;
        }
        // Should the ".LEV" read throw, the jobs' destructors wait for the others first.
        PassJob objects([&] { failed[1] = read(LevelMember::Obj, parts[0]); }, true);
        PassJob inf([&] { failed[2] = read(LevelMember::Inf, parts[1]); }, true);
        failed[0] = readLev();
        objects.join();
        // The objects are taken in while the INF items may still be read.
        if (!failed[0] && !failed[1]) {
            mergeObjects(m, parts[0]);
            if (stages.objectsRead && progress.infMostlyAhead()) stages.objectsRead(m);
        }
        inf.join();
    } else {
        failed[0] = readLev();
        failed[1] = read(LevelMember::Obj, m);
        if (!failed[0] && !failed[1] && stages.objectsRead) stages.objectsRead(m);
        failed[2] = read(LevelMember::Inf, m);
    }
    // An unreadable member is said first: past it, nothing else is known.
    for (const std::optional<ModelError>& f : failed)
        if (f && f->kind == ModelError::Kind::Unreadable) return f;
    for (const std::optional<ModelError>& f : failed)
        if (f) return f;
    if (threaded) mergeInf(m, parts[1]);
    return std::nullopt;
}

// A member's lines read and let go: what a read WithoutObjects gives the ".O".
struct ReadThrough {
    void line(std::string_view, std::size_t = 0) {}
    void finish() {}
    void plan(std::int64_t, std::size_t) {}
};

template <class Source>
std::optional<ModelError> readOne(LevelMember member, LevelModel& m, Source&& source,
                                  ModelMembers members = ModelMembers::All) {
    switch (member) {
        case LevelMember::Lev: {
            model::LevReader r(m);
            return source(r);
        }
        case LevelMember::Obj: {
            if (members == ModelMembers::WithoutObjects) {
                ReadThrough r;
                return source(r);
            }
            model::ObjectReader r(m);
            return source(r);
        }
        case LevelMember::Inf: {
            model::InfReader r(m);
            return source(r);
        }
    }
    return std::nullopt;
}

// Reads the level from texts; `budget` 0 reads without one.
Result<LevelModel, ModelError> fromText(std::string_view levelName, const LevelTexts& texts,
                                        std::size_t budget, const ReadStages& stages) {
    LevelModel m;
    startModel(m, levelName);
    m.present = {texts.lev.has_value(), texts.obj.has_value(), texts.inf.has_value()};
    noteMissingMembers(m);
    const std::array<std::string_view, LevelMemberCount> text = {
        texts.lev.value_or(""), texts.obj.value_or(""), texts.inf.value_or("")};
    const std::int64_t bytes =
        static_cast<std::int64_t>(text[0].size() + text[1].size() + text[2].size());
    if (budget) budget = modelBudgetFor(bytes, budget);
    std::atomic<std::int64_t> used{modelBytes(m)};
    ReadProgress progress;
    for (std::size_t i = 0; i < LevelMemberCount; ++i)
        progress.sizes[i] = static_cast<std::int64_t>(text[i].size());
    const std::optional<ModelError> failed = readParts(
        m,
        [&](LevelMember member, LevelModel& part) {
            const auto i = static_cast<std::size_t>(member);
            return readOne(member, part, [&](auto& reader) -> std::optional<ModelError> {
                reader.plan(static_cast<std::int64_t>(text[i].size()), budget);
                ModelMeter meter(part, used, budget);
                if (readText(reader, text[i], budget ? &meter : nullptr, progress.done[i]))
                    return std::nullopt;
                return tooLarge(part, budget);
            });
        },
        bytes >= ThreadedReadBytes, stages, progress);
    if (failed) return *failed;
    return m;
}

}  // namespace

LevelModel readLevelModelFromText(std::string_view levelName, const LevelTexts& texts,
                                  const ReadStages& stages) {
    return std::move(*fromText(levelName, texts, 0, stages));
}

Result<LevelModel, ModelError> readLevelModelFromTextWithin(std::string_view levelName,
                                                            const LevelTexts& texts,
                                                            std::size_t budgetBytes) {
    return fromText(levelName, texts, budgetBytes, {});
}

namespace {

template <class Reader>
std::optional<ModelError> readMember(Reader& reader, const LevelSource& source, std::int32_t row,
                                     ModelMeter& meter, MemberProgress& progress) {
    MemberReader member;
    member.openRow(source.archivePath, source.archive, row);
    // Lines in pieces, so that a line of any length costs no more than its first
    // MaxReadLineBytes: the rest is only counted.
    LinePiece piece;
    std::string start;
    std::size_t length = 0;
    std::int64_t read = 0;
    while (member.nextPiece(piece)) {
        read += static_cast<std::int64_t>(piece.bytes.size());
        progress.tell(read);
        if (length == 0 && !meter.within()) {
            member.closeMember();
            return ModelError{ModelError::Kind::TooLarge, {}};
        }
        if (piece.endsLine && length == 0) {
            reader.line(piece.bytes);  // the usual line, whole in one piece
            continue;
        }
        if (start.size() <= model::MaxReadLineBytes)
            start.append(piece.bytes.substr(0, model::MaxReadLineBytes + 1 - start.size()));
        length += piece.bytes.size();
        if (!piece.endsLine) continue;
        reader.line(start, length);
        start.clear();
        length = 0;
    }
    const auto ioError = member.ioError();
    member.closeMember();
    if (ioError) return ModelError{ModelError::Kind::Unreadable, *ioError};
    reader.finish();
    if (!meter.measure()) return ModelError{ModelError::Kind::TooLarge, {}};
    return std::nullopt;
}

}  // namespace

MemberIndex::MemberIndex(const Archive& archive) {
    const std::int32_t rows = std::min<std::int64_t>(
        archive.memberCount, static_cast<std::int64_t>(archive.members.size()));
    rows_.reserve(static_cast<std::size_t>(std::max(rows, 0)));
    for (std::int32_t r = 1; r <= rows; ++r)
        rows_.try_emplace(toUpper(archive.row(r).name.view()), r);
}

std::int32_t MemberIndex::find(std::string_view name) const {
    if (name.find('\0') != std::string_view::npos) return 0;
    const auto found = rows_.find(toUpper(name));
    return found == rows_.end() ? 0 : found->second;
}

Result<LevelModel, ModelError> readLevelModelWithin(const LevelSource& source, std::int32_t level,
                                                    std::size_t budgetBytes,
                                                    const MemberIndex* index,
                                                    const ReadStages& stages,
                                                    ModelMembers members) {
    LevelModel m;
    startModel(m, source.catalogue.name(level));
    std::array<std::int32_t, LevelMemberCount> rows{};
    for (std::size_t i = 0; i < LevelMemberCount; ++i) {
        rows[i] =
            index ? index->find(m.memberNames[i]) : findMember(source.archive, m.memberNames[i]);
        m.present[i] = rows[i] != 0;
        if (m.present[i]) m.memberNames[i] = std::string(source.archive.row(rows[i]).name.view());
    }
    noteMissingMembers(m);
    std::int64_t bytes = 0;
    std::array<std::int64_t, LevelMemberCount> sizes{};
    for (std::size_t i = 0; i < LevelMemberCount; ++i)
        if (source.archive.hasRow(rows[i])) bytes += sizes[i] = source.archive.row(rows[i]).size;
    budgetBytes = modelBudgetFor(bytes, budgetBytes);
    std::atomic<std::int64_t> used{modelBytes(m)};
    ReadProgress progress;
    progress.sizes = sizes;
    const std::optional<ModelError> failed = readParts(
        m,
        [&](LevelMember member, LevelModel& part) {
            const auto i = static_cast<std::size_t>(member);
            return readOne(
                member, part,
                [&](auto& reader) -> std::optional<ModelError> {
                    reader.plan(sizes[i], budgetBytes);
                    ModelMeter meter(part, used, budgetBytes);
                    std::optional<ModelError> error =
                        readMember(reader, source, rows[i], meter, progress.done[i]);
                    if (error && error->kind == ModelError::Kind::TooLarge)
                        return tooLarge(part, budgetBytes);
                    return error;
                },
                members);
        },
        bytes >= ThreadedReadBytes, stages, progress);
    if (failed) return *failed;
    return m;
}

void releaseLevelModel(LevelModel&& model) {
    LevelModel gone = std::move(model);
    constexpr std::size_t ThreadedReleaseItems = 100'000;
    const bool threaded =
        gone.sectors.size() + gone.objects.size() + gone.infItems.size() >= ThreadedReleaseItems;
    const auto release = [](auto&... vectors) {
        (std::remove_reference_t<decltype(vectors)>().swap(vectors), ...);
    };
    PassJob sectors([&] { release(gone.sectors); }, threaded);
    PassJob objects([&] { release(gone.objects, gone.objectLogics, gone.objectVues); }, threaded);
    release(gone.infItems, gone.infClasses, gone.infReferences);
    sectors.join();
    objects.join();
}

Result<LevelModel> readLevelModel(const LevelSource& source, std::int32_t level,
                                  const MemberIndex* index, ModelMembers members) {
    Result<LevelModel, ModelError> read =
        readLevelModelWithin(source, level, DefaultModelBudget, index, {}, members);
    if (!read) return Error{read.error().message};
    return std::move(*read);
}

}  // namespace gob
