/*
 * Draws a framed, scrollable list and runs it until a key picks an item or ends the box.
 * selectionBox() draws the frame and the entries, then passes keys to Box::handle(), which moves
 * the highlight or sets the result. A scroll redraws the whole window, a plain move only two
 * lines. The picture and the last colours set stay on the screen afterwards, so the caller has to
 * set its own.
 */
#include "ui/selection_box.h"

#include <algorithm>

#include "base/text.h"

namespace gob {
namespace {

constexpr int TitleBarFg = 0, TitleBarBg = 7;
constexpr int BoxFg = 7, BoxBg = 1;
constexpr int HighlightFg = 1, HighlightBg = 7;

constexpr char TopLeft = '\xC9', TopRight = '\xBB', BottomLeft = '\xC8', BottomRight = '\xBC';
constexpr char Horizontal = '\xCD', Vertical = '\xBA', Shade = '\xB0';

// round(n / 2) with halves going to the even neighbour.
int halfRoundedEven(int n) {
    // 5 gives 2 and 7 gives 4.
    const int q = n / 2;
    if (n % 2 == 0) return q;
    return (q % 2 == 0) ? q : q + 1;
}

std::string repeated(char c, int count) { return std::string(static_cast<std::size_t>(std::max(count, 0)), c); }

// Keeps references to the screen and the items and a view of the title, so all three must outlive
// it. Items are numbered from 1.
class Box {
public:
    Box(Screen& screen, std::string_view title, const std::vector<std::string>& items, BoxGeometry g)
        : screen_(screen), title_(title), items_(items), g_(g) {}

    void drawFrame() {
        screen_.setColour(TitleBarFg, TitleBarBg);
        screen_.writeAt(g_.top, g_.left, TopLeft + repeated(Shade, g_.width) + TopRight);

        std::string_view title = title_.substr(0, static_cast<std::size_t>(std::max(g_.width, 0)));
        // With left 5, width 30 and a 10-character title this is 5 + 30 - 14 - 5 = 16: columns 16
        // to 25 of the inner 6 to 35.
        const int titleCol = g_.left + g_.width - halfRoundedEven(g_.width - 2) -
                             halfRoundedEven(static_cast<int>(title.size()));
        screen_.setColour(BoxFg, BoxBg);
        screen_.locate(g_.top, std::max(titleCol, g_.left + 1));
        screen_.writeGlyphs(title);
        screen_.lineEnd();

        screen_.writeAt(g_.top + 1, g_.left, TopLeft + repeated(Horizontal, g_.width) + TopRight);
        for (int r = g_.top + 2; r <= g_.top + g_.depth + 3; ++r) {
            screen_.writeAt(r, g_.left, Vertical + repeated(' ', g_.width) + Vertical);
        }
        screen_.writeAt(g_.top + g_.depth + 4, g_.left,
                        BottomLeft + repeated(Horizontal, g_.width) + BottomRight);
    }

    void redrawEntries() {
        screen_.setColour(BoxFg, BoxBg);
        for (int k = firstShown_; k <= lastShown(); ++k) {
            const int row = rowOf(k);
            screen_.writeAt(row, g_.left + 2, repeated(' ', g_.width - 2));
            // A short list leaves rows without an item, for which entry() would index past the
            // vector.
            if (k > itemCount()) continue;
            screen_.locate(row, g_.left + 2);
            screen_.writeGlyphs(entry(k));
        }
        redrawHighlight();
    }

    void redrawHighlight() {
        screen_.setColour(BoxFg, BoxBg);
        // The old line comes first: when both are the same entry, as on first display, the
        // highlight colours must win.
        drawEntryLine(previous_);
        screen_.setColour(HighlightFg, HighlightBg);
        drawEntryLine(highlight_);
        previous_ = highlight_;
    }

    // Applies one key; returns true with `result` set when the box is done.
    bool handle(Key key, int& result, bool* fastLoadKey) {
        // The scrolling cases come before the plain moves, which match the same keys and would
        // carry the highlight out of the window. With depth 10 the window shows 1 to 12; Down on
        // 12 of 20 makes it 2 to 13 with 13 highlighted.
        if (key == keys::Up && highlight_ > 1 && highlight_ == firstShown_) {
            --firstShown_;
            --highlight_;
            redrawEntries();
        } else if (key == keys::Down && highlight_ < itemCount() && highlight_ == lastShown()) {
            ++firstShown_;
            ++highlight_;
            redrawEntries();
        } else if (key == keys::Up && highlight_ > 1) {
            --highlight_;
            redrawHighlight();
        } else if (key == keys::Down && highlight_ < itemCount()) {
            ++highlight_;
            redrawHighlight();
        } else if (key == keys::Esc || key == keys::Left) {
            result = box::Cancel;
            return true;
        } else if (key == keys::Enter || key == keys::Space || key == keys::Right) {
            result = highlight_;
            return true;
        } else if (!key.extended()) {
            return handleLetter(asciiUpper(static_cast<char>(key.code)), result, fastLoadKey);
        }
        return false;
    }

private:
    bool handleLetter(char c, int& result, bool* fastLoadKey) {
        switch (c) {
            case 'F':
                // The flag is never set to false here, so the caller has to initialise it; with a
                // null pointer F acts like Enter.
                if (fastLoadKey) *fastLoadKey = true;
                result = highlight_;
                return true;
            case 'V': result = box::View; return true;
            case 'E': result = box::Extract; return true;
            case 'S': result = box::Search; return true;
            case '1': result = box::Key1; return true;
            case '2': result = box::Key2; return true;
            default: return false;
        }
    }

    int itemCount() const { return static_cast<int>(items_.size()); }
    // The window holds depth + 2 entries, matching the inner rows of drawFrame(), top + 2 to top +
    // depth + 3.
    int lastShown() const { return firstShown_ + g_.depth + 1; }
    int rowOf(int k) const { return g_.top + 2 + (k - firstShown_); }

    // Entries longer than the box are cut to fit its inner width less the leading blank.
    std::string_view entry(int k) const {
        std::string_view text = items_[static_cast<std::size_t>(k - 1)];
        return text.substr(0, static_cast<std::size_t>(std::max(g_.width - 1, 0)));
    }

    void drawEntryLine(int k) {
        const std::string_view text = entry(k);
        screen_.writeAt(rowOf(k), g_.left + 1, " ");
        screen_.writeGlyphs(text);
        screen_.write(repeated(' ', g_.width - 1 - static_cast<int>(text.size())));
        // From row 24 on this would scroll the screen, so the last entry row may be 23 at most:
        // top + depth must not exceed 20.
        screen_.lineEnd();
    }

    Screen& screen_;
    std::string_view title_;
    const std::vector<std::string>& items_;
    BoxGeometry g_;
    int highlight_ = 1;
    int firstShown_ = 1;
    int previous_ = 1;
};

}  // namespace

int selectionBox(Console& console, std::string_view title, const std::vector<std::string>& items,
                 BoxGeometry geometry, bool* fastLoadKey) {
    Box box(console.screen(), title, items, geometry);
    box.drawFrame();
    // Must come before redrawEntries(), which reads item 1 for the highlight. An empty list shows
    // its frame and returns without waiting for a key.
    if (items.empty()) return box::Cancel;
    box.redrawEntries();
    int result = box::Cancel;
    while (!box.handle(console.waitKey(), result, fastLoadKey)) {
    }
    return result;
}

}  // namespace gob
