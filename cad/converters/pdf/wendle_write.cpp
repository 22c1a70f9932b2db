// The PDF writer's frame: the checks before writing, the working copy of the figure, the
// document and its information, the page geometry, the pages, the layers as optional
// content and bookmarks, and saving the file.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "cad/converters/pdf/font_face_to_path.h"
#include "cad/converters/pdf/hpdf_raw.h"
#include <hpdf_info.h>
#include "cad/converters/pdf/wendle.h"
#include "cad/converters/pdf/wendle_strings.h"
#include "cad/kernel/calc/dtb_etype_set.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/edit/qo_curve_proc.h"
#include "cad/kernel/edit/qo_proc_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/search/qo_hatching.h"
#include "cad/kernel/util/time_print.h"
#include "cad/kernel/util/locale_helper.h"
#include "cad/kernel/util/system_helpers.h"
#include "platform/files/files.h"
#include "platform/mfc/list.h"

namespace {

namespace files = platform::files;
using wendle::hpdf::WriteToPage;

// This is 72 / 25.4, since a PDF point is 1/72 inch: a length of 100 mm becomes 283.46 points.
inline constexpr double kPointsPerMm = 2.834645669291339;
// The limit is counted in page units. At a user unit of 1 it is 200 inches or 5080 mm a side; a
// larger UserUnit makes each page unit stand for more paper.
inline constexpr double kMaxPageSize = 14400.0;
inline constexpr unsigned kStandardDtbDrawn = 2;
// All bits are set except 0x40, so the copy is asked for everything but the one part that bit
// selects.
inline constexpr unsigned kDuplicateAllButViews = 0xFFFFFFBF;
inline constexpr int kCancelled = -999;

// Because the handler returns, a failed libharu call comes back to its caller with null or a
// status, and the error stays recorded in the document. libharu then refuses further document
// calls until HPDF_ResetError clears it, which is why a reset follows each group of calls here.
void HPDF_STDCALL IgnoreErrors(HPDF_STATUS, HPDF_STATUS, void*) {}

// The layer filter of LayerType: 1 visible or active layers, 2 printed layers, else all.
bool PassesLayerType(int layerType, const CQoLayer& layer, const CQoLayerCtrl& ctrl) {
    // The active layer passes even when it is hidden; WriteLayerGroups makes the same exception
    // when it lists the layers that start switched off.
    if (layerType == 1) return layer.IsVisible() != 0 || ctrl.GetActive() == layer.GetNo();
    if (layerType == 2) return layer.IsPrint() != 0;
    return true;
}

// The flags tell DoSave which East Asian encoder and font sets to register. The name can be looked
// up in libharu only once its set is registered.
struct Encoding {
    std::string name;
    bool jp = false, cns = false, cnt = false, kr = false;
};

// The document's encoder by the text code page. The single-byte Windows code pages get
// their own encoder, so that their texts are not read as Shift-JIS; a page libharu has no
// encoder for is written as 932 by the caller (false).
bool DocumentEncoding(int codePage, Encoding* out) {
    switch (codePage) {
        case 932: *out = {"90ms-RKSJ-H", true, false, false, false}; return true;
        case 936: *out = {"GBK-EUC-H", false, true, false, false}; return true;
        case 949: *out = {"KSC-EUC-H", false, false, false, true}; return true;
        case 950: *out = {"ETen-B5-H", false, false, true, false}; return true;
        case 874: *out = {"ISO8859-11"}; return true;
        default: break;
    }
    // The name is built from the number, so 1252 gives "CP1252". No East Asian flag is set, as
    // these encoders need no extra set.
    if (codePage >= 1250 && codePage <= 1258) {
        *out = {"CP" + std::to_string(codePage)};
        return true;
    }
    // The output is left untouched here, so the caller has to fill it with a second call, as
    // DoSave does with 932.
    return false;
}

// DoSave sets 1500, 1600 or 1700; whatever is not 1500 or 1700 is taken as version 1.6.
HPDF_PDFVer LibharuVersion(int code) {
    return code == 1500 ? HPDF_VER_15 : code == 1700 ? HPDF_VER_17 : HPDF_VER_16;
}

}  // namespace

// Writes one date entry of the information dictionary from a broken-down local time. The time must
// come from localtime_r or the like, because the zone offset is read from its tm_gmtoff. An entry
// other than the two known dates gets an empty string.
void CQoWendle::SetInfoDate(HPDF_Dict dict, const char* entry, const struct tm& local) {
    HPDF_Date date{};
    // struct tm counts years from 1900 and months from 0, while a PDF date needs the full year and
    // months 1 to 12.
    date.year = local.tm_year + 1900;
    date.month = local.tm_mon + 1;
    date.day = local.tm_mday;
    date.hour = local.tm_hour;
    date.minutes = local.tm_min;
    date.seconds = local.tm_sec;
    // The machine's own offset from universal time, whatever zone it is in.
    const long offset = local.tm_gmtoff;
    // The sign goes into its own field, so hours and minutes are taken from the magnitude. An
    // offset of -12600 seconds gives '-', 12600 / 3600 = 3 hours and 1800 / 60 = 30 minutes.
    date.ind = offset > 0 ? '+' : offset < 0 ? '-' : 'Z';
    const long magnitude = offset < 0 ? -offset : offset;
    date.off_hour = static_cast<HPDF_INT>(magnitude / 3600);
    date.off_minutes = static_cast<HPDF_INT>(magnitude % 3600 / 60);
    if (std::strcmp(entry, "CreationDate") == 0)
        HPDF_Info_SetInfoDateAttr(dict, HPDF_INFO_CREATION_DATE, date);
    else if (std::strcmp(entry, "ModDate") == 0)
        HPDF_Info_SetInfoDateAttr(dict, HPDF_INFO_MOD_DATE, date);
    else
        HPDF_Dict_Add(dict, entry, HPDF_String_New(m_hPdf->mmgr, "", nullptr));
    HPDF_ResetError(m_hPdf);
}

