/*
 * Keeps the figures of one drawing in one list per kind, with an index from Id to figure beside
 * them. AddData and InsertData both go through File, which settles the Id, gives ownership to the
 * list and notes the bare pointer in the index and in LastAdded; figures must therefore leave the
 * index before their list frees them. The survey half converts between paper and survey
 * coordinates from the group's scale, origins and angle and the drawing's unit. Changing the paper
 * origin or the angle moves the group's points along, so that their survey coordinates hold.
 */
#include "cad/wexformat/model/wex_canvas.h"
#include "cad/wexformat/model/wex_canvas_links.h"

#include <algorithm>
#include <cmath>

#include "cad/wexformat/model/wex_geometry.h"
#include "cad/wexformat/model/wex_math.h"
#include "cad/wexformat/model/wex_survey.h"
#include "platform/vcl/rtl/text_functions.h"

namespace tallis {

namespace {

// GetPenColor does not read entry 0; it answers pen 0 with Color.
constexpr std::array<std::int32_t, 11> kDefaultPenColors{0xFFFFFF, 0xFF0000, 0x000000, 0x00BB00,
                                                         0x008080, 0xDD00DD, 0x0080FF, 0x800080,
                                                         0xC0C0C0, 0x000000, 0x000080};
// The search order of FindDataById for ftAll: every kind but survey points and lots.
constexpr std::array<std::uint8_t, 17> kAllKindsOrder{9, 0, 12, 8, 17, 16, 7, 6, 5, 4, 3, 2, 1, 11, 10, 15, 18};

double RoundHalfUp(double X, int Digits) {
    const double p = std::pow(10.0, Digits);
    return std::floor(X * p + 0.5) / p;
}

}  // namespace

TWexCanvas::TWexCanvas() {
    PenColors = kDefaultPenColors;
    GroupScales.fill(1.0);
    SurveySettings.fill(DefaultSurveySeting());
    // Every stored kind gets its list here, which is why ListOf can dereference without a test
    // once the kind is known to be below kStoredFeatureKinds.
    for (int k = 0; k < kStoredFeatureKinds; ++k) {
        // Left empty for every kind but survey points, whose lists are ordered by number. The
        // halving search in FindSurveyPoint depends on that order.
        TWexList::TSortKey key;
        if (k == ftSurveyPt)
            key = [](const TWexData& d) { return static_cast<const TWexSurvey&>(d).Record.Number; };
        lists_[static_cast<std::size_t>(k)] = std::make_unique<TWexList>(static_cast<std::uint8_t>(k), key);
    }
    paperWidth_ = kPaperTable[A4].Width;
    DrawingExtent = paperWidth_ * 6.0;
}

TPaperSize TWexCanvas::GetPaperSize() const { return PaperKindByWidth(paperWidth_).value_or(A3); }

void TWexCanvas::SetPaperSize(TPaperSize Value) {
    if (Value >= kPaperTable.size() || GetPaperSize() == Value) return;
    paperWidth_ = kPaperTable[Value].Width;
    // The callbacks see the new width but still the previous DrawingExtent. They must not add or
    // remove views, since this loop is walking the list.
    for (const auto& view : paperViews_) view.second();
    DrawingExtent = paperWidth_ * 6.0;
}

void TWexCanvas::AddPaperView(const void* View, std::function<void()> FitToPaper) {
    // A view that registers twice replaces its callback instead of being called twice.
    RemovePaperView(View);
    paperViews_.emplace_back(View, std::move(FitToPaper));
}

void TWexCanvas::RemovePaperView(const void* View) {
    std::erase_if(paperViews_, [View](const auto& v) { return v.first == View; });
}

// A paper width of 420 gives 420 / 105 = 4 paper units to a pixel.
double TWexCanvas::GetPaperPerPixel() const { return static_cast<double>(paperWidth_) / kCanvasControlSize; }

// --- figures ------------------------------------------------------------------------

void TWexCanvas::File(std::uint8_t Group, std::uint8_t Layer, std::unique_ptr<TWexData> Figure) {
    Figure->SetState(kStateNormal);
    // LastId starts at -1, so the first automatic Id is 0.
    if (Figure->Id == -1) {
        Figure->Id = LastId + 1;
        LastId = Figure->Id;
    } else {
        // An Id that came with the figure pushes the counter up: after 40 the next automatic one
        // is 41. A smaller Id leaves it alone.
        LastId = std::max(LastId, Figure->Id);
    }
    // Taken before the move below, after which Figure is empty.
    TWexData* f = Figure.get();
    // No list takes these: the figure goes.
    if (f->Kind >= kStoredFeatureKinds || Group >= kListGroups) return;
    ListOf(f->Kind).AddData(Group, Layer, std::move(Figure));
    // The key is the Id at this moment. A later change of the figure's Id does not move it in the
    // index.
    byId_[f->Id].push_back(f);
    LastAdded = f;
}

void TWexCanvas::AddData(std::unique_ptr<TWexData> Figure, bool NumberAttribute) {
    if (!Figure) return;
    TWexData* f = Figure.get();
    const std::uint8_t group = f->Group, layer = f->Layer;
    File(group, layer, std::move(Figure));
    // File sets LastAdded only when it kept the figure. Otherwise the figure is already freed, and
    // f may be compared but not dereferenced.
    if (LastAdded != f) return;
    if (NumberAttribute && f->Attribute) {
        ++AttributeCounter;
        f->Attribute->Number = AttributeCounter;
    }
    // Raised after numbering, so a handler already sees the attribute's number.
    if (OnAddData) OnAddData(this, f, nullptr);
}

void TWexCanvas::InsertData(std::uint8_t Group, std::uint8_t Layer, std::unique_ptr<TWexData> Figure) {
    if (!Figure) return;
    TWexData* f = Figure.get();
    File(Group, Layer, std::move(Figure));
    if (LastAdded == f && OnAddData) OnAddData(this, f, nullptr);
}

TWexData* TWexCanvas::GetLayerData(std::uint8_t Kind, std::uint8_t Group, int Index, std::uint8_t Layer) const {
    return Kind < kStoredFeatureKinds ? ListOf(Kind).GetData(Group, Layer, Index) : nullptr;
}

int TWexCanvas::GetLayerDataCount(std::uint8_t Kind, std::uint8_t Group, bool WithoutDeleted,
                                  std::uint8_t Layer) const {
    if (Kind >= kStoredFeatureKinds) return 0;
    const TWexList& list = ListOf(Kind);
    return list.GetCount(Group, Layer) - (WithoutDeleted ? list.GetDeletedCount(Group, Layer) : 0);
}

int TWexCanvas::GetGroupDataCount(std::uint8_t Kind, std::uint8_t Group, bool WithoutDeleted) const {
    int n = 0;
    for (int l = 0; l < kListLayers; ++l)
        n += GetLayerDataCount(Kind, Group, WithoutDeleted, static_cast<std::uint8_t>(l));
    return n;
}

// Deleted figures are included, and so they are in GetDataCount, which sums this.
// GetLayerDataCount can leave them out.
int TWexCanvas::GetLayerCount(std::uint8_t Group, std::uint8_t Layer) const {
    int n = 0;
    for (int k = 0; k < kStoredFeatureKinds; ++k) n += ListOf(static_cast<std::uint8_t>(k)).GetCount(Group, Layer);
    return n;
}

int TWexCanvas::GetDataCount() const {
    int n = 0;
    for (int g = 0; g < kListGroups; ++g)
        for (int l = 0; l < kListLayers; ++l) n += GetLayerCount(static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(l));
    return n;
}

int TWexCanvas::GetImageCount() const {
    int n = 0;
    for (int g = 0; g < kListGroups; ++g) n += GetGroupDataCount(ftImage, static_cast<std::uint8_t>(g), true);
    return n;
}

TWexData* TWexCanvas::FindDataById(std::int32_t Id, const std::vector<std::uint8_t>& Kinds) const {
    const auto it = byId_.find(Id);
    if (it == byId_.end()) return nullptr;
    std::vector<std::uint8_t> order = Kinds;
    // ftAll counts only as the sole entry; in a longer list it is treated like any other kind
    // value.
    if (Kinds.size() == 1 && Kinds[0] == ftAll) order.assign(kAllKindsOrder.begin(), kAllKindsOrder.end());
    for (std::uint8_t kind : order) {
        // Of the figures of this kind, the first in group, layer and list order.
        TWexData* best = nullptr;
        int bestKey = 0;
        for (TWexData* f : it->second) {
            // The Id is compared again because it may have changed since the figure was filed.
            if (f->Kind != kind || f->Id != Id) continue;
            // Orders by group first, then layer: layer 0 of group 1 comes right after the last
            // layer of group 0.
            const int key = f->Group * kListLayers + f->Layer;
            if (best && key > bestKey) continue;
            if (best && key == bestKey) {
                // Same list: whichever stands first in it.
                const TWexList& list = ListOf(kind);
                // Reached only when two figures of one list share the Id. The list is walked until
                // either turns up, and that one is the earlier.
                for (int i = 0, n = list.GetCount(f->Group, f->Layer); i < n; ++i) {
                    const TWexData* d = list.GetData(f->Group, f->Layer, i);
                    if (d == best) break;
                    if (d == f) {
                        best = f;
                        break;
                    }
                }
                continue;
            }
            best = f;
            bestKey = key;
        }
        // An earlier kind wins outright; later kinds are looked at only when it has no match.
        if (best) return best;
    }
    return nullptr;
}

TWexSurvey* TWexCanvas::FindSurveyPoint(std::uint8_t Group, std::int32_t Number) const {
    if (Number < 0 || Group >= kListGroups) return nullptr;
    const TWexList& list = ListOf(ftSurveyPt);
    const int n = list.GetCount(Group, 0);
    auto numberAt = [&](int i) { return static_cast<TWexSurvey*>(list.GetData(Group, 0, i))->Record.Number; };
    // The list is kept in ascending order of numbers: halve it. From the front the first
    // point of the number is found, from the back the last, as the original scans did.
    int lo = 0, hi = n;
    // Matters only for repeated numbers: with 10 points, number 4 yields the first of its
    // duplicates and number 5 the last.
    if (Number < n / 2) {
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (numberAt(mid) < Number) lo = mid + 1; else hi = mid;
        }
        // lo equals n when every number is smaller, so it is tested before the read.
        return lo < n && numberAt(lo) == Number ? static_cast<TWexSurvey*>(list.GetData(Group, 0, lo)) : nullptr;
    }
    // Ends just past the last number not above the one sought: for 3, 7, 7, 9 and number 7, lo
    // stops at 3 and the point at index 2 is returned.
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (numberAt(mid) <= Number) lo = mid + 1; else hi = mid;
    }
    return lo > 0 && numberAt(lo - 1) == Number ? static_cast<TWexSurvey*>(list.GetData(Group, 0, lo - 1)) : nullptr;
}

