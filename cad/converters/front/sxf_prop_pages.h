// The SXF figure converter's option pages on the class library's property sheet: the
// read page (template 6002, "読み込み") edits the attribute-node option of one kind, the
// write page (template 6005, "書き出し") its output version and its hatching option.
// Each page edits integers it is pointed at, and only in its OnOK.
#pragma once

#include "platform/mfc/qt/property_sheet.h"

inline constexpr char kTrevaneDialogModule[] = "Trevane";
inline constexpr unsigned kSxfReadPageId = 6002;
inline constexpr unsigned kSxfWritePageId = 6005;
inline constexpr int kSxfReadCheckId = 14535;
inline constexpr int kSxfWriteLabelId = 6003;
inline constexpr int kSxfWriteListId = 12034;
inline constexpr int kSxfWriteCheckId = 14537;

// Opens the help file "Convert/SXF/SXFConv_Quennet.chm" of the CAD folder when it is
// there; 1 either way.
LRESULT OpenSxfHelp(CWnd* page);

class CZuCvSXFPropRead : public CPropertyPage {
    VT_DECLARE_DYNAMIC(CZuCvSXFPropRead)

public:
    CZuCvSXFPropRead() : CPropertyPage(kTrevaneDialogModule, kSxfReadPageId) {}
    void SetValuePtr(int* value) { m_pValue = value; }
    int OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    LRESULT OnCommandHelp(WPARAM, LPARAM) override { return OpenSxfHelp(this); }

private:
    int* m_pValue = nullptr;
    int m_nCheck = 0;
};

class CZuCvSXFPropWrite : public CPropertyPage {
    VT_DECLARE_DYNAMIC(CZuCvSXFPropWrite)

public:
    CZuCvSXFPropWrite() : CPropertyPage(kTrevaneDialogModule, kSxfWritePageId) {}
    void SetValuePtr(int* version) { m_pVersion = version; }
    void SetHatchPtr(int* hatch) { m_pHatch = hatch; }
    // 0 with the diagnostic when a control or a pointer is missing.
    int OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    LRESULT OnCommandHelp(WPARAM, LPARAM) override { return OpenSxfHelp(this); }

private:
    bool Ready() const;
    int* m_pVersion = nullptr;
    int* m_pHatch = nullptr;
    int m_nVersion = 0;
    int m_nCheck = 0;
};
