/*
 * Cuts flattened paths into straight segments and strings segments together into paths again.
 * AddFromPoints flattens a table of subpaths and passes its line steps to AddLine, which stores a
 * copy of each segment. AppendTo goes the other way and adds one segment to the end of a table.
 * Failures come back as negative numbers.
 */
#include "cad/pdfimport/pipeline/cnvlines.h"

#include <new>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/wbvalues.h"
#include "cad/pdfimport/pipeline/cnvcom.h"

double Cmyfigline::Length() const { return cnv_distance(start, end); }

double Cmyfigline::Direction() const { return cnv_direction_deg(start, end); }

Cwbpos Cmyfigline::Midpoint() const { return Cwbpos((start.x + end.x) / 2, (start.y + end.y) / 2); }

int Cmyfigline::AppendTo(Cwbflagposlistlist* table) const {
    if (table->GetCount() == 0) {
        auto* sub = new (std::nothrow) Cwbflagposlist;
        if (sub == nullptr || table->Add(reinterpret_cast<Clongval>(sub)) < 0) {
            delete sub;
            comerr_set(-201, nullptr, __LINE__);
            return -201;
        }
    }
    auto* last = const_cast<Cwbflagposlist*>(table->At(table->GetCount() - 1));
    const int n = last->GetCount();
    int r = 0;
    // After (0,0)-(5,0), a segment (5,0)-(5,5) adds only its end; one that starts at (9,9) first
    // adds a move, still in the same sublist.
    if (n == 0 || !cnv_point_equal(*last->At(n - 1), start)) r = last->AddPoint(kFlagMove, start.x, start.y);
    if (r >= 0) r = last->AddPoint(kFlagLine, end.x, end.y);
    return r < 0 ? r : 0;
}

void* Cmyfiglinelist::CopyItem(void* item) {
    auto* copy = new (std::nothrow) Cmyfigline;
    if (copy != nullptr) copy->CopyFrom(*static_cast<Cmyfigline*>(item));
    return copy;
}

int Cmyfiglinelist::AddLine(const Cmyfigline& line) {
    auto* copy = new (std::nothrow) Cmyfigline;
    if (copy == nullptr) {
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    copy->CopyFrom(line);
    // Once added, the copy is the list's to hold; only a failed add leaves it to be deleted here.
    if (Add(reinterpret_cast<Clongval>(copy)) < 0) {
        delete copy;
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    return 0;
}

int Cmyfiglinelist::GetLine(int index, Cmyfigline** line) const {
    *line = index >= 0 && index < GetCount() ? Line(index) : nullptr;
    if (*line == nullptr) {
        comerr_set(-200, nullptr, __LINE__);
        return -200;
    }
    return 0;
}

int Cmyfiglinelist::AddFromPoints(const Cwbflagposlistlist& table) {
    Cwbflagposlist flat;
    int r = cnv_flatten_path(&flat, table);
    if (r < 0) return r;
    Cwbpos current;
    for (int i = 0; i < flat.GetCount(); ++i) {
        Cwbflagposref p = flat.At(i);
        if (p == nullptr) continue;
        if (p->flag != kFlagMove) {
            r = AddLine(Cmyfigline(current, *p));
            if (r < 0) return r;
        }
        // A move also sets the current point, so the gap between two subpaths gives no segment.
        current.Set(p->x, p->y);
    }
    return 0;
}