namespace {

// Suffixes "(1)", "(2)", ... for the later names of each run of names equal without case,
// in sorted order; true when any changed.
template <class Get, class Set>
bool RenameRuns(int Count, Get GetName, Set SetName) {
    std::vector<int> order(static_cast<std::size_t>(Count));
    for (int i = 0; i < Count; ++i) order[static_cast<std::size_t>(i)] = i;
    // Indices are sorted, not the figures, so the list keeps its order. Stability leaves the
    // unsuffixed name to the one standing first in the list.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return platform::vcl::AnsiCompareText(GetName(a), GetName(b)) < 0;
    });
    bool renamed = false;
    std::size_t i = 0;
    while (i < order.size()) {
        // A copy that stays fixed while the run is renamed. "A", "a", "A" become "A", "a(1)",
        // "A(2)".
        const std::string first = GetName(order[i]);
        std::size_t j = i + 1;
        for (; j < order.size() && platform::vcl::AnsiSameText(GetName(order[j]), first); ++j) {
            SetName(order[j], GetName(order[j]) + "(" + std::to_string(j - i) + ")");
            renamed = true;
        }
        i = j;
    }
    return renamed;
}

}  // namespace

bool TWexCanvas::RenameDuplicates(std::uint8_t Group) {
    if (Group >= kListGroups) return false;
    const TWexList& points = ListOf(ftSurveyPt);
    const TWexList& lots = ListOf(ftSurveyArea);
    auto point = [&](int i) { return static_cast<TWexSurvey*>(points.GetData(Group, 0, i)); };
    auto lot = [&](int i) { return static_cast<TWexKakuti*>(lots.GetData(Group, 0, i)); };
    bool renamed = RenameRuns(
        points.GetCount(Group, 0), [&](int i) { return point(i)->GetPointName(); },
        [&](int i, const std::string& n) { point(i)->SetPointName(n); });
    // Lots are compared only with lots, so a lot may share a point's name. The compound assignment
    // runs this pass even when points were renamed.
    renamed |= RenameRuns(
        lots.GetCount(Group, 0), [&](int i) { return lot(i)->GetText(0); },
        [&](int i, const std::string& n) { lot(i)->SetText(0, n); });
    return renamed;
}

