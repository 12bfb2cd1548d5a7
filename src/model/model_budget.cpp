/*
 * Estimates the bytes a level's model holds from the capacities of its arrays and its name table,
 * and compares them with a budget. A meter adds the change since its last measure to a total
 * shared between the parts, and keeps the sum of finished sectors so that later measures need not
 * walk them again. A separate function derives the budget from the members' size.
 */
#include "model/model_budget.h"

#include <algorithm>

namespace gob {
namespace {

// Counts capacity rather than size, since the unused room is allocated too.
template <class T>
std::int64_t held(const std::vector<T>& v) {
    return static_cast<std::int64_t>(v.capacity() * sizeof(T));
}

// What an array will add when it next grows, if it may fill before the next measure (a line
// adds at most a few items to each).
template <class T>
std::int64_t growth(const std::vector<T>& v) {
    // With 4096 free places no growth is expected before the next measure. Otherwise the array is
    // taken to double: a capacity of 1000 adds 1000 items, an unallocated one adds one.
    if (v.capacity() - v.size() >= 4 * ModelMeter::MeasureEvery) return 0;
    return static_cast<std::int64_t>(std::max<std::size_t>(v.capacity(), 1) * sizeof(T));
}

std::int64_t sectorBytes(const LevelSector& s) {
    return held(s.vertices) + held(s.walls);
}

// Everything but the sectors' own vertices and walls.
std::int64_t flatBytes(const LevelModel& m) {
    std::int64_t bytes = held(m.sectors) + held(m.header.textures) + held(m.objects) +
                         held(m.objectLogics) + held(m.objectVues) + held(m.infItems) +
                         held(m.infClasses) + held(m.infReferences) +
                         static_cast<std::int64_t>(m.names.bytes());
    for (const ResourceList* list : {&m.pods, &m.sprites, &m.frames, &m.sounds})
        bytes += held(list->names);
    return bytes;
}

}  // namespace

std::int64_t modelBytes(const LevelModel& model) {
    std::int64_t bytes = flatBytes(model);
    for (const LevelSector& s : model.sectors) bytes += sectorBytes(s);
    return bytes;
}

// Relies on sectors being appended and earlier ones left alone: a later change to a sector already
// summed is not noticed.
std::int64_t ModelMeter::partBytes() {
    // The last sector may still grow; the ones before it are done.
    const std::size_t done = part_.sectors.empty() ? 0 : part_.sectors.size() - 1;
    for (; sectorsMeasured_ < done; ++sectorsMeasured_)
        sectorBytes_ += sectorBytes(part_.sectors[sectorsMeasured_]);
    std::int64_t now = flatBytes(part_) + sectorBytes_;
    // Kept out of sectorBytes_, or this sector would count twice once another follows it.
    if (done < part_.sectors.size()) now += sectorBytes(part_.sectors.back());
    return now;
}

std::int64_t ModelMeter::comingGrowth() const {
    const LevelModel& m = part_;
    std::int64_t bytes = growth(m.sectors) + growth(m.header.textures) + growth(m.objects) +
                         growth(m.objectLogics) + growth(m.objectVues) + growth(m.infItems) +
                         growth(m.infClasses) + growth(m.infReferences) +
                         static_cast<std::int64_t>(m.names.growthBytes(4 * MeasureEvery));
    for (const ResourceList* list : {&m.pods, &m.sprites, &m.frames, &m.sounds})
        bytes += growth(list->names);
    if (!m.sectors.empty()) bytes += growth(m.sectors.back().vertices) + growth(m.sectors.back().walls);
    return bytes;
}

bool ModelMeter::measure(bool linesToCome) {
    const std::int64_t now = partBytes();
    // fetch_add returns the total before the change, so the change is added once more. If the
    // total is 100 and this part goes from 30 to 50, the result is 120.
    const std::int64_t total = used_.fetch_add(now - reported_) + (now - reported_);
    reported_ = now;
    // The expected growth enters the comparison but not used_, which holds only bytes measured.
    over_ = total + (linesToCome ? comingGrowth() : 0) > budget_;
    return !over_;
}

// 100 MiB of members give 125 MiB, and 10 MiB give the 32 MiB minimum. A `budget` below that
// minimum still wins, through the last min.
std::size_t modelBudgetFor(std::int64_t memberBytes, std::size_t budget) {
    const double relative = static_cast<double>(std::max<std::int64_t>(memberBytes, 0)) *
                            ModelBytesPerMemberByte;
    // The comparison is made in doubles first, so a product too large for size_t is not converted.
    const std::size_t own =
        std::max(MinModelBudget, relative >= static_cast<double>(budget)
                                     ? budget
                                     : static_cast<std::size_t>(relative));
    return std::min(budget, own);
}

}  // namespace gob
