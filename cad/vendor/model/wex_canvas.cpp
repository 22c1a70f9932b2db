/*
 * Stores a drawing's figures and settings and converts between paper and survey coordinates. There
 * is one list per stored kind, divided by group and layer; the lists own the figures, while byId_
 * and LastAdded hold plain pointers to them. AddData and InsertData are where figures enter, and
 * they keep the lists, the index and LastId in step. Lookups by position and the counts go through
 * the lists, FindDataById through the index. The coordinate conversions combine a group's survey
 * setting and scale with the drawing's survey unit.
 */
#include "cad/vendor/model/wex_canvas.h"

#include <cmath>
#include <limits>

#include "cad/vendor/model/wex_math.h"
#include "cad/vendor/model/wex_survey.h"
#include "platform/vcl/rtl/strings.h"

namespace tallis {

namespace {

constexpr std::array<std::int32_t, 11> kDefaultPenColors{
    0xFFFFFF, 0xFF0000, 0x000000, 0x00BB00, 0x008080, 0xDD00DD,
    0x0080FF, 0x800080, 0xC0C0C0, 0x000000, 0x000080};

// The kinds ftAll searches, in its order: survey points and land lots are left out.
constexpr std::array<std::uint8_t, 17> kAllKindsOrder{9, 0, 12, 8, 17, 16, 7, 6, 5, 4, 3, 2, 1, 11, 10, 15, 18};

// Folds a to z only, to build a comparison key. The two byte ranges are the lead bytes of
// Shift-JIS, whose trail bytes can have the values of lower-case letters; folding one would turn
// it into another character.
std::string UpperAscii(const std::string& Text) {
    std::string result = Text;
    for (std::size_t i = 0; i < result.size(); ++i) {
        const auto c = static_cast<unsigned char>(result[i]);
        // A lead byte's trail byte is never an ASCII letter to fold.
        if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
            // Together with the loop's own step this passes both bytes. A lead byte at the very
            // end just ends the loop.
            ++i;
            continue;
        }
        if (c >= 'a' && c <= 'z') result[i] = static_cast<char>(c - 32);
    }
    return result;
}

// Renames later occurrences of names equal without regard to case.
template <class GetName, class SetName>
bool RenameInList(const TWexCanvas& Canvas, std::uint8_t Kind, std::uint8_t Group, GetName Get, SetName Set) {
    // Counts occurrences under the folded original name. "A1", "a1", "A1" become "A1", "a1(1)",
    // "A1(2)": the first keeps its name and each later one keeps its own spelling before the
    // number.
    std::unordered_map<std::string, int> seen;
    bool renamed = false;
    const int count = Canvas.GetLayerDataCount(Kind, Group, false, 0);
    for (int i = 0; i < count; ++i) {
        TWexData* figure = Canvas.GetLayerData(Kind, Group, i, 0);
        if (!figure) continue;
        const std::string name = Get(*figure);
        int& n = seen[UpperAscii(name)];
        if (n > 0) {
            Set(*figure, name + "(" + std::to_string(n) + ")");
            renamed = true;
        }
        ++n;
    }
    return renamed;
}

}  // namespace

TWexCanvas::TWexCanvas() {
    PenColors = kDefaultPenColors;
    groupScales_.fill(1.0);
    for (auto& s : surveySettings_) s = DefaultSurveySeting();
    for (int k = 0; k < kStoredFeatureKinds; ++k) {
        // Survey points get a list with a key function reading integer parameter 1, the number
        // that FindSurveyPoint matches. The cast holds because figures are filed by their Kind.
        if (k == ftSurveyPt) {
            lists_[k] = std::make_unique<TWexList>(static_cast<std::uint8_t>(k), [](const TWexData& Figure) {
                return static_cast<const TWexSurvey&>(Figure).GetIntParam(1);
            });
        } else {
            lists_[k] = std::make_unique<TWexList>(static_cast<std::uint8_t>(k));
        }
    }
}

TWexCanvas::~TWexCanvas() = default;

TPaperSize TWexCanvas::GetPaperSize() const {
    for (std::size_t i = 0; i < kPaperTable.size(); ++i) {
        if (kPaperTable[i].Width == paperWidth_) return static_cast<TPaperSize>(i);
    }
    return A3;
}