// Must run while the figures are still alive, since it reads each one's Id; ClearSurveyGroup calls
// it just before each ClearGroup.
void TWexCanvas::ForgetGroupInIndex(std::uint8_t Kind, std::uint8_t Group) {
    const TWexList& list = ListOf(Kind);
    for (int l = 0; l < kListLayers; ++l)
        for (int i = 0, n = list.GetCount(Group, static_cast<std::uint8_t>(l)); i < n; ++i) {
            TWexData* f = list.GetData(Group, static_cast<std::uint8_t>(l), i);
            const auto it = byId_.find(f->Id);
            if (it == byId_.end()) continue;
            std::erase(it->second, f);
            if (it->second.empty()) byId_.erase(it);
            // Besides dangling, a stale pointer could equal the address of a later figure and make
            // AddData believe that one was filed.
            if (LastAdded == f) LastAdded = nullptr;
        }
}

void TWexCanvas::ClearSurveyGroup(std::uint8_t Group) {
    if (Group >= kListGroups) return;
    // All handlers run before anything is freed, so during each call the lots and points are still
    // whole. The counts are read once per layer; a handler must not remove figures from these
    // lists.
    if (OnDelData)
        for (std::uint8_t kind : {ftSurveyArea, ftSurveyPt})
            for (int l = 0; l < kListLayers; ++l) {
                const TWexList& list = ListOf(kind);
                for (int i = 0, n = list.GetCount(Group, static_cast<std::uint8_t>(l)); i < n; ++i)
                    OnDelData(this, list.GetData(Group, static_cast<std::uint8_t>(l), i), nullptr);
            }
    // Lots first: they leave their points as they go.
    ForgetGroupInIndex(ftSurveyArea, Group);
    ListOf(ftSurveyArea).ClearGroup(Group);
    ForgetGroupInIndex(ftSurveyPt, Group);
    ListOf(ftSurveyPt).ClearGroup(Group);
}

