// The SXF converter's option sheet on the converters' shared sheet (CQoConvPropSheet).
// CQoSxfConvPropSheet knows the SXF converter, remembers the parameter file active when
// it opened and reads it back when the user cancels or closes the sheet. The two pages
// edit the converter's options: the write page (dialog 23002) the SXF version written,
// the read page (dialog 23001) the attribute option of reading; they change the
// converter only in their OnOK.
#pragma once

#include <cstdint>

#include "cad/converters/propsheet/conv_prop_sheet.h"

class CQoSfcConv;

// The resource module the pages' templates are registered under.
inline constexpr char kSavrelDialogModule[] = "Savrel";
inline constexpr unsigned kSxfLoadPageId = 23001;
inline constexpr unsigned kSxfSavePageId = 23002;

class CQoSxfConvPropSheet : public CQoConvPropSheet {
    VT_DECLARE_DYNAMIC(CQoSxfConvPropSheet)

public:
    CQoSxfConvPropSheet(const char* caption, CWnd* parent = nullptr, unsigned selectPage = 0);

    // Gives the pages the converter and, where they exist, its values.
    void UpdatePages();

    CQoSfcConv* m_pConverter = nullptr;
    CString m_strParamNameAtOpen;

protected:
    int OnInitDialog() override;
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(unsigned message, WPARAM wParam, LPARAM lParam) override;
    // The row's texts are the library's own.
    CString RowString(unsigned id) const override;

private:
    void OnCancelCommand();
};

// Help would be the HTML help of the library's "SXFConv.chm"; without the HTML help
// library (there is none on this system) the pages show nothing and answer 0.
class CQoSxfPropPage : public CPropertyPage {
    VT_DECLARE_DYNAMIC(CQoSxfPropPage)

public:
    CQoSxfPropPage(unsigned templateId) : CPropertyPage(kSavrelDialogModule, templateId) {}
    // True when the converter is not null.
    bool SetConverter(CQoSfcConv* converter);
    virtual void UpdateFromConverter() = 0;
    LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam) override;
    int OnInitDialog() override;

    int m_nValue = 0;
    CQoSfcConv* m_pConverter = nullptr;
};

class CQoSxfPropPageLoad : public CQoSxfPropPage {
    VT_DECLARE_DYNAMIC(CQoSxfPropPageLoad)

public:
    CQoSxfPropPageLoad() : CQoSxfPropPage(kSxfLoadPageId) {}
    // The value is bit 0 of the converter's read option.
    void UpdateFromConverter() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};

class CQoSxfPropPageSave : public CQoSxfPropPage {
    VT_DECLARE_DYNAMIC(CQoSxfPropPageSave)

public:
    CQoSxfPropPageSave() : CQoSxfPropPage(kSxfSavePageId) {}
    // The value is the converter's output version (the list index; -1 for a typed text
    // that is no entry).
    void UpdateFromConverter() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};
