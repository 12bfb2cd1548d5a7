#include "ui/console.h"

#include <cstdio>
#include <cstdlib>

namespace gob {
namespace {

// A screen under test that keeps waiting after its script has run out is looping on Esc;
// stop the test run instead of hanging it.
constexpr int ExhaustedWaitLimit = 1000;

}  // namespace

void ScriptedConsole::type(std::string_view text) {
    for (char c : text) push(keys::plain(c));
}

Key ScriptedConsole::waitKey() {
    present();
    if (recording_) recorded_.push_back(screen_);
    if (script_.empty()) {
        if (++exhaustedWaits_ >= ExhaustedWaitLimit) {
            std::fputs("ScriptedConsole: the screen keeps waiting for keys after Esc\n", stderr);
            std::abort();
        }
        return keys::Esc;
    }
    Key key = script_.front();
    script_.pop_front();
    return key;
}

std::optional<Key> ScriptedConsole::pollKey() {
    if (script_.empty()) return std::nullopt;
    Key key = script_.front();
    script_.pop_front();
    return key;
}

}  // namespace gob