// A negative Group collects from all groups. Unlike FindSurveyPoint this covers every layer, not
// just layer 0.
std::vector<TWexSurvey*> TWexCanvas::SurveyPoints(int Group) const {
    std::vector<TWexSurvey*> out;
    const TWexList& list = ListOf(ftSurveyPt);
    for (int g = 0; g < kListGroups; ++g) {
        if (Group >= 0 && g != Group) continue;
        for (int l = 0; l < kListLayers; ++l)
            for (int i = 0, n = list.GetCount(static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(l)); i < n; ++i)
                out.push_back(static_cast<TWexSurvey*>(list.GetData(static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(l), i)));
    }
    return out;
}

// --- pens, scales and settings -----------------------------------------------------

std::int32_t TWexCanvas::GetPenColor(int N) const {
    if (N == 0) return Color;
    return N > 0 && N < static_cast<int>(PenColors.size()) ? PenColors[static_cast<std::size_t>(N)] : 0;
}

void TWexCanvas::SetGroupScale(std::uint8_t Group, double Scale) {
    // Group numbers wrap at 16. The comparison also turns NaN into 1.0, so PaperToSurvey never
    // divides by a zero scale.
    GroupScales[Group & 15] = Scale > 0 ? Scale : 1.0;
}

void TWexCanvas::SetLineWidthMode(std::uint8_t Mode) {
    if (Mode <= 3) lineWidthMode_ = Mode;
}

void TWexCanvas::SetDisplayLevel(std::uint8_t Level) {
    if (Level >= 1 && Level <= 19) displayLevel_ = Level;
}

void TWexCanvas::SetSurveyDigits(std::uint8_t Digits) {
    if (Digits != 3 && Digits != 4) Digits = 3;
    // Only the step from 4 to 3 loses decimals; going up leaves the points alone. 12.3456 becomes
    // 12.346.
    if (surveyDigits_ == 4 && Digits == 3)
        for (TWexSurvey* p : SurveyPoints(-1)) {
            TCood q = p->GetPoint(2);
            q.X = RoundToPower(-3, q.X);
            q.Y = RoundToPower(-3, q.Y);
            p->SetPoint(2, q);
        }
    surveyDigits_ = Digits;
}

void TWexCanvas::SetSurveyUnit(std::uint8_t Unit) {
    // Without this, setting the same unit again would convert coordinates that are already in it.
    if (Unit == surveyUnit_) return;
    for (TWexSurvey* p : SurveyPoints(-1)) {
        TCood q;
        ConvertFeetCood(Unit == 1, p->GetPoint(2), q);
        p->SetPoint(2, q);
    }
    surveyUnit_ = Unit;
}

void TWexCanvas::GetCharSetBases(std::uint8_t Group, TSurveyCharSet& Bases) const {
    const TSurveySeting& s = GetSurveySetting(Group);
    for (std::size_t i = 0; i < Bases.size(); ++i) Bases[i] = s.PointLabelSettings[i].Base;
}

void TWexCanvas::AddAttFieldProp(const TAttFieldProp& Prop, int Index) {
    if (!AttFieldProps) AttFieldProps = std::make_unique<TAttFieldPropList>();
    // An Index equal to the size appends as well.
    if (Index < 0 || static_cast<std::size_t>(Index) >= AttFieldProps->size())
        AttFieldProps->push_back(Prop);
    else
        AttFieldProps->insert(AttFieldProps->begin() + Index, Prop);
}

