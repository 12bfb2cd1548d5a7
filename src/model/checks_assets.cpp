// The assets a level names, decoded: its palette, its light table, its textures (and how the
// sectors and walls use them), its objects' sprites, frames, 3D objects and sounds. A member
// that is not at hand is the files check's business; here only what is there is read.
#include <bit>
#include <map>
#include <string>

#include "assets/bitmap.h"
#include "assets/model3d.h"
#include "assets/palette.h"
#include "assets/sound.h"
#include "assets/sprite.h"
#include "base/text.h"
#include "model/check_ids.h"
#include "model/level_checks.h"
#include "model/model_lines.h"
#include "model/name_memo.h"

namespace gob {
namespace {

// Both flags are bits tested in a sector's first flag word, so a value of 129 sets the two at once
// and takes both surfaces out of the 64 x 64 rule.
constexpr std::int64_t ExteriorFlag = 1;  // the ceiling is sky
constexpr std::int64_t PitFlag = 128;     // the floor is a pit

// Gathered per texture index before anything is decoded, because the size rules depend on where a
// texture is used: floors and ceilings want 64 x 64, walls a height that is a power of two. The
// sectors are kept so that a finding can name one.
struct Uses {
    std::vector<std::size_t> floors;    // sectors that floor with the texture
    std::vector<std::size_t> ceilings;  // sectors that roof with it
    bool wall = false;
};

std::string sizeText(const assets::Picture& p) {
    return std::to_string(p.width) + " x " + std::to_string(p.height);
}

// `sector 3 "hall"`, or `sector 3 "hall" and 4 more`.
std::string sectorsText(const LevelModel& m, const std::vector<std::size_t>& sectors) {
    // The list must not be empty, as front() is taken unchecked; the callers test for that first.
    // Five sectors give the label of the first "and 4 more".
    std::string text = sectorLabel(m, sectors.front());
    if (sectors.size() > 1) text += " and " + std::to_string(sectors.size() - 1) + " more";
    return text;
}

// Holds references only, so the model, the lookup and the finding list must outlive it. The lookup
// answers in two layers: an empty optional means the member is not at hand and is passed over in
// silence, while a Result with an error means it is there but could not be read, which is a
// finding.
class AssetChecks {
  public:
    AssetChecks(const LevelModel& m, const AssetLookup& lookup, FindingList& out)
        : m_(m), lookup_(lookup), out_(out) {}

    // The order here is the order of the findings. The first argument of resources() picks the
    // member whose line is blamed: 1 for what the objects name, 2 for the INF sounds. Each call
    // remembers names for itself alone, so a broken sound named in both places is reported in
    // both.
    void run() {
        palette();
        colourMap();
        textures();
        resources(1, m_.sprites, "sprite", [](std::span<const std::uint8_t> b) { return error(assets::decodeWax(b)); });
        resources(1, m_.frames, "frame", [](std::span<const std::uint8_t> b) { return error(assets::decodeFme(b)); });
        resources(1, m_.pods, "3D object", [](std::span<const std::uint8_t> b) { return error(assets::decode3do(b)); });
        resources(1, m_.sounds, "sound", [](std::span<const std::uint8_t> b) { return error(assets::decodeVoc(b)); });
        resources(2, infSounds(), "sound", [](std::span<const std::uint8_t> b) { return error(assets::decodeVoc(b)); });
    }

  private:
    const LevelModel& m_;
    const AssetLookup& lookup_;
    FindingList& out_;

    // Brings the decoders' different result types down to one shape, a message or nothing, so that
    // resources() can serve them all. The decoded value itself is dropped.
    template <class T>
    static std::optional<std::string> error(const Result<T>& r) {
        if (r) return std::nullopt;
        return r.error().message;
    }

    // The member is an index into the model's memberNames, and the line must be one of that same
    // member.
    void say(std::size_t member, LineNumber line, Severity s, std::string_view id, std::string message) {
        out_.add(m_.memberNames[member], line, s, id, std::move(message));
    }

