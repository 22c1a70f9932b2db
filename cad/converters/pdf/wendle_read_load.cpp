// The reader's entry points: which files it takes, and the load of one file into a
// figure, page by page (PDF) or as one body (PostScript, EPS, bare content).
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "cad/converters/pdf/wendle.h"
#include "cad/converters/pdf/wendle_strings.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/dtb/dtb_head_walk.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/geom/sync_ui.h"
#include "platform/files/files.h"
#include "platform/ui/message_box.h"

namespace {

// Brings the box to the foreground, as the reader's warnings are.
constexpr unsigned kMbSetForeground = 0x00010000;

// The six element kinds that a reset of the segment maps walks.
constexpr std::uint16_t kMappedKinds = 0x3F;

// While the pages are read the sheet has no extent, so that the store's write of an
// element finds its segment map at once (none) instead of measuring every segment against
// the sheet; a read ends with a reset of every map on the sheet of its pages, where the
// measure was lost work. The maps that the reset leaves, and all of them when no reset
// follows (a stopped read, pages of no extent), are then found as the writes on the sheet
// as it was would have found them.
class FlatSheetWhileReading : private DtbWalkPrelude {
public:
    FlatSheetWhileReading(CQoFigInt* settings, CQoDtbCtrl* dtbs) : m_settings(settings), m_dtbs(dtbs) {
        if (m_settings == nullptr || m_dtbs == nullptr) return;
        for (int no = m_dtbs->GetNextDtbNo(-1); no >= 0; no = m_dtbs->GetNextDtbNo(no))
            if (const CQoDtb* dtb = m_dtbs->GetPtr(no)) m_counts.push_back({dtb, dtb->GetRecordCount()});
        m_kept = m_settings->RefFigInfo()->Area;
        m_settings->RefFigInfo()->Area = DRect{};
        m_flat = true;
    }
    FlatSheetWhileReading(const FlatSheetWhileReading&) = delete;
    FlatSheetWhileReading& operator=(const FlatSheetWhileReading&) = delete;
    // A read left by an exception still gets its sheet and maps back.
    ~FlatSheetWhileReading() {
        try {
            MapWritten(false);
        } catch (...) {
        }
        Restore();
    }

    // The sheet as it was, bit for bit.
    void Restore() {
        if (!m_flat) return;
        m_settings->RefFigInfo()->Area = m_kept;
        m_flat = false;
    }

    // The maps of the records written since, on the sheet as it was: of all of them, or
    // (before a reset of every map) of those the reset leaves as written: records with a
    // status (deleted ones among them) and those of no mapped kind.
    void MapWritten(bool resetFollows) {
        if (m_settings == nullptr || m_dtbs == nullptr || m_mapped) return;
        m_mapped = true;
        Restore();
        for (int no = m_dtbs->GetNextDtbNo(-1); no >= 0; no = m_dtbs->GetNextDtbNo(no)) {
            CQoDtb* dtb = m_dtbs->GetPtr(no);
            // An overlay's cells are its base databases'.
            if (dtb == nullptr || dtb->IsWorkDtb() != 0) continue;
            const std::uint32_t count = dtb->GetRecordCount();
            // A plain store's cells are its own: taken without the virtual call per cell.
            const bool plain = typeid(*dtb) == typeid(CQoDtb);
            std::uint32_t n = CountBefore(dtb) + 1;
            // Cells that lie side by side in the storage mapped already are passed over by
            // pointer; touching the last one sizes the store as touching each would.
            const bool inPlace = plain && n <= count && dtb->OwnCPtr(count) != nullptr;
            if (inPlace) dtb->OwnPtr(count);
            CQoVirtualMemWalk behind(dtb, static_cast<long>(n) - 1);
            for (; n <= count; ++n) {
                if (inPlace && (n = NextToMap(dtb, n, count, resetFollows)) > count) break;
                behind.At(static_cast<long>(n) - 1);
                CellRecord* cell = plain ? dtb->OwnPtr(n) : dtb->GetPtr(n);
                if (cell == nullptr || LeftAlone(*cell, resetFollows)) continue;
                Map(dtb, n, plain, nullptr);
            }
        }
    }

