// DoLoad: an SFC or P21 file read through the SXF exchange into a figure.
#include <cstdio>
#include <string>

#include "cad/converters/sxf/conv/sxf_conv.h"
#include "cad/converters/sxf/conv/sxf_error_dist.h"
#include "cad/converters/sxf/procs/sxf_strings.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/util/local_resource.h"
#include "platform/files/files.h"

namespace {

// Loads a drawing in stages: DoLoad checks the figure, applies the template, clears what an
// earlier read left in the converter, opens the exchange file, lets it call back for each kind of
// feature, and then takes down the temporary state. The callbacks share one context on DoLoad's
// stack, so opening and reading must both end before it returns. Cancelling is polled through
// AbortQuery, which hands the sync object on to IsConvertAborted.
std::int32_t AbortQuery(void* sync) {
    return CQoSfcConv::IsConvertAborted(static_cast<CQoSyncUI*>(sync));
}

// The file name with its extension.
std::string FileNameOf(const char* path) {
    const std::string p(path != nullptr ? path : "");
    // Both kinds of slash separate folders: "lib\base.x" and "lib/base.x" both give "base.x", and
    // a name without a slash comes back whole.
    const std::size_t cut = p.find_last_of("/\\");
    return cut == std::string::npos ? p : p.substr(cut + 1);
}

// The path with its extension (if any) replaced.
std::string WithExtension(const std::string& path, const char* ext) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t dot = path.rfind('.');
    // A dot counts only after the last slash, so "a.b/plan" becomes "a.b/plan.SAF" and keeps its
    // folder name.
    const std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                                 ? path.substr(0, dot)
                                 : path;
    return stem + ext;
}

}  // namespace

// Without a sync object a conversion cannot be cancelled. Each call that finds the cancel set
// writes the log line again.
int CQoSfcConv::IsConvertAborted(CQoSyncUI* sync) {
    if (sync == nullptr || sync->IsCancel() == 0) return 0;
    sync->OutputLog(0, SavrelString(7005));
    return 1;
}

// The converter objects live as long as the library, so whatever one drawing left in these members
// would leak into the next one without this.
void CQoSfcConv::ResetReadState() {
    m_arrLayerMap.assign(257, 0);
    // Slot 0 is set apart with 0xFFFF, the value that stands for no layer; slots 1 to 256 start at
    // 0.
    m_arrLayerMap[0] = 0xFFFF;
    // Shrinking first drops the names from index 17 on, and growing again makes them empty; the
    // names at 0 to 16 are kept.
    m_arrLineTypeName.resize(17);
    m_arrLineTypeName.resize(33);
    ForgetLineStyles();
    m_mapNamesA.clear();
    m_mapNamesB.clear();
    m_mapNamesC.clear();
    m_arrFontMap.clear();
    m_dMinValueA = 0.0;
    m_dMinValueB = 0.0;
    m_bMarkerFlag = 0;
    ClearRasterFrames();
    m_nFeatureNo = 0;
    m_mapNamesD.clear();
    m_mapBlocks.clear();
    m_mapCurveNodes.clear();
    m_nRasterCount = 0;
    m_nRasterLimit = -1;
    m_xmlAttr.RemoveAll();
    m_arrRecTarget.clear();
    for (int& flag : m_anUserColorSet) flag = 0;
}

