/*
 * Works out where a navigation key takes the grid, and cuts and rejoins the CR LF separated lines
 * of a cell's text. NavigateKey first settles whether the key acts as a vertical, sideways, Enter
 * or page move, then walks from the current cell, asking Scan which cells can be selected and
 * looking for an editable line in them. Nothing here moves the grid: the target goes back in a
 * TNavResult for the caller to apply. The only state carried between calls is the caller's
 * TLineMemory, written by vertical moves and read by sideways ones.
 */
#include "desktop/common/controls/ext_grid3_nav.h"

#include <algorithm>
#include <vector>

namespace {

constexpr vcl::WORD kVkPrior = 0x21;
constexpr vcl::WORD kVkNext = 0x22;

// Gives at least one part even for an empty text, and a trailing CR LF adds an empty last part:
// "a\r\n" becomes "a" and "". A lone CR or LF does not split.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (;;) {
        const size_t at = text.find("\r\n", from);
        if (at == std::string::npos) {
            parts.push_back(text.substr(from));
            return parts;
        }
        parts.push_back(text.substr(from, at - from));
        from = at + 2;
    }
}

std::string Join(const std::vector<std::string>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += "\r\n";
        out += parts[i];
    }
    return out;
}

// One scan of the navigation: the cells it meets and the answers it gives.
class Scan {
public:
    Scan(const TNavGrid& g) : g_(g) {}

    // A cell the grid would select: inside the grid, not fixed, within the limits and
    // selectable by its attributes. Beyond ColMax or RowMax the grid refuses the cell,
    // so navigation treats it as unusable rather than stopping on it.
    bool Usable(int c, int r, TCellAtr* atr = nullptr) const {
        if (c < g_.FixedCols || r < g_.FixedRows || c >= g_.ColCount || r >= g_.RowCount) return false;
        if (g_.ColMax >= 0 && c > g_.ColMax) return false;
        if (g_.RowMax >= 0 && r > g_.RowMax) return false;
        TCellAtr local;
        TCellAtr& a = atr ? *atr : local;
        // The record is reset before the callback, which may set only what differs from the
        // defaults; otherwise a caller's reused record would carry one cell's attributes into the
        // next.
        a = TCellAtr{};
        a.Purpose = 2;
        a.Fixed = 0;
        if (g_.CellAtr) g_.CellAtr(c, r, a);
        if (a.Fixed == 1) a.CanSelect = false;
        // Editable indexes the four-element EditKind with any line below LineCount, so the count
        // must stay within 1 to 4: a handler's 0 becomes 1 and 9 becomes 4.
        a.LineCount = std::clamp(a.LineCount, 1, kMaxCellLines);
        return a.CanSelect;
    }

    // The nearest usable cell of the row (dc = -1 left, +1 right) or column from (c, r).
    bool Nearest(int& c, int& r, int dc, int dr) const {
        // Starts one step away from (c, r) and writes them only on a hit, so a failed search to
        // one side leaves the cell in place for the search to the other side.
        for (int x = c + dc, y = r + dr; x >= g_.FixedCols && y >= g_.FixedRows && x < g_.ColCount && y < g_.RowCount;
             x += dc, y += dr)
            if (Usable(x, y)) {
                c = x;
                r = y;
                return true;
            }
        return false;
    }

private:
    // Held by reference, so a Scan must not outlive the grid description it was made from.
    const TNavGrid& g_;
};

// The first editable line from From, stepping by Step; -1 when none.
int FirstEditable(const TCellAtr& a, int from, int step) {
    // A start outside the cell's lines, such as -1 or LineCount, ends the loop at once; the
    // vertical and Enter walks take the -1 as the sign to go on to another cell.
    for (int i = from; i >= 0 && i < a.LineCount; i += step)
        if (a.Editable(i)) return i;
    return -1;
}

TNavResult Hit(TNavResult::Kind kind, int c, int r, int line) {
    return TNavResult{kind, c, r, line};
}

}  // namespace