    // MapWritten(true), the sheet's area set to `area` (as SetArea(area, 0)) and
    // qoDtbResetSegmapTally(dtbs, tally, reset), with its answer, the maps made in the
    // reset's walk where the stores allow it. For a sheet made with the figure's settings
    // and databases.
    bool MapWrittenAndReset(const DRect& area, DtbLayerTally* tally, int* reset) {
        if (m_mapped || !InPlace()) {
            MapWritten(true);
            m_settings->SetArea(&area, 0);
            return qoDtbResetSegmapTally(m_dtbs, tally, reset);
        }
        m_mapped = true;
        Restore();
        m_sheet = m_settings->RefFigInfo()->Area;
        m_settings->SetArea(&area, 0);
        m_resetSheet = m_settings->RefFigInfo()->Area;
        return qoDtbResetSegmapTally(m_dtbs, this, tally, reset);
    }

private:
    // Record n's map on the sheet as it was: with resetSheet, the sheet the figure holds
    // for the reset in between is set back after.
    void Map(CQoDtb* dtb, std::uint32_t n, bool plain, const DRect* resetSheet) {
        DtbRecord* rec = m_rec.GetDtbRecordPtr();
        if (dtb->GetRecord(n, rec) < 0) return;
        if (resetSheet != nullptr) m_settings->RefFigInfo()->Area = m_sheet;
        const std::uint16_t segmap = m_dtbs->SegmapSet(rec, dtb);
        if (resetSheet != nullptr) m_settings->RefFigInfo()->Area = *resetSheet;
        // The read may have moved the store's pages: the cell is taken anew.
        if (CellRecord* cell = plain ? dtb->OwnPtr(n) : dtb->GetPtr(n)) cell->First.Rec.Segmap = segmap;
    }

    // Whether MapWritten's walk takes every store's cells in place, as the reset's walk
    // takes them: plain stores whose cells all lie in the storage mapped already.
    bool InPlace() const {
        for (int no = m_dtbs->GetNextDtbNo(-1); no >= 0; no = m_dtbs->GetNextDtbNo(no)) {
            const CQoDtb* dtb = m_dtbs->GetPtr(no);
            if (dtb == nullptr || typeid(*dtb) != typeid(CQoDtb)) return false;
            const std::uint32_t count = dtb->GetRecordCount();
            if (dtb->IsWorkDtb() == 0 && CountBefore(dtb) < count && dtb->OwnCPtr(count) == nullptr) return false;
        }
        return true;
    }

    // The reset's visits for MapWritten(true): from the first record written on, none in
    // an overlay.
    std::uint32_t First(CQoDtb* dtb) override {
        const std::uint32_t count = dtb->GetRecordCount();
        if (dtb->IsWorkDtb() != 0) return count + 1;
        const std::uint32_t n = CountBefore(dtb) + 1;
        // Touching the last cell sizes the store as MapWritten's walk does.
        if (n <= count) dtb->OwnPtr(count);
        return n;
    }
    void Visit(CQoDtb* dtb, std::uint32_t n) override { Map(dtb, n, true, &m_resetSheet); }

    // Continuation cells, and before a reset the records it maps itself.
    static bool LeftAlone(const CellRecord& cell, bool resetFollows) {
        if ((cell.Head.Status & kCellNext) != 0) return true;
        return resetFollows && cell.Head.Status == 0 && (cell.First.Rec.Etype & kMappedKinds) != 0;
    }

    // The first cell from n on (up to count) that the walk maps, or count + 1; n itself
    // where the cells from n to count do not lie side by side.
    static std::uint32_t NextToMap(const CQoDtb* dtb, std::uint32_t n, std::uint32_t count, bool resetFollows) {
        const CellRecord* cell = dtb->OwnCPtr(n);
        const CellRecord* last = dtb->OwnCPtr(count);
        if (cell == nullptr || last == nullptr || last - cell != static_cast<std::ptrdiff_t>(count - n)) return n;
        for (; cell <= last && LeftAlone(*cell, resetFollows); ++cell) ++n;
        return n;
    }

    std::uint32_t CountBefore(const CQoDtb* dtb) const {
        for (const auto& [known, count] : m_counts)
            if (known == dtb) return count;
        return 0;
    }

    CQoFigInt* m_settings;
    CQoDtbCtrl* m_dtbs;
    std::vector<std::pair<const CQoDtb*, std::uint32_t>> m_counts;
    DRect m_kept{};
    // The sheet as it was and the one set for the reset, while both are needed.
    DRect m_sheet{};
    DRect m_resetSheet{};
    CQoDtbRecord m_rec{0};
    bool m_flat = false;
    bool m_mapped = false;
};

}  // namespace

int CQoWendle::IsLoadEnable(const char* path, int pass) const {
    if ((GetBaseAttr() & 1) != 0) return 0;
    if (path == nullptr) return 1;
    if (pass != 0) {
        std::FILE* f = std::fopen(path, "rb");
        if (f == nullptr) return 0;
        unsigned char head[64] = {};
        const std::size_t n = std::fread(head, 1, sizeof head, f);
        std::fclose(f);
        return IsReadableHeader(head, n);
    }
    std::string ext(path);
    const std::size_t dot = ext.find_last_of('.');
    if (dot == std::string::npos || ext.find_first_of("/\\", dot) != std::string::npos) return 0;
    ext = ext.substr(dot);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == (IsIllustratorClass() ? ".ai" : ".pdf") ? 1 : 0;
}

