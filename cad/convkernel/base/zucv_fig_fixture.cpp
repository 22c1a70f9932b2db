/*
 * Creates one drawing, registers it with the figure manager and drives it through the drawing's
 * own controls. The constructor caches the layer and database controls, and AddLayer, Save and
 * TestFileData work on that drawing through the cached pointers or the fig managers. WriteSymbol
 * also registers a second, short-lived drawing and takes it out again before returning. GetAnswer
 * needs no fixture state and reads just the record passed in.
 */
#include "cad/convkernel/base/zucv_fig_fixture.h"

#include <cstdio>
#include <cstring>

#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/drawing/zucv_layer.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/model/zucv_symbol_proc_ctrl.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/figure/qo_layer.h"

namespace {

// Shared by every fixture of the process.
int g_layerCounter = 0;

// The 19 characters that GetAnswer cuts off the front of a union node's name.
constexpr char kUnionPrefix[] = "BaseModule::Union::";

}  // namespace

CZuCvCustomFigTest::CZuCvCustomFigTest() {
    // Made as the kernel makes drawings, so that it is the converter kernel's.
    m_pFig = new CZuCvFig(-1);
    m_pFig->InitZuCvFig();
    qoGetFigManager().Add(m_pFig, -1);
    qoGetFigManager().SetActive(m_pFig);
    m_pLayerCtrl = m_pFig->GetLayerCtrl();
    m_pDtbCtrl = m_pFig->GetDtbCtrl();
    CQoFigInt* settings = m_pFig->GetFigInt();
    if (settings != nullptr) {
        settings->SetUnit(1.0, 1, nullptr);
        const DRect a1{{0, 0}, {841, 594}};  // an A1 sheet in millimetres
        settings->SetArea(&a1, 1);
        // Clears the one bit 0x20 and keeps the other status bits as they were.
        settings->SetStatus(settings->GetStatus() & ~0x20u);
    }
    if (CZuCvFigInt* zuSettings = m_pFig->GetZuCvFigInt()) zuSettings->SetStdLayerBind(0);
    CZuCvSheetCtrl* sheets = ZuCvSheetCtrl(m_pFig);
    // Add returns a sheet number, not the sheet, so the object is looked up as the last one in the
    // count. A negative number skips both the scale and the activation.
    const int sheet = sheets->Add("新規シート1");
    if (sheet >= 0) {
        if (CZuCvSheet* added = sheets->GetAt(sheets->GetSheetCount(1) - 1)) added->SetScale(1, 1, 1, 1);
        sheets->SetActiveNo(sheet);
    }
}

CZuCvCustomFigTest::~CZuCvCustomFigTest() {
    if (m_pFig != nullptr) qoGetFigManager().Remove(m_pFig);
}

int CZuCvCustomFigTest::AddLayer() {
    // Counted up before use, so the first layer of the process is "newlayer1". The number is spent
    // even when Add then fails.
    ++g_layerCounter;
    CZuCvLayer layer;
    layer.InitZuCvLayer();
    char name[32];
    std::snprintf(name, sizeof name, "newlayer%d", g_layerCounter);
    layer.SetName(name);
    return m_pLayerCtrl->Add(layer, -1);
}

void CZuCvCustomFigTest::Save(const char* path) {
    CQoConverter* converter = qoGetFigManager().FindConverter(CQoFigManager::ConvSave, ".qvx");
    GetZuCvFigManager().DoSave(path, m_pFig, converter, nullptr, nullptr, 0);
}

std::uint32_t CZuCvCustomFigTest::WriteSymbol(const ArrangeParam* place, const char* symbolPath, CZuCvFig* target) {
    if (target == nullptr) target = m_pFig;
    // Made as the kernel makes drawings and held by the figure manager while it is read;
    // the active drawing stays the fixture's.
    auto* symbol = new CZuCvFig(-1);
    symbol->InitZuCvFig();
    qoGetFigManager().Add(symbol, -1);
    std::uint32_t written = 0;
    // A null path is loaded as an empty one. When the load fails, written keeps its 0 and control
    // still reaches the Remove below.
    if (GetZuCvFigManager().DoLoad(symbolPath != nullptr ? symbolPath : "", symbol, nullptr, nullptr, 1, 0) != 0) {
        CZuCvSymbolProcCtrl ctrl;
        ctrl.SetData(symbol);
        if (place != nullptr) ctrl.SetArrangeParam(*place);
        ctrl.SetSizeMode(1);
        CZuCvSheet* sheet = ZuCvSheetCtrl(target)->GetActiveSheet();
        // Without an active sheet the database number passed on is -1.
        written = ctrl.WriteSymbolElem(target, sheet != nullptr ? sheet->GetDtbNo() : -1, nullptr);
    }
    // Runs after a failed load too, so the symbol drawing never stays registered.
    qoGetFigManager().Remove(symbol);
    return written;
}

int CZuCvCustomFigTest::GetAnswer(CQoDtbRecord* record, int* dtbNo, std::uint32_t* elemNo, CString& nodeName) {
    if (record == nullptr) return 0;
    // Both numbers are filled in before the parent is examined, so a caller gets them even when
    // the result is 0. A record without a database gives -1.
    if (dtbNo != nullptr) *dtbNo = record->GetDtb() != nullptr ? record->GetDtb()->GetDtbNo() : -1;
    if (elemNo != nullptr) *elemNo = record->GetElemNo();
    if (record->IsFatherTypeUni() == 0 || record->GetDtbCtrl() == nullptr || record->GetDtb() == nullptr) return 0;
    CQoDtbRecord father;
    if (record->GetDtbCtrl()->Read(record->GetDtb()->GetDtbNo(), record->GetLinkFather(), &father) < 0) return 0;
    CString name;
    father.GetDtNode(name);
    const std::string text(name.GetString());
    if (text.find("BaseModule::") != std::string::npos) {
        // "BaseModule::Union::部品A" becomes "部品A"; a name no longer than the prefix becomes empty.
        nodeName = text.size() > std::strlen(kUnionPrefix) ? text.substr(std::strlen(kUnionPrefix)).c_str() : "";
    } else {
        nodeName = name;
    }
    return 1;
}

int CZuCvCustomFigTest::TestFileData(const char* name, RecordFunc fn) {
    const CString path = GetZuCvCADPath() + "testCase/testData/" + (name != nullptr ? name : "");
    if (GetZuCvFigManager().DoLoad(path.GetString(), m_pFig, nullptr, nullptr, 1, 0) == 0) return 0;
    m_pDtbCtrl->DtbLoopRead(0, 0x401, fn, 0);
    return 1;
}