    void palette() {
        const NamedLine& named = m_.header.palette;
        if (named.name == NoName) return;
        const std::string_view name = m_.text(named.name);
        const auto bytes = lookup_(name);
        if (!bytes) return;
        // From here on the outer optional is known to be filled, so this tests the inner Result;
        // only after it may the bytes be taken with a double dereference.
        if (!*bytes) return say(0, named.line, Severity::Error, check_id::AssetFormat,
                                "palette " + model::quoted(name) + " cannot be read: " + bytes->error().message);
        const std::vector<std::uint8_t>& b = **bytes;
        // The length is tested before decoding so that the message can give the count. A file of
        // 767 bytes is an error and ends here; one of 769 goes on to the decoder and, if that
        // accepts it, gets a warning.
        if (b.size() < assets::PaletteBytes)
            return say(0, named.line, Severity::Error, check_id::AssetFormat,
                       "palette " + model::quoted(name) + " holds " + std::to_string(b.size()) +
                           " bytes, under the 768 of 256 colours");
        Result<assets::Palette> p = assets::decodePalette(b);
        if (!p) return say(0, named.line, Severity::Error, check_id::AssetFormat,
                           "palette " + model::quoted(name) + " does not decode: " + p.error().message);
        // The palette is usable from here on, so the last two findings are warnings and one
        // palette can get both.
        if (b.size() > assets::PaletteBytes)
            say(0, named.line, Severity::Warning, check_id::AssetShape,
                "palette " + model::quoted(name) + " holds " + std::to_string(b.size()) +
                    " bytes, over the 768 of 256 colours");
        if (p->clamped > 0)
            say(0, named.line, Severity::Warning, check_id::AssetShape,
                "palette " + model::quoted(name) + " has " + std::to_string(p->clamped) +
                    " values above 63");
    }

    void colourMap() {
        const std::string name = toUpper(m_.levelName) + ".CMP";
        const auto bytes = lookup_(name);
        if (!bytes) return;
        std::optional<std::string> why;
        // A read failure and a decode failure both end up in the same variable, and the table is
        // decoded only when its bytes were read. If it stays empty, there is nothing to report.
        if (!*bytes) why = bytes->error().message;
        else if (Result<assets::ColourMap> c = assets::decodeColourMap(**bytes); !c) why = c.error().message;
        if (why) out_.add(name, 0, Severity::Error, check_id::AssetFormat, "light table does not decode: " + *why);
    }

    void textures() {
        // One entry per line of the texture list, in the same order, so that a sector's or wall's
        // texture index can be used on it directly.
        std::vector<Uses> uses(m_.header.textures.size());
        const auto use = [&](std::int32_t t) -> Uses* {
            // An index outside the list gives null and is left out of the count, as the geometry
            // check reports it. With 10 textures, 0 to 9 give an entry, -1 and 10 give null.
            return t >= 0 && static_cast<std::size_t>(t) < uses.size() ? &uses[static_cast<std::size_t>(t)] : nullptr;
        };
        for (std::size_t s = 0; s < m_.sectors.size(); ++s) {
            const LevelSector& sector = m_.sectors[s];
            // The floor of a pit and a ceiling that is sky do not count as uses, so a texture used
            // just there may have any size.
            if (Uses* u = use(sector.floorTexture); u && !(sector.flags[0] & PitFlag)) u->floors.push_back(s);
            if (Uses* u = use(sector.ceilingTexture); u && !(sector.flags[0] & ExteriorFlag)) u->ceilings.push_back(s);
            for (const LevelWall& w : sector.walls) {
                // SIGN is left out on purpose of this list: a texture used only as a sign is not
                // held to the height rule for walls.
                for (const std::int32_t t : {w.mid, w.top, w.bot})
                    if (Uses* u = use(t)) u->wall = true;
            }
        }
        // A name listed more than once is looked up and decoded once, and its findings stand at
        // the first line that gives it.
        NameMemo seen(m_.names);
        for (std::size_t t = 0; t < m_.header.textures.size(); ++t) {
            const NamedLine& named = m_.header.textures[t];
            if (named.name == NoName || !seen.firstTime(named.name)) continue;
            texture(named, uses[t]);
        }
    }