int CQoWendle::DoLoad(const char* path, CQoFig* fig, CQoSyncUI* sync, LoadMode mode) {
    if (fig == nullptr || path == nullptr) return 0;
    if (m_strPlugInFolder.IsEmpty()) FindPlugInFolder();
    if (Initialized == 0) LoadCurrentParam();
    m_pReadFig = fig;
    m_pReadSync = sync;
    bAbort = 0;
    const double base[6] = {25.4 / 72, 0, 0, 25.4 / 72, 0, 0};
    std::copy(base, base + 6, m_BaseMatrix);
    m_nProgressPos = 0;
    m_nDocKind = kDocUnknown;
    m_nProducerKind = 0;
    m_nPageCounter = 0;
    m_bRotatedPage = 0;
    m_FigArea = {};
    m_GroupLayers.clear();
    m_strDocCreator.clear();
    m_strDocDate.clear();
    // Message boxes only for an ordinary load with a window to own them.
    const bool boxes = mode == LoadNormal && sync != nullptr && sync->GetParentWindow() != nullptr;
    auto report = [&](int kind, const std::string& text, unsigned icon) {
        if (sync != nullptr) sync->OutputLog(kind, text.c_str());
        if (boxes) platform::ui::ShowMessageBox(text, path, icon | kMbSetForeground);
    };
    // The read uses its own font mode; the writer's option stays as it was.
    const int fontUsage = FontUsage;
    auto finish = [&](int result) {
        ReleasePDFFile();
        ReleaseImageFolder();
        ClearPDFFonts();
        CloseMeasureDocument();
        m_nProducerKind = 0;
        FontUsage = fontUsage;
        m_pReadFig = nullptr;
        m_pReadSync = nullptr;
        return result;
    };
    if (MapPDFFile(path)) RecognizeDocument(m_pView, m_nViewSize);
    if (m_nDocKind == kDocUnknown) {
        std::string text = wendle::LoadText(8203);
        if (!m_strDocCreator.empty()) text += "\r\n[" + m_strDocCreator + "]";
        report(0, text, platform::ui::MB_ICONWARNING);
        return finish(0);
    }
    if (sync != nullptr) {
        sync->ShowProgress(wendle::Format(8201, "PDF").c_str(), 100);
        sync->StepProgress(0);
        if (sync->IsCancel() != 0) {
            bAbort = 1;
            return finish(0);
        }
    }
    // The template: a bare name lies in the plug-in's folder, else in its settings folder.
    if (!Template.IsEmpty()) {
        std::string name = Template.str();
        if (name.find_first_of("/\\") == std::string::npos) {
            const std::string beside = m_strPlugInFolder.str() + name;
            name = platform::files::FileExists(beside) ? beside : SettingsFolder().str() + name;
        }
        if (platform::files::FileExists(name)) LoadTemplate(fig, name.c_str());
    }
    if (m_TokenBuffer.empty()) m_TokenBuffer.assign(1024, 0);
    if (m_nDocKind == kDocPDF) {
        ScanPDFObjects();
        if (sync != nullptr) sync->StepProgress(5);
    }
    if (FindEncryptRef() > 0) {
        report(0, wendle::LoadText(8204), platform::ui::MB_ICONWARNING);
        return finish(0);
    }
    ReadDocumentInfo();
    char line[2048];
    std::snprintf(line, sizeof line, "Header: [%s]   Creator: [%s]  Producer: [%s]  Author: [%s]  ModDate: [%s]",
                  m_strHeaderLine.c_str(), m_strDocCreator.c_str(), m_strDocProducer.c_str(), m_strDocAuthor.c_str(),
                  m_strDocDate.c_str());
    const std::string header = line;
    if (sync != nullptr) {
        sync->OutputLog(1, header.c_str());
        if (!m_strDocTitle.empty()) sync->OutputLog(1, ("Title: [" + m_strDocTitle + "]").c_str());
    }
    CQoFigInt* settings = fig->GetFigInt();
    if (settings != nullptr) settings->SetUsedPenAndColor(1);
    CQoLayerCtrl* layers = fig->GetLayerCtrl();
    ReadDocumentLayers(layers);
    PrepareReadAttributes();
    if (layers != nullptr && layers->GetCount() == 0) {
        CQoLayer zero;
        zero.SetName("0");
        zero.SetCondition(2);
        zero.SetPrint(1);
        layers->Add(zero, -1);
    }
    if (layers != nullptr && layers->GetCount() > 0) layers->SetActiveIndex(0);
    m_DefaultPageRect = {};
    ReadDefaultPageRect();
    OpenMeasureDocument();
    if (sync != nullptr) sync->StepProgress(10);
    FlatSheetWhileReading sheet(settings, fig->GetDtbCtrl());
    if (m_nDocKind == kDocPDF) {
        ReadPDFPages();
    } else if (m_pContentStart != nullptr) {
        m_PageRect = m_DefaultPageRect;
        SetupPageTransform(1.0, 0.0);
        ++m_nPageCounter;
        m_nProgressTarget = 100;
        InterpretContent(nullptr, m_pContentStart, m_pDocData + m_nDocSize, 0);
        TellPageLeftOut();
    }
    sheet.Restore();
    if (!bAbort && settings != nullptr) {
        settings->SetColorInfo(&m_ReadColorInfo);
        CQoDtbCtrl* dtbs = fig->GetDtbCtrl();
        const int dtb = dtbs != nullptr ? dtbs->FindName(kStandardDtbName) : -1;
        const bool empty = !(m_FigArea.Max.x > m_FigArea.Min.x && m_FigArea.Max.y > m_FigArea.Min.y);
        // A turned page or no page size: the elements' extent with a margin of 5 %.
        if ((m_bRotatedPage || empty) && dtb >= 0) {
            DRect all{};
            bool any = false;
            const long n = dtbs->GetRecordCount(dtb);
            CQoVirtualMemWalk behind(dtbs->GetPtr(dtb), 0);
            for (long no = 1; no <= n; ++no) {
                behind.At(no - 1);
                CQoDtbRecord rec;
                DRect r{};
                if (dtbs->Read(dtb, static_cast<std::uint32_t>(no), &rec) < 0 || rec.GetMaxRect(&r, 0, 0, nullptr, nullptr) <= 0) continue;
                if (!any) all = r;
                all.Min.x = std::min(all.Min.x, r.Min.x);
                all.Min.y = std::min(all.Min.y, r.Min.y);
                all.Max.x = std::max(all.Max.x, r.Max.x);
                all.Max.y = std::max(all.Max.y, r.Max.y);
                any = true;
            }
            if (any) {
                const double dx = (all.Max.x - all.Min.x) * 0.05;
                const double dy = (all.Max.y - all.Min.y) * 0.05;
                m_FigArea = {{all.Min.x - dx, all.Min.y - dy}, {all.Max.x + dx, all.Max.y + dy}};
            }
        }
        DtbLayerTally tally;
        bool counted = false;
        if (m_FigArea.Max.x > m_FigArea.Min.x && m_FigArea.Max.y > m_FigArea.Min.y) {
            // One pass over the elements resets their segment maps (SetArea's own reset
            // would be a second), and makes those of the records written that the reset
            // leaves. The same pass counts the records on each layer for the recount
            // below: the figure information set in between is no record's.
            int reset = 0;
            if (dtbs != nullptr && layers != nullptr && layers->GetDtbCtrl() == dtbs) {
                counted = sheet.MapWrittenAndReset(m_FigArea, &tally, &reset);
            } else {
                sheet.MapWritten(true);
                settings->SetArea(&m_FigArea, 0);
                if (dtbs != nullptr) dtbs->ResetSegmap();
            }
            if (!m_strDocTitle.empty()) settings->SetFigInfoString("Name", m_strDocTitle.c_str());
            settings->SetFigInfoString("Designer", m_strDocAuthor.c_str());
            settings->SetFigInfoString("Note[1]", m_strDocCreator.c_str());
            settings->SetFigInfoString("Note[2]", m_strDocProducer.c_str());
        }
        if (layers != nullptr) {
            if (counted)
                layers->Modify(tally);
            else
                layers->Modify(-1);
        }
        if (sync != nullptr) sync->StepProgress(100);
    }
    sheet.MapWritten(false);
    const int kind = m_nDocKind;
    const int aborted = bAbort;
    finish(0);
    if (aborted) {
        report(0, wendle::LoadText(8206), platform::ui::MB_ICONWARNING);
        return 0;
    }
    if (kind != kDocPDF && boxes) {
        std::snprintf(line, sizeof line, "[%s]\r\n%s\r\n\n%s", path, wendle::LoadText(8207).c_str(), header.c_str());
        platform::ui::ShowMessageBox(line, path, platform::ui::MB_OK | platform::ui::MB_ICONINFORMATION | kMbSetForeground);
    }
    return 1;
}