// Returns the document's information dictionary and makes it on first use. It is entered in the
// cross-reference table so that it is an indirect object, and the pointer is cleared if that
// fails, so callers must be ready for null.
HPDF_Dict CQoWendle::GetInfoDict() {
    if (m_hPdf == nullptr) return nullptr;
    if (m_hPdf->info == nullptr) {
        m_hPdf->info = HPDF_Dict_New(m_hPdf->mmgr);
        if (m_hPdf->info == nullptr || HPDF_Xref_Add(m_hPdf->xref, m_hPdf->info) != HPDF_OK) {
            m_hPdf->info = nullptr;
            HPDF_ResetError(m_hPdf);
        }
    }
    return m_hPdf->info;
}

// Empties the font caches at the end of a save; DoSave also clears them at its start, so no entry
// passes from one figure to the next.
void CQoWendle::ReleaseWorkData() {
    m_FontNameCache.clear();
    m_FontFileCache.clear();
}

// Runs a whole export and returns 1 only once the file is in place, else 0. The order is fixed:
// duplicate and prepare the figure, collect layers, create the document, write layer groups, draw
// the pages, save. The option text, when given, replaces the path in log messages only; the file
// still goes to path. A null sync means no progress, log or cancel check here.
int CQoWendle::DoSave(const char* path, CQoFig* fig, CQoSyncUI* sync, const char* option) {
    bAbort = 0;
    if (m_strPlugInFolder.IsEmpty()) FindPlugInFolder();
    if (Initialized == 0) LoadCurrentParam();
    if (path == nullptr || *path == '\0' || fig == nullptr) return 0;
    const std::string shown = option != nullptr && *option != '\0' ? option : path;

    if (sync != nullptr) {
        const std::string title = wendle::Format(7001, wendle::LoadText(8004).c_str());
        sync->ShowProgress(title.c_str(), 100);
        sync->StepProgress(0);
        if (sync->IsCancel() != 0) {
            bAbort = 1;
            sync->HideProgress();
            return 0;
        }
    }

    // A value of -1 means there is no code page to put back; finish restores only values of 0 or
    // more.
    m_nSavedCodePage = -1;
    m_nTextCodePage = 0;
    m_nDrawDtbNo = 0;
    m_nNestDepth = 0;
    m_dUserUnit = 1.0;
    // Setting 0 gives 1.5, 2 gives 1.7 and any other value 1.6. The number also decides whether
    // UserUnit may be used, which PDF has had since 1.6.
    m_nPdfVersion = OutPDFVersion == 0 ? 1500 : OutPDFVersion == 2 ? 1700 : 1600;
    m_ColorInfo = ColorInfo{};
    m_SavedColorInfo = ColorInfo{};
    // The value lies just above the 24-bit colour range, so no real colour compares equal to it
    // and the first colour of a page counts as a change.
    m_crStroke = m_crFill = 0x1000000;
    m_dLineWidth = 0.0;
    m_bNurbs = 1;
    EntityCount = 0;
    EmbedFailed = 0;
    m_bLayerGroups = 0;
    m_LayerGroups.clear();
    m_FontNameCache.clear();
    m_FontFileCache.clear();
    m_OutlineUses.clear();
    m_pSync = sync;
    m_pSourceFig = fig;

    FigInfo info{};
    fig->GetFigInt()->GetFigInfo(&info);
    m_OutputArea = info.Area;
    // A scale of 0 is read as 1, since it would shrink the page to nothing; WriteArea does the
    // same.
    const double s = info.FigScale != 0.0 ? info.FigScale : 1.0;
    // From version 1.6 on, a sheet too big for the page limit keeps its scale and gets a larger
    // UserUnit. A side of 10000 mm is 28346 points: (28346 + 14399) / 14400 is 2.97, rounded down
    // to 2, so the page measures 14173 units. Version 1.5 stays at 1 and leaves the reduction to
    // WriteArea.
    if (m_nPdfVersion >= 1600) {
        const double w = (info.Area.Max.x - info.Area.Min.x) * s * kPointsPerMm;
        const double h = (info.Area.Max.y - info.Area.Min.y) * s * kPointsPerMm;
        if (w >= kMaxPageSize || h >= kMaxPageSize) {
            const double longer = h >= w ? h : w;
            m_dUserUnit = std::floor((longer + 14399.0) / kMaxPageSize);
        }
    }
    m_nDensity = 72;

    // The entity processes whose nodes are drawn as they are; every other node is resolved.
    CStringList keep;
    CQoFigManager& manager = qoGetFigManager();
    // Only names with a registered process enter the list, so the later search for CQoHatchingProc
    // also tells whether hatchings are supported at all.
    for (const char* name : {"CQoCurveProc", "CQoHatchingProc", "CQoPictureProc"})
        if (manager.GetEntityProc(name) != nullptr) keep.AddTail(name);

    // Everything from here on changes the copy: layer names, hatchings, line ends, area and
    // palette. The source figure keeps its state. The unique_ptr owns the copy to the end of this
    // method, and m_pWorkFig only borrows it.
    std::unique_ptr<CQoFig> work(fig->Duplicate(kDuplicateAllButViews));
    if (!work) {
        // The code page has not been switched and no document exists yet, so undoing the progress
        // display and the two pointers is enough here. Later exits go through finish.
        if (sync != nullptr) sync->HideProgress();
        m_pSync = nullptr;
        m_pSourceFig = nullptr;
        return 0;
    }
    m_pWorkFig = work.get();
    // Texts are read in the code page of the figure's own locale. The value that comes back is
    // kept for finish, which sets it again.
    m_nSavedCodePage = CQoLocaleHelper::SetCurrentCP(CQoLocaleHelper::GetCP(work->GetFigInt()->GetLCID()));

    CQoDtbCtrl* ctrl = work->GetDtbCtrl();
    m_nStdDtbNo = ctrl->FindName(kStandardDtbName);
    // The bit is added with OR so that the other condition bits survive.
    if (m_nStdDtbNo >= 0) ctrl->SetCondition(m_nStdDtbNo, ctrl->GetCondition(m_nStdDtbNo) | kStandardDtbDrawn);
    // Without a standard dtb the export still goes on and draws number 0, but the preparation and
    // moving steps, which need the standard one, are skipped.
    m_nDrawDtbNo = m_nStdDtbNo >= 0 ? m_nStdDtbNo : 0;

    bool prepared = true;
    if (keep.Find("CQoHatchingProc") != nullptr) {
        if (CQoConverter::TranslateHatching(ctrl, -1, 1) == 0) prepared = false;
    }
    // A failed resolve ends the save only when there is a standard dtb. The short circuit also
    // keeps Resolve from running on hatchings whose translation has failed.
    if (prepared && CQoConverter::Resolve(m_pWorkFig, &keep) == 0 && m_nStdDtbNo >= 0) prepared = false;
    if (prepared && m_nStdDtbNo >= 0) {
        PrepareHatchings();
        // Hatchings are dealt with before the line ends, so this pass runs over the records as
        // they stand after that. The converter travels through the callback's long argument, which
        // therefore has to be wide enough for a pointer.
        ctrl->LoopRead(m_nStdDtbNo, kLoopFullRead, &CQoWendle::ExpandLineEnds, reinterpret_cast<long>(this), 1);
        ctrl->UpdateUnionToGroup(m_nStdDtbNo);
    }

    // The common exit from here on. Page, outline and layer group handles belong to the libharu
    // document and die with HPDF_Free, so they are dropped along with it. The output areas are
    // emptied too: they serve one save and must be set again for the next.
    auto finish = [&](int result) {
        if (sync != nullptr) {
            if (bAbort != 0) sync->OutputLog(1, wendle::Format(7003, shown.c_str()).c_str());
            sync->HideProgress();
        }
        m_hPage = nullptr;
        m_hRootOutline = nullptr;
        m_WrittenImages.clear();
        m_OutlineUses.clear();
        if (m_hPdf != nullptr) HPDF_Free(m_hPdf);
        m_hPdf = nullptr;
        m_pSync = nullptr;
        m_pWorkFig = nullptr;
        m_pSourceFig = nullptr;
        m_nStdDtbNo = -1;
        m_OutputLayers.clear();
        m_LayerGroups.clear();
        m_LayerGroupDicts.clear();
        m_bLayerGroups = 0;
        ReleaseWorkData();
        if (m_nSavedCodePage >= 0) CQoLocaleHelper::SetCurrentCP(m_nSavedCodePage);
        m_nSavedCodePage = -1;
        m_OutputAreas.clear();
        return result;
    };
    if (!prepared) return finish(0);

    if (m_pFaceToPath) m_pFaceToPath->Invalidate();

    // The layers written, renamed after their scales where these are not 1.
    m_OutputLayers.clear();
    CQoLayerCtrl* layers = work->GetLayerCtrl();
    if (layers != nullptr) {
        // Layers without content and those the filter rejects are left out. The list keeps the
        // order of the layer control, which becomes the order of the groups in the viewer's layer
        // list.
        for (int i = 0; i < layers->GetCount(); ++i) {
            CQoLayer* layer = layers->GetAt(i);
            if (layer == nullptr || layer->GetUsedCount() == 0 || !PassesLayerType(LayerType, *layer, *layers))
                continue;
            int hn = 1, hd = 1, vn = 1, vd = 1;
            layer->GetScale(&hn, &hd, &vn, &vd);
            // Numerator and denominator are compared, so 2/2 counts as unscaled. A layer "Wall" at
            // 1/50 both ways becomes "Wall [1/50]", and at 1/50 by 1/100 "Wall [1/50,1/100]". This
            // has to happen before WriteLayerGroups and BeginLayerPage read the names.
            if ((hn != hd || vn != vd) && *layer->GetName() != '\0') {
                char name[512];
                if (hn == vn && hd == vd)
                    std::snprintf(name, sizeof name, "%s [%d/%d]", layer->GetName(), hn, hd);
                else
                    std::snprintf(name, sizeof name, "%s [%d/%d,%d/%d]", layer->GetName(), hn, hd, vn, vd);
                layer->SetName(name);
            }
            m_OutputLayers.push_back(layer->GetNo());
        }
        layers->Modify(-1);
    }

    m_nTextCodePage = CQoLocaleHelper::GetCurrentCP();
    if (m_nTextCodePage == 0) m_nTextCodePage = CQoLocaleHelper::GetDefaultCP();
    Encoding encoding;
    // The text code page is changed together with the encoder, so both stay in step; the fallback
    // title below depends on it as well.
    if (!DocumentEncoding(m_nTextCodePage, &encoding)) {
        DocumentEncoding(932, &encoding);
        m_nTextCodePage = 932;
    }
    bool jp = encoding.jp, cns = encoding.cns, cnt = encoding.cnt, kr = encoding.kr;
    // A font style may use another East Asian code page than the document. A figure in 1252 with
    // one style in 932 still gets the Japanese encoders and fonts registered.
    if (CQoFontStyleCtrl* styles = work->GetFontStyleCtrl()) {
        for (int i = 0; i < styles->GetCount(); ++i) {
            const CQoFontStyle* style = styles->GetAt(i);
            if (style == nullptr) continue;
            switch (style->GetCodePage()) {
                case 932: jp = true; break;
                case 936: cns = true; break;
                case 950: cnt = true; break;
                case 949: kr = true; break;
                default: break;
            }
        }
    }

    m_hPdf = HPDF_New(IgnoreErrors, nullptr);
    if (m_hPdf == nullptr) return finish(0);
    m_hPdf->pdf_version = LibharuVersion(m_nPdfVersion);
    // The sets must be registered before HPDF_SetCurrentEncoder, which finds an encoder by its
    // name.
    if (jp) HPDF_UseJPEncodings(m_hPdf), HPDF_UseJPFonts(m_hPdf);
    if (cns) HPDF_UseCNSEncodings(m_hPdf), HPDF_UseCNSFonts(m_hPdf);
    if (cnt) HPDF_UseCNTEncodings(m_hPdf), HPDF_UseCNTFonts(m_hPdf);
    if (kr) HPDF_UseKREncodings(m_hPdf), HPDF_UseKRFonts(m_hPdf);
    HPDF_UseUTFEncodings(m_hPdf);
    HPDF_SetCurrentEncoder(m_hPdf, encoding.name.c_str());
    m_hPdf->def_encoder = m_hPdf->cur_encoder;
    HPDF_ResetError(m_hPdf);

    // This comes after the encoder is set, because the group names are encoded with it, and before
    // any page is set up, because BeginLayerPage links the finished groups into the page.
    WriteLayerGroups();
    const char* figureName = info.FigrName[0] != '\0' ? info.FigrName : (m_nTextCodePage == 932 ? "図面" : "Figure");
    // The length is bounded by the field size, since a name that fills the whole array may have no
    // terminator.
    std::string title(figureName, strnlen(figureName, sizeof info.FigrName));
    // With no parent the entry hangs at the top of the bookmark tree; BeginLayerPage puts the
    // layer bookmarks below it.
    m_hRootOutline = HPDF_CreateOutline(m_hPdf, nullptr, title.c_str(), m_hPdf->cur_encoder);
    if (m_hRootOutline != nullptr) HPDF_Outline_SetOpened(m_hRootOutline, HPDF_TRUE);
    // The mask keeps the four low bits, which cover libharu's compression flags.
    HPDF_SetCompressionMode(m_hPdf, static_cast<HPDF_UINT>(Compress & 15));
    HPDF_ResetError(m_hPdf);

    // The first page is made here, as the open action needs a page to point to. WriteArea draws on
    // it while the page count is 0 and adds pages of its own only after that.
    m_hPage = HPDF_AddPage(m_hPdf);
    if (m_hPage != nullptr) {
        HPDF_Destination dest = HPDF_Page_CreateDestination(m_hPage);
        if (dest != nullptr) {
            HPDF_Destination_SetFitH(dest, 0);
            HPDF_SetOpenAction(m_hPdf, dest);
        }
    }
    HPDF_ResetError(m_hPdf);

    auto field = [](const char* text, std::size_t size) { return std::string(text, strnlen(text, size)); };
    const std::string name = field(info.FigrName, sizeof info.FigrName);
    const std::string designer = field(info.Designer, sizeof info.Designer);
    const std::string number = field(info.FigrNumber, sizeof info.FigrNumber);
    const std::string note = field(info.Note[0], sizeof info.Note[0]);
    // An empty field leaves its entry out of the information dictionary.
    if (!name.empty()) HPDF_SetInfoAttr(m_hPdf, HPDF_INFO_TITLE, name.c_str());
    if (!designer.empty()) HPDF_SetInfoAttr(m_hPdf, HPDF_INFO_AUTHOR, designer.c_str());
    if (!number.empty()) HPDF_SetInfoAttr(m_hPdf, HPDF_INFO_SUBJECT, number.c_str());
    if (!note.empty()) HPDF_SetInfoAttr(m_hPdf, HPDF_INFO_KEYWORDS, note.c_str());
    tagProductInfo product{};
    if (qoGetProductInfo(&product) != 0) {
        // The product record is read as raw bytes at fixed offsets, and the numbers are copied out
        // with memcpy so that their alignment does not matter.
        const auto* record = reinterpret_cast<const unsigned char*>(&product);
        const std::string productName =
            field(reinterpret_cast<const char*>(record + kProductNameOffset), kProductNameBytes);
        const std::string subName =
            field(reinterpret_cast<const char*>(record + kProductSubNameOffset), kProductSubNameBytes);
        std::uint32_t version = 0;
        std::uint32_t build = 0;
        std::memcpy(&version, record + kProductVersionOffset, sizeof version);
        std::memcpy(&build, record + kProductBuildOffset, sizeof build);
        char creator[sizeof(tagProductInfo) + 32];
        // The high half of version comes before the point, and its low half and the high half of
        // build follow it with nothing between them. A version of 0x00070002 with a build of
        // 0x00050000 reads "Ver 7.25".
        std::snprintf(creator, sizeof creator, "%s %s Ver %d.%d%d", productName.c_str(), subName.c_str(),
                      static_cast<int>(version >> 16), static_cast<int>(version & 0xFFFF),
                      static_cast<int>(build >> 16));
        HPDF_SetInfoAttr(m_hPdf, HPDF_INFO_CREATOR, creator);
    }
    // One clock reading serves both dates, so a new file has equal creation and modification
    // times.
    const std::time_t now = std::time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    if (HPDF_Dict dict = GetInfoDict()) {
        SetInfoDate(dict, "CreationDate", local);
        SetInfoDate(dict, "ModDate", local);
    }
    HPDF_ResetError(m_hPdf);

    m_nPageCount = 0;
    m_bAreaMode = 0;
    m_bLastAreaOk = 0;
    if (m_hPage != nullptr) {
        // With output areas set, each is drawn in turn as the figure's own area. The figure
        // information is saved and put back around every call, because WriteArea may reduce the
        // scale, and the next area must start from the original one.
        if (!m_OutputAreas.empty()) {
            m_bAreaMode = 1;
            for (const DRect& area : m_OutputAreas) {
                FigInfo before{};
                work->GetFigInt()->GetFigInfo(&before);
                work->GetFigInt()->SetArea(&area, 1);
                m_bLastAreaOk = WriteArea(sync);
                work->GetFigInt()->SetFigInfo(&before);
                if (bAbort != 0) break;
            }
        } else {
            m_bLastAreaOk = WriteArea(sync);
        }
    }
    if (m_bLastAreaOk != 0 && EmbedFigFile != 0 && bAbort == 0) EmbedFigureFiles();

    int result = 0;
    if (m_hPage != nullptr && m_bLastAreaOk != 0 && bAbort == 0) {
        // The whole file in memory first, then to a temporary name beside the target and
        // renamed into place: a failed write leaves no file behind.
        std::string bytes;
        if (HPDF_SaveToStream(m_hPdf) == HPDF_OK) {
            const HPDF_UINT32 size = HPDF_GetStreamSize(m_hPdf);
            bytes.resize(size);
            HPDF_UINT32 read = size;
            if (size > 0 && HPDF_ReadFromStream(m_hPdf, reinterpret_cast<HPDF_BYTE*>(bytes.data()), &read) != HPDF_OK &&
                read != size)
                bytes.clear();
            bytes.resize(read);
        }
        HPDF_ResetError(m_hPdf);
        // Empty output counts as a failure and is logged with the same message as a failed write.
        if (!bytes.empty() && files::WriteFileAtomic(path, bytes) == files::FileError::Ok) {
            result = 1;
            if (sync != nullptr) {
                const double kb = static_cast<double>(bytes.size()) / 1024.0;
                sync->OutputLog(0, wendle::Format(7002, shown.c_str(), kb).c_str());
            }
        } else if (sync != nullptr) {
            sync->OutputLog(1, wendle::Format(7006, shown.c_str()).c_str());
        }
    }
    return finish(result);
}