int CQoSfcConv::DoLoad(const char* path, CQoFig* fig, CQoSyncUI* sync, LoadMode mode) {
    CQoLocalResource resource(this);
    // Set before the first check, so that an early return can be told from a file that failed to
    // open.
    m_nReadFaults = kReadNotTried;
    if (path == nullptr || fig == nullptr || fig->GetDtbCtrl() == nullptr) return 0;
    CQoDtbCtrl* ctrl = fig->GetDtbCtrl();
    if (ctrl->FindName("STANDARD DTB") < 0) return 0;
    if (m_strLibPath.IsEmpty() && CheckLibrary() == 0) return 0;
    const ErrorDistGuard errorDist;

    m_strFilePath = path;
    m_strTmpDtbName.Empty();
    // A missing registration leaves the options as they are.
    if (m_bInitialized == 0) LoadRegistration();

    // Read before the template is loaded, since that may change the database's condition; the old
    // bits are put back below with bit 2 added.
    const std::uint32_t condition = ctrl->GetPtr(ctrl->FindName("STANDARD DTB"))->GetCondition();
    int templateLoaded = 0;
    if (!m_strTemplate.IsEmpty() && fig->LoadTemplate(m_strTemplate) != 0) {
        templateLoaded = 1;
        if (CQoDtb* standard = fig->GetDtbCtrl()->GetPtr("STANDARD DTB"); standard != nullptr)
            standard->SetCondition(condition | 2u);
    }
    // Fetched again, so that the code below does not rely on a pointer from before the template
    // was loaded.
    ctrl = fig->GetDtbCtrl();

    CQoArrangeCtrl arrange(fig);
    CQoDtb* arrangeDtb = ctrl->GetPtr(arrange.GetDtbNo());
    // Bit 2 stays set on the arrange database during the read and is cleared near the end, whether
    // or not the read succeeded.
    if (arrangeDtb != nullptr) arrangeDtb->SetCondition(arrangeDtb->GetCondition() | 2u);

    fig->GetFigInt()->SetErrorDistCol(5);
    qoCalErrDistSet(fig->GetFigInt()->GetErrorDist());

    ResetReadState();
    // Each line type code's style is looked up once while this drawing is read.
    struct KeepLineStyles {
        CQoSfcConv& conv;
        const bool kept;
        // A destructor does this so that the earlier setting returns and the looked-up styles are
        // dropped on every way out of DoLoad.
        ~KeepLineStyles() {
            conv.m_bKeepLineStyles = kept;
            conv.ForgetLineStyles();
        }
    } keepLineStyles{*this, m_bKeepLineStyles};
    m_bKeepLineStyles = true;

    const std::string saf = WithExtension(path, ".SAF");
    // For "plan.p21" the attribute file is "plan.SAF" beside it. It is optional: if it does not
    // load, the attributes are set up empty and the drawing is still read.
    if (platform::files::FileExists(saf) && m_xmlAttr.LoadXML(saf.c_str()) == 0) m_xmlAttr.Init();

    SxfReadContext context;
    context.figure = fig;
    context.sync = sync;
    context.mode = mode;
    context.converter = this;
    context.standardDtb = ctrl->FindName("STANDARD DTB");
    QoSxfOpenInfo info{};
    info.tolerance1 = 1e-5;
    info.tolerance2 = 1e-11;
    info.layerCallback = ReadSxfLayer;
    info.layerUser = &context;
    info.userColorCallback = ReadUserColour;
    info.userColorUser = &context;
    info.userLineTypeCallback = ReadUserLineType;
    info.userLineTypeUser = &context;
    info.textFontCallback = ReadSxfFont;
    info.textFontUser = &context;
    info.sheetFeatureCallback = ReadSheetFeature;
    info.sheetFeatureUser = &context;
    info.assemblyCallback = ReadSxfAssembly;
    info.assemblyUser = &context;
    info.curveMemberCallback = ReadCurveMember;
    info.curveMemberUser = &context;
    info.symbolMemberCallback = ReadFigureFeature;
    info.symbolMemberUser = &context;
    info.lineWidthCallback = ReadLineWidth;
    info.lineWidthUser = &context;
    // Without a sync object no abort query is set and no progress is shown.
    if (sync != nullptr) {
        info.abortQuery = AbortQuery;
        info.abortUser = sync;
        char title[300];
        std::snprintf(title, sizeof title, (m_nConvKind & kKindSfc) != 0 ? "SFC %s" : "P21 %s", SavrelString(7003));
        sync->ShowProgress(title, 100);
        sync->StepProgress(0);
    }

    int result = (m_nConvKind & kKindSfc) != 0 ? qoSXFOpenFileSfc('r', path, &info)
                                                : qoSXFOpenFileP21('r', path, &info);
    if (result == 0) m_nReadFaults = kReadNotOpened;
    // The figure is set up only once the file is open, and before qoSXFReadFile starts to deliver
    // features into it.
    if (result != 0) {
        InitReadFigure(fig);
        if (templateLoaded != 0) fig->GetFigInt()->SetTemplateName(FileNameOf(m_strTemplate).c_str());
        if (m_bInitialized != 0 && m_bWhiteBack != 0) {
            ColorInfo colors;
            fig->GetFigInt()->GetColorInfo(&colors);
            colors.SysPen[0].SysPenIndex = 7;
            // Swaps the two colours: pen 0 takes index 7 and every other pen that had 7 takes 0.
            // The loop starts at 1, or it would turn the new value of pen 0 back to 0.
            for (int i = 1; i < 16; ++i)
                if (colors.SysPen[i].SysPenIndex == 7) colors.SysPen[i].SysPenIndex = 0;
            fig->GetFigInt()->SetColorInfo(&colors);
        }
        result = qoSXFReadFile();
        // Replaces the mark set at the start with the number of faults met by this read.
        m_nReadFaults = qoSXFGetReadFaultCount();
        if (templateLoaded == 0) fig->GetFigInt()->SetTemplateName(SavrelString(7008));
    }

    DissolveAttrUnions(fig);
    if (sync != nullptr) sync->StepProgress(100);
    context.lastMember.reset();
    // The name was emptied before reading, so one found here was set during this read and its
    // database is no longer needed.
    if (!m_strTmpDtbName.IsEmpty()) {
        if (ctrl->FindName(m_strTmpDtbName) >= 0) ctrl->Destroy(m_strTmpDtbName);
        m_strTmpDtbName.Empty();
    }
    ClearRasterFrames();
    if (result != 0) {
        // The figure tags went onto the records that carry them; what the drawing keeps
        // of the attribute file is its attribute-set headers, which a save writes again.
        if (m_xmlAttr.GetFigureTagCount() > 0) CQoSxfAttributeXMLTag::SetFigExtraData(fig, m_xmlAttr.GetAttrSetHeaders());
        // Packing waits until the temporary database is gone and is left out when the read failed.
        arrange.Pack();
    }
    if (CQoDtb* dtb = ctrl->GetPtr(arrange.GetDtbNo()); dtb != nullptr) dtb->SetCondition(dtb->GetCondition() & ~2u);
    m_mapBlocks.clear();
    m_mapCurveNodes.clear();
    m_xmlAttr.RemoveAll();
    m_arrRecTarget.clear();
    if (sync != nullptr) sync->HideProgress();
    // Any result other than 0 from the read is reported as 1.
    return result != 0 ? 1 : 0;
}
