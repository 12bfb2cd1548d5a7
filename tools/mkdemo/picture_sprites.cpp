// The demo's sprites. Pick-ups (FME): a medpack, a battery, a red key and a shield. Enemies
// (WAX): an officer, a trooper and a raider that walk, attack, die and lie dead, seen from eight
// directions (three of them the mirror images of others), and a hovering droid that bobs.
#include <cmath>
#include <map>

#include "encoders/sprite_encoder.h"
#include "picture_art.h"

namespace gob::demo {

namespace {

// ---- pick-ups

Canvas medpack() {
    Canvas c(16, 12);
    c.rect(0, 2, 16, 10, shade(Grey, 13));
    c.rect(0, 11, 16, 1, shade(Grey, 7));
    c.rect(5, 0, 6, 2, shade(Grey, 9));
    c.rect(6, 4, 4, 6, shade(Red, 12));
    c.rect(4, 5, 8, 4, shade(Red, 12));
    return c;
}

Canvas battery() {
    Canvas c(8, 14);
    for (int y = 1; y < 14; ++y)
        for (int x = 0; x < 8; ++x)
            c.set(x, y, shade(y > 4 && y < 8 ? Green : Yellow, 14 - std::abs(2 * x - 5)));
    c.rect(3, 0, 2, 1, shade(Grey, 12));
    return c;
}

Canvas redKey() {
    Canvas c(14, 8);
    c.ball(0, 0, 8, 8, Red, 11);
    c.rect(3, 3, 2, 2, 0);  // the ring's hole
    c.rect(7, 3, 7, 2, shade(Red, 10));
    c.rect(10, 5, 1, 2, shade(Red, 8));
    c.rect(12, 5, 2, 2, shade(Red, 8));
    return c;
}

Canvas shield() {
    Canvas c(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const int d = std::abs(x * 2 - 15) + std::abs(y * 2 - 15);
            if (d <= 16) c.set(x, y, shade(Blue, d > 13 ? 15 : 12 - d / 3));
        }
    c.rect(6, 5, 2, 2, shade(Ice, 15));
    return c;
}

// ---- figures

struct Look {
    Ramp body;
    Ramp trim;
    Ramp head;
    int headLevel;
};

constexpr int FigureW = 24, FigureH = 44;

// Direction 0 faces the viewer, 2 shows the right side, 4 the back; pose 0-3 walks, 4-5 aims
// and fires.
Canvas figure(const Look& look, int direction, int pose) {
    Canvas c(FigureW, FigureH);
    const int half = direction == 2 ? 4 : direction % 2 ? 5 : 6;  // half the torso's width
    const int cx = 12;
    const int step = pose < 4 ? (pose == 1 ? 2 : pose == 3 ? -2 : 0) : 0;
    // legs
    for (int leg = 0; leg < 2; ++leg) {
        const int lift = (leg == 0 ? step : -step) > 0 ? 2 : 0;
        int x = direction == 2 ? cx - 2 + (leg ? step : -step) : cx - half + 1 + leg * (half + 1);
        c.rect(x, 27, 4, 16 - lift, shade(look.trim, 6 + leg * 2));
        c.rect(x, 42 - lift, 4, 2, shade(Grey, 3));
    }
    // torso, lit from the left
    for (int y = 10; y < 28; ++y)
        for (int x = cx - half; x < cx + half; ++x)
            c.set(x, y, shade(look.body, (x < cx ? 11 : 8) - (y > 24 ? 2 : 0)));
    c.rect(cx - half, 24, 2 * half, 2, shade(look.trim, 4));  // belt
    // arms
    const bool aiming = pose >= 4;
    if (direction == 2) {
        if (aiming) {
            c.rect(cx, 14, 10, 3, shade(look.body, 9));
            c.rect(cx + 6, 12, 6, 3, shade(Grey, 4));  // the gun
            if (pose == 5) c.ball(FigureW - 4, 10, 4, 6, Lamp, 14);
        } else {
            c.rect(cx - 1 + step, 12, 3, 12, shade(look.body, 7));
        }
    } else {
        c.rect(cx - half - 3, 11, 3, 13, shade(look.body, 9));
        c.rect(cx + half, 11, 3, 13, shade(look.body, 7));
        if (aiming && direction < 2) {
            c.rect(cx - 2, 14, 5, 5, shade(Grey, 4));
            if (pose == 5) c.ball(cx - 3, 12, 7, 7, Lamp, 14);
        }
    }
    // head; a face only where it is seen
    c.ball(cx - 4, 1, 8, 10, look.head, look.headLevel);
    if (direction <= 1) {
        c.set(cx - 2 + direction, 5, shade(Grey, 1));
        c.set(cx + 1 + direction, 5, shade(Grey, 1));
    } else if (direction == 2) {
        c.set(cx + 2, 5, shade(Grey, 1));
    }
    return c;
}

// Falling: the standing figure squashed toward its feet, blood beneath.
Canvas falling(const Look& look, int stage) {
    const Canvas standing = figure(look, 0, 0);
    const int h = FigureH - 10 * (stage + 1);
    Canvas c(FigureW + 4 * stage, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < c.width; ++x) {
            const int sx = std::clamp((x - 2 * stage) * FigureW / std::max(1, c.width - 4 * stage),
                                      0, FigureW - 1);
            const int sy = y * FigureH / h;
            if (x >= 2 * stage && x < 2 * stage + FigureW) c.set(x, y, standing.at(sx, sy));
        }
    if (stage > 0) c.rect(2, h - 2, c.width - 4, 2, shade(Red, 5));
    return c;
}

Canvas lyingDead(const Look& look) {
    Canvas c(40, 12);
    c.rect(2, 9, 36, 3, shade(Red, 4));
    c.rect(10, 4, 16, 6, shade(look.body, 8));
    c.rect(26, 5, 12, 4, shade(look.trim, 6));
    c.ball(1, 3, 9, 7, look.head, look.headLevel - 2);
    return c;
}

// ---- droid

Canvas droid(int direction, int glow) {
    Canvas c(24, 28);
    c.ball(0, 4, 24, 24, Steel, 9);
    c.rect(11, 0, 2, 5, shade(Grey, 10));  // antenna
    c.set(11, 0, shade(Red, 14));
    const int eyeX = direction == 0 ? 8 : direction == 1 ? 15 : -1;
    if (eyeX >= 0) c.ball(eyeX, 12, 8, 8, Red, 8 + glow * 3);
    return c;
}

Canvas droidBurst(int stage) {
    Canvas c(28, 28);
    c.ball(2 + 2 * stage, 2 + 2 * stage, 24 - 4 * stage, 24 - 4 * stage, DuskOrange,
           13 - 2 * stage);
    for (int i = 0; i < 24; ++i)
        c.set(int(noise(i, stage, 31) * 28), int(noise(i, stage, 32) * 28), shade(Lamp, 15));
    return c;
}

// ---- WAX assembly

class WaxBuilder {
  public:
    std::size_t cell(const Canvas& c) {
        wax_.cells.push_back({c.picture(), true});
        sizes_.push_back({c.width, c.height});
        return wax_.cells.size() - 1;
    }