// Writes the current area of the working figure: as one page, or as one page per layer with
// PageByLayer. It fixes the page size and scale, moves far-off geometry near the origin, sets the
// palette, draws, and then takes the move and the palette back. It returns 0 when the record loop
// ended with a negative result.
int CQoWendle::WriteArea(CQoSyncUI* sync) {
    CQoFigInt* fi = m_pWorkFig->GetFigInt();
    FigInfo info{};
    fi->GetFigInfo(&info);
    m_dFigScale = info.FigScale != 0.0 ? info.FigScale : 1.0;
    bool writeBack = false;

    // k turns millimetres on paper into page units. A width of 42000 at a scale of 1/100 is 420
    // mm, or 1190.55 units when the user unit is 1.
    const double k = kPointsPerMm / m_dUserUnit;
    double W = (info.Area.Max.x - info.Area.Min.x) * m_dFigScale * k;
    double H = (info.Area.Max.y - info.Area.Min.y) * m_dFigScale * k;
    if (W >= kMaxPageSize || H >= kMaxPageSize) {
        const std::string tooLarge = wendle::Format(7004, W, H);
        qoDebugPrint("%s", tooLarge.c_str());
        if (sync != nullptr) sync->OutputLog(0, tooLarge.c_str());
        // Halving keeps the proportions and leaves a scale that can still be written as a
        // fraction. A width of 40000 units at a denominator of 100 takes two rounds, to 10000
        // units at 400.
        while (W >= kMaxPageSize || H >= kMaxPageSize) {
            info.ScaleDenominator *= 2;
            info.FigScale /= 2.0;
            W /= 2.0;
            H /= 2.0;
        }
        const std::string changed = wendle::Format(7005, info.ScaleNumerator, info.ScaleDenominator, W, H);
        qoDebugPrint("%s", changed.c_str());
        if (sync != nullptr) sync->OutputLog(0, changed.c_str());
        m_dFigScale = info.FigScale != 0.0 ? info.FigScale : 1.0;
        writeBack = true;
    }
    // Dividing by k gives the paper size in millimetres back, now after any halving.
    const std::string sizeText = wendle::Format(7008, W / k, H / k, W, H, m_dUserUnit);
    qoDebugPrint("%s", sizeText.c_str());
    if (sync != nullptr) sync->OutputLog(0, sizeText.c_str());

    CQoDtbCtrl* ctrl = m_pWorkFig->GetDtbCtrl();
    // An area without records is a success and leaves the current page untouched. A reduced scale
    // is stored in the figure first.
    if (ctrl->GetRecordCount(m_nDrawDtbNo) < 1) {
        if (writeBack) fi->SetFigInfo(&info);
        return 1;
    }

    double dx = -info.Area.Min.x, dy = -info.Area.Min.y;
    const double aw = info.Area.Max.x - info.Area.Min.x, ah = info.Area.Max.y - info.Area.Min.y;
    bool shifted = false;
    // Moves the standard dtb by a parallel shift from the origin to the given point. Callers must
    // first check that this dtb exists.
    auto move = [&](double x, double y) {
        CQoProcCtrl proc;
        proc.SetData(m_pWorkFig, ctrl->GetPtr(m_nStdDtbNo), nullptr, 0, 0);
        proc.SetPrll(DPoint{0, 0}, DPoint{x, y});
        proc.Move(m_pWorkFig, ctrl->GetPtr(m_nStdDtbNo));
    };
    // Small offsets stay as they are; past 2 percent of the area on either axis, both axes are
    // moved. With a width of 1000, a left edge at 15 stays, but one at 500.4 gives a shift of
    // -500. The shift is rounded to whole units, and the remaining 0.4 stays in the area, which
    // m_OutputArea takes over.
    if (std::fabs(dx) > 0.02 * aw || std::fabs(dy) > 0.02 * ah) {
        dx = std::round(dx);
        dy = std::round(dy);
        if (m_nStdDtbNo >= 0) move(dx, dy);
        info.Area.Min.x += dx, info.Area.Max.x += dx;
        info.Area.Min.y += dy, info.Area.Max.y += dy;
        shifted = true;
        writeBack = true;
    }
    if (writeBack) fi->SetFigInfo(&info);

    // The factor from figure units to page units, with any reduced scale already in it, so it can
    // only be set after the loop above.
    m_dPointsPerUnit = 72.0 / 25.4 * m_dFigScale / m_dUserUnit;
    m_OutputArea = info.Area;
    BuildLinePitchTable();

    fi->GetColorInfo(&m_ColorInfo);
    // The copy must be taken before the palette is changed, as it is what gets restored after
    // drawing.
    m_SavedColorInfo = m_ColorInfo;
    if (MonoCrome != 0) {
        // All entries turn black except the one named by the first system pen, which becomes
        // white. The index is checked because it may lie outside the 256 entries.
        for (int i = 0; i < 256; ++i) m_ColorInfo.Palette[i] = 0;
        const int white = m_ColorInfo.SysPen[0].SysPenIndex;
        if (white >= 0 && white < 256) m_ColorInfo.Palette[white] = 0xFFFFFF;
        fi->SetColorInfo(&m_ColorInfo);
    }

    // Prepares m_hPage for drawing. Each PDF page starts with a fresh graphics state, so the
    // remembered pen position, colours and line width are reset to values that match nothing;
    // otherwise settings from the page before would be taken as still in force.
    const auto setUpPage = [&] {
        if (m_nPdfVersion >= 1600 && m_hPage != nullptr) {
            // The user unit was rounded down to a whole number in DoSave, so the integer entry
            // loses nothing.
            HPDF_Dict_AddNumber(m_hPage, "UserUnit", static_cast<HPDF_INT32>(m_dUserUnit));
        }
        HPDF_Page_SetHeight(m_hPage, static_cast<HPDF_REAL>(static_cast<float>(H)));
        HPDF_Page_SetWidth(m_hPage, static_cast<HPDF_REAL>(static_cast<float>(W)));
        m_nNestDepth = 0;
        m_nFillCollect = -1;
        m_fPenX = m_fPenY = -99999.0f;
        m_crStroke = m_crFill = 0x1000000;
        m_dLineWidth = 0.0;
        BeginLayerPage();
        HPDF_ResetError(m_hPdf);
    };
    int lastResult = 0;
    // The context lives on the stack and its address is handed to VisitRecord as a long. It is
    // valid only during this loop over the records.
    const auto drawPage = [&] {
        WendlePageContext context;
        context.fig = m_pWorkFig;
        context.dtbNo = m_nDrawDtbNo;
        context.converter = this;
        context.sync = sync;
        context.recordCount = static_cast<int>(ctrl->GetRecordCount(m_nDrawDtbNo));
        lastResult = ctrl->LoopRead(m_nDrawDtbNo, 0x500, &CQoWendle::VisitRecord, reinterpret_cast<long>(&context), 1);
    };

    m_nPageLayer = -1;
    CQoLayerCtrl* layers = m_pWorkFig->GetLayerCtrl();
    if (PageByLayer != 0 && layers != nullptr) {
        for (int i = 0; i < layers->GetCount(); ++i) {
            CQoLayer* layer = layers->GetAt(i);
            // The same three conditions as in DoSave, so the layers that get pages are the ones in
            // m_OutputLayers.
            if (layer == nullptr || !PassesLayerType(LayerType, *layer, *layers) || layer->GetUsedCount() == 0)
                continue;
            // The number must be set before setUpPage, where BeginLayerPage uses it to find the
            // layer for the bookmark.
            m_nPageLayer = layer->GetNo();
            if (m_nPageCount > 0) {
                m_hPage = HPDF_AddPage(m_hPdf);
                if (m_hPage == nullptr) break;
            }
            setUpPage();
            drawPage();
            ++m_nPageCount;
            if (bAbort != 0) break;
        }
        m_nPageLayer = -1;
    } else {
        // The page made by DoSave is used first; a new one is added only when an earlier area has
        // already been drawn.
        if (m_nPageCount > 0) m_hPage = HPDF_AddPage(m_hPdf);
        if (m_hPage != nullptr) {
            setUpPage();
            drawPage();
            ++m_nPageCount;
        }
    }

    if (MonoCrome != 0) fi->SetColorInfo(&m_SavedColorInfo);
    // The geometry goes back by exactly the amounts it was moved. Without this a further output
    // area, given in the original coordinates, would no longer meet its content.
    if (shifted) {
        if (m_nStdDtbNo >= 0) move(-dx, -dy);
        info.Area.Min.x -= dx, info.Area.Max.x -= dx;
        info.Area.Min.y -= dy, info.Area.Max.y -= dy;
        fi->SetFigInfo(&info);
    }
    return lastResult >= 0 && lastResult != kCancelled ? 1 : 0;
}

