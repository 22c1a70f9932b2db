/*
 * Registers the dialog templates of the two pages during static initialisation and moves option
 * values between the caller's integers and the controls. OnInitDialog copies the pointed-to values
 * into members, DoDataExchange passes them between members and controls, and OnOK writes the
 * members back. Until OnOK runs, the caller's integers keep their old values.
 */
#include "cad/converters/front/sxf_prop_pages.h"

#include "cad/convkernel/base/install_folders.h"
#include "cad/kernel/util/path_string.h"
#include "cad/kernel/util/system_helpers.h"

VT_IMPLEMENT_DYNAMIC(CZuCvSXFPropRead, CPropertyPage)
VT_IMPLEMENT_DYNAMIC(CZuCvSXFPropWrite, CPropertyPage)

namespace {

// The two templates, registered while the library loads.
struct Templates {
    Templates() {
        CDialogTemplate read;
        read.caption = "読み込み";
        read.cx = 141;
        read.cy = 25;
        read.SetFont("ＭＳ Ｐゴシック", 9);
        read.items = {{DialogItem::CheckBox, kSxfReadCheckId, "複合属性を単一要素として読み込む", 10, 7, 119, 10, {}}};
        RegisterDialogTemplate(kTrevaneDialogModule, kSxfReadPageId, read);
        CDialogTemplate write;
        write.caption = "書き出し";
        write.cx = 151;
        write.cy = 40;
        write.SetFont("ＭＳ Ｐゴシック", 9);
        // The order of the version entries is part of the stored value, since DDX_CBIndex
        // exchanges the list position: "SXF Ver2" is 0, "SXF Ver3" is 1 and "SXF Ver3.1" is 2.
        write.items = {{DialogItem::Static, kSxfWriteLabelId, "出力形式", 10, 8, 28, 8, {}},
                       {DialogItem::DropDownList, kSxfWriteListId, "", 80, 6, 61, 75, {"SXF Ver2", "SXF Ver3", "SXF Ver3.1"}},
                       {DialogItem::CheckBox, kSxfWriteCheckId, "塗りハッチングの最適化", 10, 23, 86, 10, {}}};
        RegisterDialogTemplate(kTrevaneDialogModule, kSxfWritePageId, write);
    }
};
const Templates g_templates;

}  // namespace

LRESULT OpenSxfHelp(CWnd* page) {
    CString file;
    file.Format("%sSXFConv_Quennet.chm", (GetZuCvCADPath() + "Convert/SXF/").str().c_str());
    if (CQoPathString(file).IsFileExist() != 0) qoHtmlHelp(page, file, 0, 0);
    return 1;
}

int CZuCvSXFPropRead::OnInitDialog() {
    // Set before the base call, whose data exchange fills the check box from this member.
    m_nCheck = m_pValue != nullptr ? *m_pValue : 0;
    return CPropertyPage::OnInitDialog();
}

void CZuCvSXFPropRead::DoDataExchange(CDataExchange* pDX) { DDX_Check(pDX, kSxfReadCheckId, m_nCheck); }

void CZuCvSXFPropRead::OnOK() {
    // Uses the member as last exchanged and does not read the control here; any state other than 1
    // is stored as 0.
    if (m_pValue != nullptr) *m_pValue = m_nCheck == 1 ? 1 : 0;
    CPropertyPage::OnOK();
}

// Unlike the read page, which tolerates a null pointer, this page needs both pointers and all
// three controls.
bool CZuCvSXFPropWrite::Ready() const {
    return GetDlgItem(kSxfWriteListId) != nullptr && GetDlgItem(kSxfWriteLabelId) != nullptr &&
           GetDlgItem(kSxfWriteCheckId) != nullptr && m_pVersion != nullptr && m_pHatch != nullptr;
}

int CZuCvSXFPropWrite::OnInitDialog() {
    if (m_pVersion != nullptr) m_nVersion = *m_pVersion;
    if (m_pHatch != nullptr) m_nCheck = *m_pHatch;
    if (!Ready()) {
        DebugAssert(0, "CZuCvSXFPropWrite::OKでアイテムがNULLです。");
        return 0;
    }
    return CPropertyPage::OnInitDialog();
}

void CZuCvSXFPropWrite::DoDataExchange(CDataExchange* pDX) {
    DDX_CBIndex(pDX, kSxfWriteListId, m_nVersion);
    DDX_Check(pDX, kSxfWriteCheckId, m_nCheck);
}

void CZuCvSXFPropWrite::OnOK() {
    // Checked before either write, so version and hatching are stored together or not at all.
    if (!Ready()) {
        DebugAssert(0, "CZuCvSXFPropWrite::OKでアイテムがNULLです。");
        return;
    }
    *m_pVersion = m_nVersion;
    *m_pHatch = m_nCheck == 1 ? 1 : 0;
    CPropertyPage::OnOK();
}
