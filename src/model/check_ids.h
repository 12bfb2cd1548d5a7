// The ids of the level checks. They are stable: scripts and CI filter on them, and
// docs/checks.md lists each with its severity.
#pragma once

#include <array>
#include <string_view>

namespace gob::check_id {

// Checks of the level's structure.
inline constexpr std::string_view Members = "members";
inline constexpr std::string_view CountMismatch = "count-mismatch";
inline constexpr std::string_view VertexRange = "vertex-range";
inline constexpr std::string_view TextureRange = "texture-range";
// Covers three fields of a wall: WALK, ADJOIN and MIRROR. The first two are held against the
// level's sector count, MIRROR against the wall count of the adjoined sector.
inline constexpr std::string_view AdjoinRange = "adjoin-range";
// Given when the mirror wall exists but its own ADJOIN and MIRROR do not lead back to the wall
// that names it.
inline constexpr std::string_view AdjoinMirror = "adjoin-mirror";
inline constexpr std::string_view AdjoinGeometry = "adjoin-geometry";
// Also given to a sector with no walls at all, not just to one whose walls leave a gap.
inline constexpr std::string_view OpenOutline = "open-outline";
inline constexpr std::string_view ObjectData = "object-data";
inline constexpr std::string_view ObjectOutside = "object-outside";
inline constexpr std::string_view Difficulty = "difficulty";
inline constexpr std::string_view DiffReading = "diff-reading";
inline constexpr std::string_view UnknownLogic = "unknown-logic";
inline constexpr std::string_view Unclosed = "unclosed";
inline constexpr std::string_view InfPlace = "inf-place";
inline constexpr std::string_view InfClass = "inf-class";
inline constexpr std::string_view DuplicateSectorName = "duplicate-sector-name";
inline constexpr std::string_view MissingFile = "missing-file";
inline constexpr std::string_view UnlistedLevel = "unlisted-level";
// One finding for each further member of a name: three members called alike give two findings,
// both pointing back to the first.
inline constexpr std::string_view DuplicateMember = "duplicate-member";
// What the reader finds in the text itself.
inline constexpr std::string_view BadNumber = "bad-number";
inline constexpr std::string_view MissingField = "missing-field";
inline constexpr std::string_view UnknownLine = "unknown-line";
inline constexpr std::string_view LongLine = "long-line";
inline constexpr std::string_view SectorNumber = "sector-number";
inline constexpr std::string_view ObjectClass = "object-class";

// The size is written out, so a new id needs both an entry here and a higher count. Too many
// entries do not compile, but a count set too high compiles and leaves empty ids at the end. The
// order differs from the declarations above: DiffReading stands last.
inline constexpr std::array<std::string_view, 26> All = {
    Members,         CountMismatch, VertexRange,  TextureRange,        AdjoinRange, AdjoinMirror,
    AdjoinGeometry,  OpenOutline,   ObjectData,   ObjectOutside,       Difficulty,  UnknownLogic,
    Unclosed,        InfPlace,      InfClass,     DuplicateSectorName, MissingFile, UnlistedLevel,
    DuplicateMember, BadNumber,     MissingField, UnknownLine,         LongLine,    SectorNumber,
    ObjectClass,     DiffReading};

}  // namespace gob::check_id
