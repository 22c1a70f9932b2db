// Which line, font and character styles and line-end shapes the figure uses: the used flags and counts that
// the style tables keep up to date from the figure's records (every database, work and
// hidden ones included, nested records included, deleted ones left out).
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_char_style.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/fig_views.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "cad/kernel/figure/qo_tip_info.h"

namespace {

constexpr std::uint32_t kAllDatabases = kDtbLoopNotRecog | kDtbLoopWork | kDtbLoopHidden;

// The table travels through the loop as a long, so data must come from a pointer to this same
// Table type. Which styles count is left to the record's SetUseStyle for that table.
template <class Table>
int MarkRecord(std::uint32_t, CQoDtbRecord* rec, long data) {
    rec->SetUseStyle(reinterpret_cast<Table*>(data));
    return 0;
}

// A table without databases visits nothing, so after the callers' clearing its entries stay unused
// as far as records go.
template <class Table>
void VisitRecords(Table& table, DtbReadProc visit = MarkRecord<Table>, std::uint32_t flags = kLoopDescend) {
    if (CQoDtbCtrl* dtb = table.GetDtbCtrl())
        dtb->DtbLoopRead(kAllDatabases, flags, visit, reinterpret_cast<long>(&table));
}

// A text that names a style of the table takes what the style imposes and is written back.
int ApplyCharStyle(std::uint32_t, CQoDtbRecord* rec, long data) {
    auto& styles = *reinterpret_cast<CQoCharStyleCtrl*>(data);
    DPoint base{};
    ChrInfo info{};
    int styleNo = 0;
    if (rec->GetDtChar(&base, &info, &styleNo) == 0) return 0;
    const CQoCharStyle* style = styles.GetStyle(static_cast<std::uint16_t>(styleNo));
    if (style == nullptr) return 0;
    // Only the values the style imposes are overwritten in info. A 3 by 3 text under a style that
    // imposes just a height of 7 becomes 7 high and stays 3 wide.
    style->GetChrInfo(&info, 1);
    rec->ChangeCharStyle(styleNo, &info);
    if (CQoDtbCtrl* ctrl = styles.GetDtbCtrl()) ctrl->Update(*rec);
    rec->SetUseStyle(&styles);
    return 0;
}

// Null is accepted, so a setting or rule may carry a number that the table does not hold.
template <class Style>
void Mark(Style* style) {
    if (style != nullptr) style->SetUsed(1);
}

}  // namespace

// Marks add up, so all entries are cleared before the records are visited; otherwise a second call
// would double the counts. With withRules 0 only records count; else the default line attributes
// and the layers' rules do too.
void CQoLineStyleCtrl::SetUseStyle(int withRules) {
    for (int i = 0; i < GetCount(); ++i) GetAt(i)->SetUsed(0);
    VisitRecords(*this);
    if (withRules == 0) return;
    if (const CQoFigInt* settings = GetFigInt()) {
        LinAttr attr{};
        settings->GetAttr(&attr);
        Mark(GetStyle(static_cast<std::uint16_t>(attr.Style)));
    }
    if (const CQoLayerCtrl* layers = GetLayerCtrl()) {
        for (int i = 0; i < layers->GetCount(); ++i) {
            const CQoLayer* layer = layers->GetAt(i);
            // A layer may hold a line style number without imposing it; only an active rule counts
            // as a use.
            if (layer->IsRuleLineStyle())
                Mark(GetStyle(static_cast<std::uint16_t>(layer->GetRuleLineStyleNo())));
        }
    }
}

// The count is brought up to date before the views' devices are updated. Without a figure or
// views, only the count happens.
void CQoLineStyleCtrl::Modify() {
    SetUseStyle(1);
    const FigViews* views = GetFig() != nullptr ? GetFig()->GetViews() : nullptr;
    if (views == nullptr) return;
    views->EachViewGdi([this](FigGdi& gdi) { UpdateGdi(&gdi, 0); });
}

// With withCharStyles set, the font of each character style in the table counts, even when no text
// names that style.
void CQoFontStyleCtrl::SetUseStyle(int withCharStyles) {
    for (int i = 0; i < GetCount(); ++i) GetAt(i)->SetUsed(0);
    VisitRecords(*this);
    if (withCharStyles == 0) return;
    if (const CQoCharStyleCtrl* styles = GetCharStyleCtrl()) {
        for (int i = 0; i < styles->GetCount(); ++i) {
            ChrInfo info{};
            styles->GetAt(i)->GetChrInfo(&info, 0);
            Mark(GetStyle(static_cast<std::uint16_t>(info.Attr.FontNo)));
        }
    }
}

void CQoCharStyleCtrl::CountActive() {
    for (const int dimension : {0, 1}) Mark(GetAt(GetActiveIndex(dimension)));
}

void CQoCharStyleCtrl::SetUseStyle(int withActive) {
    for (int i = 0; i < GetCount(); ++i) GetAt(i)->SetUsed(0);
    VisitRecords(*this);
    if (withActive != 0) CountActive();
}

void CQoCharStyleCtrl::Modify() {
    // SetUseStyle is not called here, because ApplyCharStyle marks each text itself; visiting the
    // records again would count them twice.
    for (int i = 0; i < GetCount(); ++i) GetAt(i)->SetUsed(0);
    // Read whole: the texts are written back with their extended data.
    VisitRecords(*this, ApplyCharStyle, kLoopDescend | kLoopFullRead);
    CountActive();
}

void CQoTipInfoCtrl::SetUseStyle(int withDefaults) {
    for (int i = 0; i < static_cast<int>(GetCount()); ++i) GetAt(i)->SetUsed(0);
    VisitRecords(*this);
    if (withDefaults == 0) return;
    if (const CQoFigInt* settings = GetFigInt()) {
        LinAttr attr{};
        settings->GetAttr(&attr);
        // Both line ends are marked separately, since each has a shape number of its own.
        Mark(GetTipInfo(attr.Tips));
        Mark(GetTipInfo(attr.Tipe));
    }
}
