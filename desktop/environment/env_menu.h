// The check menu and the checker's own message box. The menu offers the programs that a
// medium's "EnvMenu.dat" lists (entries of three lines: caption, check codes, install
// codes) and turns the ticked ones into the codes and target names that the facade then
// checks and installs. TfrmMessage is the sizeable information box of the library's
// closing messages.
#pragma once

#include <QListWidget>
#include <string>

#include "platform/vcl/forms.h"
#include "platform/vcl/stdctrls.h"

namespace ashwick {

// The parent window of a dialog: the widget behind a window handle of the caller, when
// it is one of this process's live widgets; null otherwise (also for 0).
QWidget* ParentWidget(void* Handle);
// "ＭＳ ゴシック" at 12 pixels, the font of the checker's windows.
QFont GothicFont();
// Shows the form over its parent and centred on the screen.
void CentreOnScreen(vcl::TForm& Form);

// A list of items with tick boxes.
class TCheckListBox : public QListWidget {
public:
    explicit TCheckListBox(QWidget* Parent);
    void AddItem(const std::string& Caption);
    int Count() const { return count(); }
    bool Checked(int Index) const;
    void SetChecked(int Index, bool Value);
    std::string ItemCaption(int Index) const;
    std::function<void(QWidget*)> OnClickCheck;
};

class TfrmMessage : public vcl::TForm {
public:
    explicit TfrmMessage(QWidget* Owner = nullptr);

    // The message lines; callers fill them (and may restyle the buttons) first.
    vcl::TStringList Lines;
    vcl::TImage* imgInfo;
    vcl::TMemo* mem;
    vcl::TPanel* pnlB;
    vcl::TButton* btmOK;
    vcl::TButton* btnOption;

    // Kind: 0 warning, 1 error, 2 information, 3 question, 4 no icon and the
    // application's title. The modal result.
    int ShowLines(void* Parent, int Kind);
};

class TfrmEnvMenu : public vcl::TForm {
public:
    explicit TfrmEnvMenu(QWidget* Owner = nullptr);

    vcl::TStringList MenuLines;
    vcl::TPanel* pnlMess;
    vcl::TLabel *lbl1, *lbl2, *lbl3, *lbl4, *lbl5;
    TCheckListBox* clbMain;
    vcl::TPanel* pnlCheck;
    vcl::TButton* bbtCheck;

    // The check button is enabled exactly while an item is ticked.
    void clbMainClickCheck();
};

class T_EnvMenu : public vcl::TPersistent {
public:
    void SetFolder(const std::string& Folder) { folder_ = Folder; }
    const std::string& Folder() const { return folder_; }
    // The menu: confirmed, with the merged check codes, the ticked captions each followed
    // by ";" and the merged install codes. Not confirmed when the file is missing or the
    // menu is closed.
    bool Run(void* Parent, std::string& CheckCodes, std::string& TargetNames, std::string& InstallCodes);
    void ShowCancelled(void* Parent);
    void ShowCompleted(void* Parent);

private:
    std::string folder_;
};

// Appends each character of Line that Result does not hold yet, in Line's order.
void MergeCodes(std::string& Result, const std::string& Line);
// Shows the lines in the checker's message box of that kind.
int ShowMessageLines(void* Parent, int Kind, const std::vector<std::string>& Lines);

}  // namespace ashwick