// Only the width is stored, and GetPaperSize finds the size again from it. A value beyond the
// table is ignored.
void TWexCanvas::SetPaperSize(TPaperSize Value) {
    if (static_cast<std::size_t>(Value) >= kPaperTable.size() || GetPaperSize() == Value) return;
    paperWidth_ = kPaperTable[Value].Width;
}

void TWexCanvas::AddData(std::unique_ptr<TWexData> Figure, bool NumberAttribute) {
    if (!Figure) return;
    Figure->SetState(kStateNormal);
    // LastId starts at -1, so the first automatic Id is 0. A figure that brings a higher Id raises
    // LastId: after one with Id 10 the next automatic Id is 11.
    if (Figure->Id == -1) {
        Figure->Id = ++LastId;
    } else if (Figure->Id > LastId) {
        LastId = Figure->Id;
    }
    if (NumberAttribute && Figure->Attribute) Figure->Attribute->Number = ++AttributeCounter;
    // Taken before the move, which empties Figure. The call below reads group and layer through
    // raw because the order in which arguments are evaluated is not fixed.
    TWexData* raw = Figure.get();
    if (raw->Kind >= kStoredFeatureKinds) return;
    ListOf(raw->Kind).AddData(raw->Group, raw->Layer, std::move(Figure));
    byId_[raw->Id].push_back(raw);
    LastAdded = raw;
}

void TWexCanvas::InsertData(std::uint8_t Group, std::uint8_t Layer, std::unique_ptr<TWexData> Figure) {
    if (!Figure || Figure->Kind >= kStoredFeatureKinds || Group > 15) return;
    Figure->SetState(kStateNormal);
    // The figure's own group and layer must agree with the list it goes into, since FindDataById
    // compares the figure's fields.
    Figure->SetGroup(Group);
    Figure->SetLayer(Layer);
    if (Figure->Id == -1) {
        Figure->Id = ++LastId;
    } else if (Figure->Id > LastId) {
        LastId = Figure->Id;
    }
    TWexData* raw = Figure.get();
    ListOf(raw->Kind).AddData(Group, Layer, std::move(Figure));
    byId_[raw->Id].push_back(raw);
    LastAdded = raw;
}

TWexData* TWexCanvas::GetLayerData(std::uint8_t Kind, std::uint8_t Group, int Index, std::uint8_t Layer) const {
    if (Kind >= kStoredFeatureKinds) return nullptr;
    return ListOf(Kind).GetData(Group, Layer, Index);
}

int TWexCanvas::GetLayerDataCount(std::uint8_t Kind, std::uint8_t Group, bool WithoutDeleted,
                                  std::uint8_t Layer) const {
    if (Kind >= kStoredFeatureKinds) return 0;
    const TWexList& list = ListOf(Kind);
    int count = list.GetCount(Group, Layer);
    // Deleted figures keep their places in the list, so a loop over indexes needs the full count,
    // and the reduced one serves only as a total.
    if (WithoutDeleted) count -= list.GetDeletedCount(Group, Layer);
    return count;
}

int TWexCanvas::GetGroupDataCount(std::uint8_t Kind, std::uint8_t Group, bool WithoutDeleted) const {
    int count = 0;
    for (int l = 0; l < kListLayers; ++l) count += GetLayerDataCount(Kind, Group, WithoutDeleted, static_cast<std::uint8_t>(l));
    return count;
}

int TWexCanvas::GetLayerCount(std::uint8_t Group, std::uint8_t Layer) const {
    int count = 0;
    for (int k = 0; k < kStoredFeatureKinds; ++k) count += GetLayerDataCount(static_cast<std::uint8_t>(k), Group, false, Layer);
    return count;
}

int TWexCanvas::GetDataCount() const {
    int count = 0;
    for (int g = 0; g < kListGroups; ++g)
        for (int l = 0; l < kListLayers; ++l) count += GetLayerCount(static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(l));
    return count;
}