const TAttFieldProp* TWexCanvas::GetAttFieldProp(int I) const {
    if (!AttFieldProps || I < 0 || static_cast<std::size_t>(I) >= AttFieldProps->size()) return nullptr;
    return &(*AttFieldProps)[static_cast<std::size_t>(I)];
}

int TWexCanvas::GetAttFieldPropCount() const {
    // Tells a list that was never created (-1) from one that is empty (0).
    return AttFieldProps ? static_cast<int>(AttFieldProps->size()) : -1;
}

// --- survey coordinates --------------------------------------------------------------

void TWexCanvas::PaperToSurvey(std::uint8_t G, const TCood& P, TCood& Q, std::uint8_t Digits) const {
    const TSurveySeting& s = GetSurveySetting(G);
    const double k = GetGroupScale(G), u = kSurveyUnitFactors[surveyUnit_ & 1];
    TCood t = P;
    // The angle is undone first; only then do the paper axes line up with the survey axes.
    RotateCoodAbout(s.PaperOrigin, P, t, s.Angle);
    const int digits = Digits == 255 ? surveyDigits_ : Digits;
    // The axes change places here. With angle 0, paper origin (0, 0), survey origin (100, 200), k
    // = 0.5 and u = 1, paper (10, 20) gives X = 20 / 0.5 + 100 = 140 and Y = 10 / 0.5 + 200 = 220.
    Q.X = RoundHalfUp((t.Y - s.PaperOrigin.Y) / k / u + s.SurveyOrigin.X, digits);
    Q.Y = RoundHalfUp((t.X - s.PaperOrigin.X) / k / u + s.SurveyOrigin.Y, digits);
    Q.Z = 0;
}

void TWexCanvas::SurveyToPaper(std::uint8_t G, const TCood& Q, TCood& P) const {
    const TSurveySeting& s = GetSurveySetting(G);
    const double k = GetGroupScale(G), u = kSurveyUnitFactors[surveyUnit_ & 1];
    // The steps of PaperToSurvey in reverse: (140, 220) with the same settings gives (20 * 0.5, 40
    // * 0.5) = (10, 20), and the rotation follows last.
    TCood t{(Q.Y - s.SurveyOrigin.Y) * u * k + s.PaperOrigin.X, (Q.X - s.SurveyOrigin.X) * u * k + s.PaperOrigin.Y, Q.Z};
    RotateCoodAbout(s.PaperOrigin, t, P, -s.Angle);
    P.Z = Q.Z;
}

void TWexCanvas::SetPaperOrigin(std::uint8_t G, const TCood& P) {
    TSurveySeting& s = GetSurveySetting(G);
    if (SameCood(P, s.PaperOrigin)) return;
    // P's survey coordinates, unrounded, and where they lie once the origin moved.
    TCood q;
    // Fifteen digits instead of SurveyDigits, so that rounding does not creep into the shift.
    PaperToSurvey(G, P, q, 15);
    TCood before, after;
    SurveyToPaper(G, q, before);
    const TCood old = s.PaperOrigin;
    // Changed only for this one conversion and put back, so the points move and the handlers run
    // under the old origin.
    s.PaperOrigin = P;
    SurveyToPaper(G, q, after);
    s.PaperOrigin = old;
    // One shift fits every point, because scale and angle stay the same: from origin (10, 10) to
    // (15, 12) each moves by (5, 2).
    for (TWexSurvey* p : SurveyPoints(G)) {
        p->RotateMove(TCood{}, after.X - before.X, after.Y - before.Y, 0);
        if (OnShiftingData) OnShiftingData(this, p, nullptr);
    }
    s.PaperOrigin = P;
}

void TWexCanvas::SetSurveyAngle(std::uint8_t G, double A) {
    TSurveySeting& s = GetSurveySetting(G);
    // Old minus new, because PaperToSurvey will add the new angle: going from 0.3 to 0.1 turns the
    // points by 0.2, and 0.2 + 0.1 restores the old sum.
    const double turn = NormalizeRadians(s.Angle - A);
    if (turn != 0)
        for (TWexSurvey* p : SurveyPoints(G)) {
            p->RotateMove(s.PaperOrigin, 0, 0, turn);
            if (OnShiftingData) OnShiftingData(this, p, nullptr);
        }
    // Stored last, so handlers still see the old angle, and stored even when no point had to turn.
    s.Angle = A;
}

}  // namespace tallis