    // A frame of `cell` anchored at the middle of its bottom edge, raised by `lift`.
    std::size_t frame(std::size_t cell, bool flip, int lift = 0) {
        const auto [w, h] = sizes_[cell];
        wax_.frames.push_back({-w / 2, -h - lift, flip, cell});
        return wax_.frames.size() - 1;
    }

    std::size_t sequence(std::vector<std::size_t> frames) {
        wax_.sequences.push_back(std::move(frames));
        return wax_.sequences.size() - 1;
    }

    // An action seen from eight directions: `cells[d]` for d = 0 (front) to 4 (back); the
    // other three are the mirror images of 1 to 3, their frames flipped over the same cells.
    void eightWays(int slot, std::int32_t rate, const std::vector<std::vector<std::size_t>>& cells,
                   const std::vector<int>& lifts = {}) {
        std::array<int, 8> sequences{};
        for (int d = 0; d < 8; ++d) {
            const int source = d <= 4 ? d : 8 - d;
            std::vector<std::size_t> frames;
            for (std::size_t i = 0; i < cells[source].size(); ++i)
                frames.push_back(frame(cells[source][i], d > 4, lifts.empty() ? 0 : lifts[i]));
            sequences[d] = static_cast<int>(sequence(frames));
        }
        encoders::ActionSource action{ActionWorld, ActionWorld, rate, encoders::emptySlots()};
        for (int v = 0; v < 32; ++v) action.views[v] = sequences[((v + 2) / 4) % 8];
        add(slot, action);
    }

