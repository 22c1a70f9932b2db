// The PDF converter's option sheet windows on the logic of wendle_option_sheet.h: the
// sheet (CWendlePropSheet) with the parameter-file row of the shared converter sheet and
// the pages CWendlePropPageFile (3004), CWendlePropPageMail (3005), CWendlePropPageLoad
// (3001) and CWendlePropPageSave (3002). The windows show the logic's values and hand the
// user's actions to it; messages go through the message sink (platform/ui).
#pragma once

#include "cad/converters/pdf/wendle_option_sheet.h"
#include "cad/converters/propsheet/conv_prop_sheet.h"

inline constexpr char kWendleDialogModule[] = "Wendle";

// What the four pages share: the converter, the base folder and the help topic.
class CWendlePropPage : public CPropertyPage {
public:
    CWendlePropPage(unsigned templateId, const char* topic) : CPropertyPage(kWendleDialogModule, templateId), m_pTopic(topic) {}
    void SetConverter(CQoWendle* converter) { m_pConverter = converter; }
    // The converter's values into the page and its controls.
    virtual void LoadSettings() = 0;
    // The controls into the converter; false keeps the page open.
    virtual bool StoreSettings() = 0;
    void OnOK() override { StoreSettings(); }
    // The help file beside the plug-in, at the page's topic; 0 without a help viewer.
    LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam) override;

    CQoWendle* m_pConverter = nullptr;
    CString m_strBaseFolder;

protected:
    virtual CString HelpFile() const;
    const char* m_pTopic;
};

class CWendlePropPageFile : public CWendlePropPage {
    VT_DECLARE_DYNCREATE(CWendlePropPageFile)

public:
    CWendlePropPageFile() : CWendlePropPage(kWendleFilePageId, "PDFFileOut.htm") {}
    void LoadSettings() override;
    bool StoreSettings() override;
    int OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Button 1019: the manager library's folder dialog, when the host has one.
    void OnBrowse();
    WendleFilePage m_values;
};

class CWendlePropPageMail : public CWendlePropPage {
    VT_DECLARE_DYNCREATE(CWendlePropPageMail)

public:
    CWendlePropPageMail() : CWendlePropPage(kWendleMailPageId, "PDFFileMail.htm") {}
    void LoadSettings() override;
    bool StoreSettings() override;
    int OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // The checked drawings become the converter's chosen figures.
    void Apply();
    WendleMailPage m_values;
};

class CWendlePropPageLoad : public CWendlePropPage {
    VT_DECLARE_DYNCREATE(CWendlePropPageLoad)

public:
    CWendlePropPageLoad() : CWendlePropPage(kWendleLoadPageId, "PDFSettings.htm") {}
    void LoadSettings() override;
    bool StoreSettings() override;
    int OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Button 2009: a file-open dialog for the template in its folder.
    void OnTemplateButton();
    WendleLoadPage m_values;

protected:
    CString HelpFile() const override;
};

class CWendlePropPageSave : public CWendlePropPage {
    VT_DECLARE_DYNCREATE(CWendlePropPageSave)

public:
    CWendlePropPageSave() : CWendlePropPage(kWendleSavePageId, "PDFSettings.htm") {}
    void LoadSettings() override;
    bool StoreSettings() override;
    int OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // The sheet's store of the controls, when it leaves a parameter file.
    void CommitToConverter() { StoreSettings(); }
    // The enabling rules of the embedding and TrueType controls.
    void ApplyEnabling();
    WendleSavePage m_values;
};

class CWendlePropSheet : public CQoConvPropSheet {
    VT_DECLARE_DYNAMIC(CWendlePropSheet)

public:
    // The caption by its string id, from the resources current when the sheet is made.
    CWendlePropSheet(unsigned captionId, CWnd* parent, CQoWendle& converter, unsigned flags, bool ctrl);

    // Every page with a window shows the converter's values again; the number of pages.
    int RefreshPages();

    WendleOptionSheet m_logic;
    CQoWendle* m_pConverter;
    std::vector<CWendlePropPage*> m_pages;

    // The row's handlers: list 1102, buttons 1103 and 1104.
    void OnSelChangeParam();
    void OnCopyParam();
    void OnDeleteParam();

protected:
    int OnInitDialog() override;
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The window menu's close (0xF060) is a cancel.
    LRESULT WindowProc(unsigned message, WPARAM wParam, LPARAM lParam) override;
    void OnSysCommand(unsigned id);

private:
    void ShowRow();
};