// Builds the optional-content dictionary of the catalog with one group per output layer. With
// PageByLayer it does nothing, and m_bLayerGroups stays 0, which also turns off the layer marks in
// the page content.
void CQoWendle::WriteLayerGroups() {
    CQoLayerCtrl* layers = m_pWorkFig->GetLayerCtrl();
    if (PageByLayer != 0 || layers == nullptr || m_hPdf == nullptr) return;
    HPDF_MMgr mmgr = m_hPdf->mmgr;
    HPDF_Dict properties = HPDF_Dict_New(mmgr);
    HPDF_Array ocgs = HPDF_Array_New(mmgr);
    HPDF_Dict config = HPDF_Dict_New(mmgr);
    HPDF_Array order = HPDF_Array_New(mmgr);
    HPDF_Array off = HPDF_Array_New(mmgr);
    HPDF_Array as = HPDF_Array_New(mmgr);
    HPDF_Dict usageApp = HPDF_Dict_New(mmgr);
    HPDF_Array printCategory = HPDF_Array_New(mmgr);
    HPDF_Array printOff = HPDF_Array_New(mmgr);
    // Nothing is attached to the catalog until all the containers exist, so a failed allocation
    // leaves a document without layers instead of one with half a structure.
    if (properties == nullptr || ocgs == nullptr || config == nullptr || order == nullptr || off == nullptr ||
        as == nullptr || usageApp == nullptr || printCategory == nullptr || printOff == nullptr) {
        HPDF_ResetError(m_hPdf);
        return;
    }
    HPDF_Dict_Add(properties, "OCGs", ocgs);
    HPDF_Dict_Add(properties, "D", config);
    HPDF_Dict_Add(config, "Order", order);
    // Groups are on by default, so the OFF array has to name only the exceptions.
    HPDF_Dict_AddName(config, "BaseState", "ON");
    HPDF_Dict_Add(config, "OFF", off);
    HPDF_Dict_Add(config, "AS", as);
    // This usage entry makes a viewer apply the groups' print states when printing, for the groups
    // listed in printOff.
    HPDF_Array_Add(as, usageApp);
    HPDF_Dict_AddName(usageApp, "Event", "Print");
    HPDF_Array_AddName(printCategory, "Print");
    HPDF_Dict_Add(usageApp, "Category", printCategory);
    HPDF_Dict_Add(usageApp, "OCGs", printOff);
    HPDF_Dict_Add(m_hPdf->catalog, "OCProperties", properties);

    m_LayerGroups.clear();
    m_LayerGroupDicts.clear();
    for (unsigned number : m_OutputLayers) {
        CQoLayer* layer = layers->GetLayer(static_cast<int>(number));
        if (layer == nullptr) continue;
        HPDF_Dict group = HPDF_Dict_New(mmgr);
        // A group is referred to by several arrays and by the pages, so it has to be an indirect
        // object: libharu then writes references to it in place of copies.
        if (group == nullptr || HPDF_Xref_Add(m_hPdf->xref, group) != HPDF_OK) {
            HPDF_ResetError(m_hPdf);
            continue;
        }
        HPDF_Dict_AddName(group, "Type", "OCG");
        HPDF_Dict_Add(group, "Name", HPDF_String_New(mmgr, layer->GetName(), m_hPdf->cur_encoder));
        HPDF_Array_Add(ocgs, group);
        HPDF_Array_Add(order, group);
        // When printed layers were chosen, visibility has no say and every group starts switched
        // on.
        if (LayerType != 2 && layer->IsVisible() == 0 && layers->GetActive() != layer->GetNo())
            HPDF_Array_Add(off, group);
        // A visible layer that is not for printing shows on screen but is left out on paper: it
        // stays out of the OFF array and gets a PrintState of OFF.
        if (layer->IsPrint() == 0) {
            HPDF_Array_Add(printOff, group);
            HPDF_Dict usage = HPDF_Dict_New(mmgr);
            HPDF_Dict print = HPDF_Dict_New(mmgr);
            if (usage != nullptr && print != nullptr) {
                HPDF_Dict_AddName(print, "PrintState", "OFF");
                HPDF_Dict_Add(usage, "Print", print);
                HPDF_Dict_Add(group, "Usage", usage);
            }
        }
        // libharu keeps type flags in the top bits of obj_id; the mask leaves the plain object
        // number.
        m_LayerGroups.push_back(group->header.obj_id & 0x00FFFFFF);
        m_LayerGroupDicts.push_back(group);
        m_bLayerGroups = 1;
        HPDF_ResetError(m_hPdf);
    }
    // libharu has no page mode for the optional-content panel: the catalog gets it.
    if (m_bLayerGroups != 0) HPDF_Dict_AddName(m_hPdf->catalog, "PageMode", "UseOC");
    HPDF_ResetError(m_hPdf);
}