    // An action that looks the same from every side: all 32 views share one sequence.
    void allWays(int slot, std::int32_t rate, const std::vector<std::size_t>& cells) {
        std::vector<std::size_t> frames;
        for (std::size_t c : cells) frames.push_back(frame(c, false));
        const int seq = static_cast<int>(sequence(frames));
        encoders::ActionSource action{ActionWorld, ActionWorld, rate, encoders::emptySlots()};
        action.views.fill(seq);
        add(slot, action);
    }

    // Another slot that points at the structure of an action already added.
    void same(int slot, int as) { wax_.actions[slot] = wax_.actions[as]; }

    // An action whose sequences reuse the first frame of each direction's sequence of `of`.
    void firstFramesOf(int slot, int of, std::int32_t rate) {
        encoders::ActionSource action = wax_.actionList[wax_.actions[of]];
        action.frameRate = rate;
        std::map<int, int> stills;
        for (int& view : action.views) {
            auto [it, fresh] = stills.emplace(view, 0);
            if (fresh) it->second = static_cast<int>(sequence({wax_.sequences[view].front()}));
            view = it->second;
        }
        add(slot, action);
    }

    std::string bytes() const { return encoders::encodeWax(wax_); }

  private:
    static constexpr std::int32_t ActionWorld = 65536;

    void add(int slot, const encoders::ActionSource& action) {
        wax_.actionList.push_back(action);
        wax_.actions[slot] = static_cast<int>(wax_.actionList.size() - 1);
    }

    encoders::WaxSource wax_;
    std::vector<std::pair<int, int>> sizes_;
};

// Actions a kind of enemy has beyond the six every one has.
enum class Extra { None, Hurt, SecondAttack };

std::string enemy(const Look& look, std::int32_t walkRate, Extra extra) {
    WaxBuilder wax;
    std::vector<std::vector<std::size_t>> walk(5), attack(5);
    for (int d = 0; d < 5; ++d) {
        for (int pose = 0; pose < 4; ++pose) walk[d].push_back(wax.cell(figure(look, d, pose)));
        for (int pose = 4; pose < 6; ++pose) attack[d].push_back(wax.cell(figure(look, d, pose)));
    }
    std::vector<std::size_t> dying;
    for (int stage = 0; stage < 3; ++stage) dying.push_back(wax.cell(falling(look, stage)));
    const std::size_t dead = wax.cell(lyingDead(look));
    wax.eightWays(0, walkRate, walk);
    wax.eightWays(1, 4, attack);
    wax.allWays(2, 6, dying);
    wax.same(3, 2);
    wax.allWays(4, 0, {dead});
    wax.firstFramesOf(5, 0, 0);
    if (extra == Extra::Hurt) wax.allWays(12, 10, {walk[0][0], dying[0]});
    if (extra == Extra::SecondAttack) wax.same(7, 1);
    return wax.bytes();
}

std::string hoveringDroid() {
    WaxBuilder wax;
    // front, side, back; the other side mirrors the first; the eye glows in and out as it bobs.
    std::vector<std::vector<std::size_t>> moving(5);
    const std::array<int, 5> look = {0, 1, 1, 2, 2};
    for (int d = 0; d < 5; ++d)
        for (int glow = 0; glow < 3; ++glow) moving[d].push_back(wax.cell(droid(look[d], glow)));
    wax.eightWays(0, 6, moving, {8, 10, 12});
    wax.firstFramesOf(1, 0, 0);
    std::vector<std::size_t> burst;
    for (int stage = 0; stage < 3; ++stage) burst.push_back(wax.cell(droidBurst(stage)));
    wax.allWays(2, 8, burst);
    wax.same(3, 2);
    return wax.bytes();
}

std::string fme(const Canvas& c, bool compressed) {
    return encoders::encodeFme({-c.width / 2, -c.height, false, 0}, {c.picture(), compressed});
}

}  // namespace

std::vector<GobMemberSource> frameMembers() {
    return {
        {"MEDPACK.FME", fme(medpack(), true)},
        {"BATTERY.FME", fme(battery(), false)},
        {"REDKEY.FME", fme(redKey(), true)},
        {"SHIELD.FME", fme(shield(), true)},
    };
}

std::vector<GobMemberSource> spriteMembers() {
    return {
        {"OFFICER.WAX", enemy({Olive, Grey, Skin, 11}, 8, Extra::None)},
        {"TROOPER.WAX", enemy({Grey, Grey, Grey, 14}, 8, Extra::Hurt)},
        {"RAIDER.WAX", enemy({Wood, Rust, Rock, 10}, 10, Extra::SecondAttack)},
        {"DROID.WAX", hoveringDroid()},
    };
}

}  // namespace gob::demo