int TWexCanvas::GetImageCount() const {
    int count = 0;
    for (int g = 0; g < kListGroups; ++g) {
        for (int l = 0; l < kListLayers; ++l) {
            // Asks for the full count, as the index has to reach figures behind deleted ones;
            // those are skipped below.
            const int n = GetLayerDataCount(ftImage, static_cast<std::uint8_t>(g), false, static_cast<std::uint8_t>(l));
            for (int i = 0; i < n; ++i) {
                const TWexData* figure = GetLayerData(ftImage, static_cast<std::uint8_t>(g), i, static_cast<std::uint8_t>(l));
                if (figure && !figure->Deleted()) ++count;
            }
        }
    }
    return count;
}

// The order of Kinds decides before group and layer do: if figures of two kinds share the Id, the
// kind named earlier wins. ftAll is expanded only when it is the sole entry.
TWexData* TWexCanvas::FindDataById(std::int32_t Id, const std::vector<std::uint8_t>& Kinds) const {
    const auto found = byId_.find(Id);
    if (found == byId_.end()) return nullptr;
    std::vector<std::uint8_t> order(Kinds);
    if (order.size() == 1 && order[0] == ftAll) order.assign(kAllKindsOrder.begin(), kAllKindsOrder.end());
    for (const std::uint8_t kind : order) {
        TWexData* best = nullptr;
        for (TWexData* figure : found->second) {
            // The index is filled when a figure is added and does not follow later changes of Id,
            // so the Id is compared again.
            if (figure->Kind != kind || figure->Id != Id) continue;
            // The same kind: the lowest group, then layer; adding order within a list.
            if (!best || figure->Group < best->Group || (figure->Group == best->Group && figure->Layer < best->Layer))
                best = figure;
        }
        if (best) return best;
    }
    return nullptr;
}

TWexData* TWexCanvas::FindSurveyPoint(std::uint8_t Group, std::int32_t Number) const {
    if (Number < 0) return nullptr;
    const int count = GetLayerDataCount(ftSurveyPt, Group, false, 0);
    const auto matches = [&](int i) {
        TWexData* figure = GetLayerData(ftSurveyPt, Group, i, 0);
        return figure && static_cast<TWexSurvey*>(figure)->GetIntParam(1) == Number ? figure : nullptr;
    };
    // Starts from the end where the number is likelier to be if points are filed by number: among
    // 100 points, 10 is sought from the front and 80 from the back. Both loops cover the whole
    // list, so the choice affects speed and, with duplicate numbers, whether the first or the last
    // is found.
    if (Number < count / 2) {
        for (int i = 0; i < count; ++i)
            if (TWexData* f = matches(i)) return f;
    } else {
        for (int i = count - 1; i >= 0; --i)
            if (TWexData* f = matches(i)) return f;
    }
    return nullptr;
}

bool TWexCanvas::RenameDuplicates(std::uint8_t Group) {
    const bool points = RenameInList(
        *this, ftSurveyPt, Group, [](TWexData& F) { return static_cast<TWexSurvey&>(F).GetPointName(); },
        [](TWexData& F, const std::string& Name) { static_cast<TWexSurvey&>(F).SetPointName(Name); });
    // Kept in a variable of its own: calling it inside the || would skip the land lots whenever a
    // point had been renamed.
    const bool lots = RenameInList(
        *this, ftSurveyArea, Group, [](TWexData& F) { return static_cast<TWexKakuti&>(F).GetRecord().LotName; },
        [](TWexData& F, const std::string& Name) { static_cast<TWexKakuti&>(F).SetText(0, Name); });
    return points || lots;
}

std::int32_t TWexCanvas::GetPenColor(int N) const {
    // Pen 0 does not read the table, so changing PenColors[0] has no effect here. Other numbers
    // outside the table give 0.
    if (N == 0) return 0xFFFFFF;
    if (N < 0 || N >= static_cast<int>(PenColors.size())) return 0;
    return PenColors[N];
}

void TWexCanvas::SetGroupScale(std::uint8_t Group, double Scale) {
    if (Group > 15) return;
    // PaperToSurvey divides by the scale, so it must not be 0. The comparison is false for NaN
    // too, which also becomes 1.0.
    groupScales_[Group] = Scale > 0 ? Scale : 1.0;
}

void TWexCanvas::SetLineWidthMode(std::uint8_t Mode) {
    // An invalid mode leaves the current one in place, unlike SetSurveyDigits, which falls back to
    // 3.
    if (Mode <= 3) lineWidthMode_ = Mode;
}