    void texture(const NamedLine& named, const Uses& uses) {
        const std::string_view name = m_.text(named.name);
        const auto bytes = lookup_(name);
        if (!bytes) return;
        if (!*bytes) return say(0, named.line, Severity::Error, check_id::AssetFormat,
                                "texture " + model::quoted(name) + " cannot be read: " + bytes->error().message);
        Result<assets::Bitmap> bm = assets::decodeBitmap(**bytes);
        if (!bm) return say(0, named.line, Severity::Error, check_id::AssetFormat,
                            "texture " + model::quoted(name) + " does not decode: " + bm.error().message);
        // The floor and ceiling rule looks at the first frame alone; the wall rule below goes
        // through the frames one by one.
        const assets::Picture& first = bm->frames.front().picture;
        const bool square64 = first.width == 64 && first.height == 64;
        // A texture used on both floors and ceilings gets two findings, each naming its own
        // sectors.
        if (!square64 && !uses.floors.empty())
            say(0, named.line, Severity::Warning, check_id::AssetShape,
                "floor texture " + model::quoted(name) + " is " + sizeText(first) + ", not 64 x 64 (" +
                    sectorsText(m_, uses.floors) + ")");
        if (!square64 && !uses.ceilings.empty())
            say(0, named.line, Severity::Warning, check_id::AssetShape,
                "ceiling texture " + model::quoted(name) + " is " + sizeText(first) + ", not 64 x 64 (" +
                    sectorsText(m_, uses.ceilings) + ")");
        if (!uses.wall) return;
        for (const assets::BmFrame& f : bm->frames) {
            // True for exactly one set bit: 64 and 128 pass, 96 does not, and neither does a
            // height of 0.
            if (std::has_single_bit(f.picture.height)) continue;
            say(0, named.line, Severity::Warning, check_id::AssetShape,
                "wall texture " + model::quoted(name) + " is " + std::to_string(f.picture.height) +
                    " pixels high, not a power of two");
            // One finding per texture is enough, so the first frame with a bad height ends the
            // loop.
            break;
        }
    }

    // The sounds the INF items play (SOUND: and PAGE: lines), as a list of names.
    ResourceList infSounds() const {
        // Built in the shape of the model's own resource lists so that resources() can take it;
        // each name keeps the line of its INF item, where a finding will point.
        ResourceList list;
        for (const InfReference& r : m_.infReferences)
            if (r.kind == InfReferenceKind::Sound || r.kind == InfReferenceKind::Page)
                list.names.push_back({r.name, r.line});
        return list;
    }

    // Decode takes the member's bytes and returns a message, or nothing when they decode. It is
    // called only if the bytes could be read; otherwise the read error takes the place of its
    // message. A failure does not stop the loop, so each bad name gets its own finding.
    template <class Decode>
    void resources(std::size_t member, const ResourceList& list, std::string_view what, Decode decode) {
        NameMemo seen(m_.names);
        for (const NamedLine& named : list.names) {
            if (named.name == NoName || !seen.firstTime(named.name)) continue;
            const std::string_view name = m_.text(named.name);
            const auto bytes = lookup_(name);
            if (!bytes) continue;
            std::optional<std::string> why = *bytes ? decode(**bytes) : bytes->error().message;
            if (why)
                say(member, named.line, Severity::Error, check_id::AssetFormat,
                    std::string(what) + " " + model::quoted(name) + " does not decode: " + *why);
        }
    }
};

}  // namespace

void checkAssets(const LevelModel& model, const AssetLookup& lookup, FindingList& out) {
    AssetChecks(model, lookup, out).run();
}

}  // namespace gob