// Links a new page to the layers. With a page per layer it adds a bookmark for the current layer;
// otherwise it lists the layer groups in the page's resources. WriteLayerGroups makes no groups in
// the first case, so at most one part takes effect.
void CQoWendle::BeginLayerPage() {
    CQoLayerCtrl* layers = m_pWorkFig->GetLayerCtrl();
    if (PageByLayer != 0 && m_hRootOutline != nullptr && m_nPageLayer >= 0 && layers != nullptr) {
        if (CQoLayer* layer = layers->GetLayer(m_nPageLayer)) {
            HPDF_Outline mark = HPDF_CreateOutline(m_hPdf, m_hRootOutline, layer->GetName(), m_hPdf->cur_encoder);
            if (mark != nullptr) HPDF_Outline_SetDestination(mark, HPDF_Page_CreateDestination(m_hPage));
        }
        HPDF_ResetError(m_hPdf);
    }
    if (m_bLayerGroups == 0 || m_OutputLayers.empty() || layers == nullptr || m_hPage == nullptr) return;
    // Marked content names its group by a key in the Properties of the page's resources, so every
    // page needs this list, even though the groups themselves are shared.
    HPDF_Dict resources = static_cast<HPDF_Dict>(HPDF_Dict_GetItem(m_hPage, "Resources", HPDF_OCLASS_DICT));
    if (resources == nullptr) return;
    HPDF_Dict properties = HPDF_Dict_New(m_hPdf->mmgr);
    if (properties == nullptr) return;
    HPDF_Dict_Add(resources, "Properties", properties);
    std::size_t groupIndex = 0;
    for (unsigned number : m_OutputLayers) {
        if (layers->GetLayer(static_cast<int>(number)) == nullptr) continue;
        if (groupIndex >= m_LayerGroupDicts.size()) break;
        char key[32];
        // The key must be spelled as in BeginLayerContent: layer 3 is "L3" here and "/L3" in the
        // content.
        std::snprintf(key, sizeof key, "L%u", number);
        HPDF_Dict_Add(properties, key, m_LayerGroupDicts[groupIndex++]);
    }
    HPDF_ResetError(m_hPdf);
}