std::string CellLineOf(const std::string& Text, int Line) {
    if (Line < 0) return {};
    const std::vector<std::string> parts = SplitLines(Text);
    return static_cast<size_t>(Line) < parts.size() ? parts[static_cast<size_t>(Line)] : std::string();
}

std::string JoinCellLines(const std::string& Text, const std::string& S, int Line, int Count) {
    std::vector<std::string> parts;
    for (int i = 0; i < Count; ++i) parts.push_back(i == Line ? S : CellLineOf(Text, i));
    return Join(parts);
}

std::string WithCellLine(const std::string& Text, const std::string& S, int Line) {
    return JoinCellLines(Text, S, Line, kMaxCellLines);
}

TNavResult NavigateKey(const TNavGrid& g, TLineMemory& memory, vcl::WORD key, vcl::TShiftState shift, bool atEdge) {
    const Scan scan(g);
    const bool ctrl = shift & vcl::ssCtrl;
    using K = TNavResult::Kind;

    // Enter in the sideways and downward return directions is that arrow key, with the
    // edge waived and Ctrl ignored. With the tab option, Tab and Shift+Tab move to the
    // neighbouring cell at once: a field-to-field key that moved nothing would only
    // swallow the key.
    bool vertical = key == vcl::VK_UP || key == vcl::VK_DOWN;
    bool up = key == vcl::VK_UP;
    bool sideways = (key == vcl::VK_LEFT || key == vcl::VK_RIGHT) && (ctrl || atEdge);
    bool left = key == vcl::VK_LEFT;
    bool skipCurrent = ctrl;
    if (key == vcl::VK_RETURN && g.ReturnDir == TReturnDir::rdRight) {
        sideways = true;
        left = false;
    } else if (key == vcl::VK_RETURN && g.ReturnDir == TReturnDir::rdDown) {
        vertical = true;
        up = false;
        skipCurrent = false;
    } else if (key == vcl::VK_TAB && g.Tabs) {
        sideways = true;
        left = shift & vcl::ssShift;
    }
    // Left or Right inside the text is not sideways here, so it yields None and the editor keeps
    // the key. The other keys listed are consumed even when no target is found.
    const bool putBackKey = vertical || sideways || key == kVkPrior || key == kVkNext || key == vcl::VK_RETURN;
    const TNavResult putBack = putBackKey ? Hit(K::PutBack, g.Col, g.Row, g.CurLine) : TNavResult{};

    if (vertical) {
        int c = g.Col;
        int r = g.Row;
        for (;;) {
            const bool current = c == g.Col && r == g.Row;
            if (!(current && skipCurrent)) {
                int hc = c;
                int hr = r;
                bool usable = scan.Usable(hc, hr);
                if (!usable && g.SrchMoveVrt) usable = scan.Nearest(hc, hr, -1, 0) || scan.Nearest(hc, hr, 1, 0);
                TCellAtr atr;
                if (usable && scan.Usable(hc, hr, &atr)) {
                    const bool inCurrent = hc == g.Col && hr == g.Row;
                    // Within the current cell the search goes on from the neighbouring line;
                    // another cell is entered at its near end, the last line going up and the
                    // first going down.
                    const int line = up ? FirstEditable(atr, inCurrent ? g.CurLine - 1 : atr.LineCount - 1, -1)
                                        : FirstEditable(atr, inCurrent ? g.CurLine + 1 : 0, 1);
                    if (line >= 0) {
                        memory = TLineMemory{line, atr.LineCount - 1 - line};
                        return Hit(K::Move, hc, hr, line);
                    }
                }
            }
            // Wrapping also steps the column, always in the same direction, so the walk runs out
            // of columns and ends even when no cell is usable.
            r += up ? -1 : 1;
            if (r < g.FixedRows) {
                if (!(g.MoveOptions & moLoopVert) || c - 1 < g.FixedCols) break;
                --c;
                r = g.RowCount - 1;
            } else if (r >= g.RowCount) {
                if (!(g.MoveOptions & moLoopVert) || c + 1 >= g.ColCount) break;
                ++c;
                r = g.FixedRows;
            }
        }
        return putBack;
    }

    if (sideways) {
        int c = g.Col;
        int r = g.Row;
        for (;;) {
            c += left ? -1 : 1;
            if (c < g.FixedCols) {
                if (!(g.MoveOptions & moLoopHorz) || r - 1 < g.FixedRows) break;
                --r;
                c = g.ColCount - 1;
            } else if (c >= g.ColCount) {
                if (!(g.MoveOptions & moLoopHorz) || r + 1 >= g.RowCount) break;
                ++r;
                c = g.FixedCols;
            }
            if (c == g.Col && r == g.Row) continue;
            int hc = c;
            int hr = r;
            bool usable = scan.Usable(hc, hr);
            if (!usable && g.SrchMoveHrz) usable = scan.Nearest(hc, hr, 0, -1) || scan.Nearest(hc, hr, 0, 1);
            TCellAtr atr;
            // Nearest gives only coordinates, so the cell is asked again for its attributes. A
            // miss resumes from (c, r), as hc and hr are copies.
            if (!usable || !scan.Usable(hc, hr, &atr)) continue;
            std::vector<int> order;
            if (atr.KeepFromBottom) {
                // With four lines and Below 2 the preferred line is 4 - 1 - 2 = 1, and the order
                // tried is 1, 2, 3, 0.
                const int preferred = std::max(0, atr.LineCount - 1 - memory.Below);
                for (int i = preferred; i < atr.LineCount; ++i) order.push_back(i);
                for (int i = preferred - 1; i >= 0; --i) order.push_back(i);
            } else {
                const int preferred = std::min(memory.FromTop, atr.LineCount - 1);
                for (int i = preferred; i >= 0; --i) order.push_back(i);
                for (int i = preferred + 1; i < atr.LineCount; ++i) order.push_back(i);
            }
            // A cell without an editable line is still a sideways target; the current line number
            // is then passed on unchanged.
            int line = g.CurLine;
            for (int i : order)
                if (atr.Editable(i)) {
                    line = i;
                    break;
                }
            return Hit(K::Sideways, hc, hr, line);
        }
        return putBack;
    }

    if (key == vcl::VK_RETURN) {
        int c = g.Col;
        int r = g.Row;
        int from = g.CurLine + 1;
        for (;;) {
            TCellAtr atr;
            if (scan.Usable(c, r, &atr)) {
                const int line = FirstEditable(atr, from, 1);
                if (line >= 0) return Hit(K::Move, c, r, line);
            }
            from = 0;
            ++c;
            if (c >= g.ColCount) {
                if (!(g.MoveOptions & (moLoopRtn | moLoopRtnS))) break;
                c = g.FixedCols;
                ++r;
                if (r >= g.RowCount) {
                    if (!(g.MoveOptions & moLoopRtnS)) break;
                    r = g.FixedRows;
                }
            }
            // With moLoopRtnS the walk is a closed ring, and this is what ends it when no line is
            // found. It relies on the current cell lying outside the fixed rows and columns, which
            // the walk never enters after a wrap.
            if (c == g.Col && r == g.Row) break;
        }
        return putBack;
    }

    if (key == kVkNext || key == kVkPrior) {
        const bool down = key == kVkNext;
        int r = down ? std::min(g.Row + g.VisibleRowCount, g.RowCount - 1)
                     : std::max(g.Row - g.VisibleRowCount, g.FixedRows);
        TCellAtr atr;
        while (r != g.Row && !scan.Usable(g.Col, r, &atr)) r += down ? -1 : 1;
        // The row loop may have left atr at its defaults or filled for another row, so it is
        // filled again for the current cell before its lines are judged.
        if (r == g.Row) scan.Usable(g.Col, r, &atr);
        int line = g.CurLine;
        if (!atr.Editable(line)) {
            const int found = down ? FirstEditable(atr, 0, 1) : FirstEditable(atr, atr.LineCount - 1, -1);
            line = found >= 0 ? found : std::min(std::max(g.CurLine, 0), atr.LineCount - 1);
        }
        return Hit(K::Move, g.Col, r, line);
    }
    return putBack;
}
