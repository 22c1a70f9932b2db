// What the JWW option sheet does, without its windows: the read and write pages (their
// template text and check boxes), the row of parameter files below them (the list, the
// copy and delete buttons), closing with OK or Cancel, and the parameter-file copy
// dialog. The sheet's windows show these values and call these operations; every
// question and message goes through the message sink (platform/ui).
//
// Parameter files are listed from the user's settings folder and then, for names not
// there, from the library's folder (shipped files); every write goes to the settings
// folder, and a shipped file is never deleted.
#pragma once

#include <functional>
#include <vector>

#include "cad/converters/propsheet/param_copy.h"
#include "platform/mfc/mfc_string.h"

class CQoNimbrel;

// One page: the read page (dialog 3001) or the write page (3002).
class JwwOptionPage {
public:
    explicit JwwOptionPage(bool write) : m_bWrite(write) {}

    // The page's controls from the converter: the template (a file in the settings or
    // library folder shows by its bare name), the pen-colour flag and, on the read page,
    // the control-character flag.
    void LoadFromConverter(const CQoNimbrel& conv);
    // The controls back into the converter: the template text made a full path again.
    // 1.
    int StoreToConverter(CQoNimbrel& conv) const;

    bool IsWritePage() const { return m_bWrite; }
    // A template path as the page shows it: bare inside the settings or library folder.
    static CString ShownTemplate(const CQoNimbrel& conv, const CString& path);

    // The read page's "..." button with Shift held (ShiftHeld; without it the button
    // opens the file dialog): when the host's library "Tarvell.dll" is already loaded
    // and exports PropFigTable, the template figure is loaded, its colours corrected and
    // handed to that editor, and saved back when the editor confirms. 1 when it was
    // saved; 0 when the library or its export is missing (nothing is loaded then), the
    // template does not load or the editor did not confirm.
    int EditTemplateFigTable(const CQoNimbrel& conv) const;
    static bool ShiftHeld();

    // The page's controls.
    CString m_strTemplate;      // edit 2007 (read) or 2008 (write)
    int m_nPenColor = 0;        // check box 3013
    int m_nRemoveControl = 0;   // check box 3014, read page only
    bool m_bHasWindow = false;  // a page has a window once it was shown

private:
    bool m_bWrite;
};

// The parameter-file copy dialog (dialog 3003) with the JWW converter's texts: an empty
// name (8007), a name with a character file names do not allow (8008), a refused
// overwrite (8009), a failed copy (8010), all captioned 8003.
class JwwParamCopy : public ParamFileCopy {
public:
    JwwParamCopy(const char* source, const CQoNimbrel* conv) : ParamFileCopy(source), m_pConv(conv) {}

protected:
    CString Text(Message kind, const CString& name) const override;
    CString Caption() const override;

private:
    const CQoNimbrel* m_pConv;
};

// The sheet of one DoProperty call.
class JwwOptionSheet {
public:
    // The pages the converter's base attributes allow (the symbol converter has no write
    // page); page 1 is the first shown when it exists.
    JwwOptionSheet(CQoNimbrel& conv, int pageIndex);

    // The sheet's initialisation: the initial parameter name, the list, and the first
    // parameter file (named after the class) when there is none.
    void Initialize();
    // Page i is shown: it gets its window and its controls.
    void ShowPage(int index);

    void FillParamCombo();
    void RefreshPages();
    void StorePages();

    // The list's selection changed to the entry.
    void SelectionChanged(int index);
    // Button 1103: the current settings go into the current file, then the dialog runs
    // (runDialog answers its end, JwwParamCopy::kOk or kCancel) and the copy is selected.
    void Copy(const std::function<int(JwwParamCopy&)>& runDialog);
    // Button 1104, after the question 7001.
    void Delete();

    // OK: the converter file, the pages and the selected parameter file are written; 1.
    int Ok();
    // Cancel: the settings of the initial parameter file come back. 0.
    int Cancel();

    // The list (entries without ".prm"), its selection and the delete button.
    std::vector<CString> m_Entries;
    int m_nSelection = -1;
    bool m_bDeleteEnabled = false;
    CString m_strInitialName;
    std::vector<JwwOptionPage> m_Pages;
    int m_nActivePage = 0;

private:
    CString WritePath(const CString& fileName) const;
    CString ReadPath(const CString& fileName) const;

    CQoNimbrel& m_conv;
};