// Opens marked content for a layer. Each call needs a matching EndLayerContent on the same page,
// as BDC and EMC must balance within a content stream.
void CQoWendle::BeginLayerContent(int layerNo) {
    if (m_bLayerGroups == 0) return;
    char text[48];
    std::snprintf(text, sizeof text, "/OC /L%d BDC\n", layerNo);
    WriteToPage(m_hPage, text);
}

// Closes the marked content under the same flag that opened it. The entity is counted in any case,
// with or without layer groups.
void CQoWendle::EndLayerContent() {
    if (m_bLayerGroups != 0) WriteToPage(m_hPage, "EMC\n");
    ++EntityCount;
}

// Callback of DoSave's pass over the standard dtb. It turns the end shapes of a curve into
// elements of their own and then clears them on the curve, so that they are not drawn twice.
// Records that are no curves or have no end shapes pass unchanged.
int CQoWendle::ExpandLineEnds(std::uint32_t, CQoDtbRecord* record, long converter) {
    auto* self = reinterpret_cast<CQoWendle*>(converter);
    const int kind = record->GetEtype();
    if (!IsCurveEtype(kind)) return 0;
    LinAttr attr{};
    if (record->GetLineAttr(&attr) == 0) return 0;
    // With OutAuxLine off, lines whose style has base number 6 keep their ends as they are.
    if (self->OutAuxLine == 0) {
        CQoLineStyleCtrl* styles = self->m_pWorkFig->GetLineStyleCtrl();
        const CQoLineStyle* style = styles != nullptr ? styles->GetStyle(static_cast<std::uint16_t>(attr.Style)) : nullptr;
        if (style != nullptr && style->GetBaseNo() == 6) return 0;
    }
    int start = 0, end = 0;
    record->GetTip(&start, &end);
    if (start == 0 && end == 0) return 0;
    // Only a curved polyline still needs what it carries beside its geometry.
    if (kind != kEtypePolyLine || CQoCurveRec(record->GetDtbRecordPtr()).GetCurveAttr() == nullptr)
        record->ClearExAttr();
    CQoDtbCtrl* ctrl = self->m_pWorkFig->GetDtbCtrl();
    // The new elements take over the line's attributes but with both ends at 0, so that they carry
    // no end shapes themselves.
    LinAttr plain = attr;
    plain.Tips = plain.Tipe = 0;
    const int shapes[2] = {start, end};
    for (int side = 0; side < 2; ++side) {
        // Side 0 is the start and side 1 the end. Shapes 0 and 64 yield no elements, yet 64 is
        // cleared below like the others.
        if (shapes[side] == 0 || shapes[side] == 64) continue;
        CQoElemArray elems;
        if (CQoConverter::ExpandElemTip(*record, side, &elems) > 0)
            CQoConverter::WriteTip(ctrl, self->m_nStdDtbNo, static_cast<int>(record->GetLayNo()), &plain, elems);
    }
    // The ends are cleared only after both sides have been expanded from the record, and Update
    // then stores the changed record.
    record->SetTip(0, 0);
    ctrl->Update(*record);
    return 0;
}

// Decides which hatchings stay whole. Plain solid fills at a level below 2 are left as single
// records; every other hatching is resolved within the standard dtb. It must run before the
// line-end pass.
void CQoWendle::PrepareHatchings() {
    CQoDtbCtrl* ctrl = m_pWorkFig->GetDtbCtrl();
    ctrl->LoopRead(
        m_nStdDtbNo, kLoopFullRead,
        [](std::uint32_t, CQoDtbRecord* record, long data) {
            auto* self = reinterpret_cast<CQoWendle*>(data);
            if (record->IsNodeType() == 0 || record->IsNodeTypeHat() == 0) return 0;
            const _HatchInfo* info = CQoHatching::GetInfo(record, 1);
            // Solid means type 0 or 5 with fill type 0. Such a hatching is kept at level 1 but
            // resolved at level 2, and one without hatch information is not solid and is always
            // resolved.
            const bool solid = info != nullptr && (info->Param.Type == 0 || info->Param.Type == 5) &&
                               info->Param.Fill.Type == 0;
            if (solid && record->GetLevel() < 2) return 0;
            record->Resolve(self->m_pWorkFig->GetDtbCtrl(), self->m_nStdDtbNo, nullptr);
            return 0;
        },
        reinterpret_cast<long>(this));
}
