// The three result forms: TfrmErrorList (data check), TfrmLayerErrorList (layer names)
// and TfrmPhotoVerifyErrorList (photo tamper check). Each is a list view over its rows
// (result_rows.h) with a left panel of buttons, a close button and a hint bar; it
// talks to the main window only through its callbacks, each of which may be empty.
// Column widths are kept as "LVColWidth" + n in the form's registry section.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "desktop/inspector/app/result_rows.h"
#include "platform/vcl/forms.h"

class QAbstractItemDelegate;
class QTreeView;
class TConstructionFolder;
class TExtRegistry;
class TResultListModel;
class TErrorListPrinter;
namespace platform::vcl {
class TButton;
}

struct TResultColumn {
    const char* Caption;
    int Width;
    int MinWidth;
    int MaxWidth;  // 0: none
};

class TCustomResultListForm : public platform::vcl::TForm {
public:
    ~TCustomResultListForm() override;

    void Clear();
    void BeginUpdate();
    void EndUpdate();
    TCheckCounts GetCounts() const { return rows_->GetCounts(); }
    TResultRows& Rows() { return *rows_; }
    // The list view's grid lines; the checks show them exactly while there are rows.
    void SetGridLines(bool Visible);
    bool GridLines() const;

    // Published handlers.
    void FormShow();
    void FormClose();
    void sbtCloseClick();
    void sbtCSVClick();
    void sbtPrintClick();
    void lvwErrorDblClick();

    std::function<void(platform::vcl::TForm* Form)> OnCloseForm;
    std::function<void(platform::vcl::TForm* Form, TCustomEntity* Entity, const TCustomElement* Element)> OnJump;
    // The construction of the checked deliverable, whose information the CSV output and
    // the printout offer to add; none leaves the offered values empty.
    const TConstructionFolder* Construction = nullptr;

    QTreeView* lvwError = nullptr;
    platform::vcl::TButton* sbtPrint = nullptr;
    platform::vcl::TButton* sbtCSV = nullptr;
    TResultListModel* Model = nullptr;

protected:
    TCustomResultListForm(QWidget* Owner, std::unique_ptr<TResultRows> Rows, const std::string& Name,
                          const std::string& Caption, int HelpContext, const std::string& Title,
                          const std::vector<TResultColumn>& Columns);
    void RowsAdded();
    // The printer of the list's columns.
    virtual std::unique_ptr<TErrorListPrinter> CreatePrinter() const = 0;

    platform::vcl::TButton* AddPanelButton(const std::string& Caption);

    std::unique_ptr<TResultRows> rows_;
    std::unique_ptr<TExtRegistry> registry_;
    std::vector<TResultColumn> columns_;
    QWidget* buttonPanel_ = nullptr;
    QAbstractItemDelegate* plainDelegate_ = nullptr;
    QAbstractItemDelegate* gridDelegate_ = nullptr;
};

class TfrmErrorList : public TCustomResultListForm {
public:
    explicit TfrmErrorList(QWidget* Owner = nullptr);

    void AddError(TCustomEntity* Entity, const TCustomElement* Element, int Code, int Level,
                  const std::string& Message, const TErrorRec& Record);
    void sbtSettingClick();

    std::function<void(QObject* Sender)> OnCorinsSetting;
    platform::vcl::TButton* sbtSetting = nullptr;

protected:
    std::unique_ptr<TErrorListPrinter> CreatePrinter() const override;
};

class TfrmLayerErrorList : public TCustomResultListForm {
public:
    explicit TfrmLayerErrorList(QWidget* Owner = nullptr);

    void AddLayerResult(TPovDocument* Document, const vcl::TStrings* Layers, std::uint8_t Type);

protected:
    std::unique_ptr<TErrorListPrinter> CreatePrinter() const override;
};

class TfrmPhotoVerifyErrorList : public TCustomResultListForm {
public:
    explicit TfrmPhotoVerifyErrorList(QWidget* Owner = nullptr);

    void AddPhotoResult(TCustomEntity* Entity, const std::string& PhotoText, int Level, const std::string& Message);

protected:
    std::unique_ptr<TErrorListPrinter> CreatePrinter() const override;
};

// The level icons of the lists (0 warning, 1 error, 2 information), the system's
// standard message icons.
std::vector<QIcon> ResultLevelIcons();