void TWexCanvas::SetDisplayLevel(std::uint8_t Level) {
    if (Level >= 1 && Level <= 19) displayLevel_ = Level;
}

void TWexCanvas::SetSurveyDigits(std::uint8_t Digits) {
    surveyDigits_ = (Digits == 3 || Digits == 4) ? Digits : 3;
}

void TWexCanvas::SetSurveyUnit(std::uint8_t Unit) {
    surveyUnit_ = Unit ? 1 : 0;
}

void TWexCanvas::GetCharSetBases(std::uint8_t Group, TSurveyCharSet& Bases) const {
    const TSurveySeting& s = GetSurveySetting(Group);
    for (int i = 0; i < 4; ++i) Bases[i] = s.PointLabelSettings[i].Base;
}

void TWexCanvas::AddAttFieldProp(const TAttFieldProp& Prop, int Index) {
    // The list is created by the first definition, which is what lets GetAttFieldPropCount tell
    // "never created" (-1) from a list that exists.
    if (!attFieldProps_) attFieldProps_ = std::make_unique<TAttFieldPropList>();
    if (Index < 0 || Index >= static_cast<int>(attFieldProps_->size())) {
        attFieldProps_->push_back(Prop);
    } else {
        attFieldProps_->insert(attFieldProps_->begin() + Index, Prop);
    }
}

const TAttFieldProp* TWexCanvas::GetAttFieldProp(int I) const {
    if (!attFieldProps_ || I < 0 || I >= static_cast<int>(attFieldProps_->size())) return nullptr;
    // The pointer refers into the list, so the next AddAttFieldProp may invalidate it.
    return &(*attFieldProps_)[I];
}

int TWexCanvas::GetAttFieldPropCount() const {
    return attFieldProps_ ? static_cast<int>(attFieldProps_->size()) : -1;
}

// Moves the point relative to the paper origin, turns it by the group's angle, swaps the axes,
// divides by scale and unit factor, then adds the survey origin and rounds. With angle 0, both
// origins at 0 and k * u equal to 0.5, paper (10, 20) becomes survey (40, 20).
void TWexCanvas::PaperToSurvey(std::uint8_t G, const TCood& P, TCood& Q, std::uint8_t Digits) const {
    const TSurveySeting& s = GetSurveySetting(G);
    const double k = GetGroupScale(G);
    const double u = kSurveyUnitFactors[surveyUnit_ & 1];
    const double c = std::cos(s.Angle), n = std::sin(s.Angle);
    const double dx = P.X - s.PaperOrigin.X, dy = P.Y - s.PaperOrigin.Y;
    const double rx = dx * c - dy * n, ry = dx * n + dy * c;
    const int digits = Digits == 255 ? surveyDigits_ : Digits;
    const double power = std::pow(10.0, digits);
    // Halves go up, also below zero: with 0 digits 2.5 becomes 3 and -2.5 becomes -2.
    const auto roundHalfUp = [&](double V) { return std::floor(V * power + 0.5) / power; };
    Q.X = roundHalfUp(ry / k / u + s.SurveyOrigin.X);
    Q.Y = roundHalfUp(rx / k / u + s.SurveyOrigin.Y);
    Q.Z = 0;
}

// Undoes PaperToSurvey in reverse order: origin, scale and axis swap first, then the turn by the
// negative angle. Nothing is rounded and Z is passed on, so a round trip from paper matches only
// to the survey digits and loses Z.
void TWexCanvas::SurveyToPaper(std::uint8_t G, const TCood& Q, TCood& P) const {
    const TSurveySeting& s = GetSurveySetting(G);
    const double k = GetGroupScale(G);
    const double u = kSurveyUnitFactors[surveyUnit_ & 1];
    const double dx = (Q.Y - s.SurveyOrigin.Y) * u * k;
    const double dy = (Q.X - s.SurveyOrigin.X) * u * k;
    const double c = std::cos(-s.Angle), n = std::sin(-s.Angle);
    P.X = dx * c - dy * n + s.PaperOrigin.X;
    P.Y = dx * n + dy * c + s.PaperOrigin.Y;
    P.Z = Q.Z;
}

}  // namespace tallis
