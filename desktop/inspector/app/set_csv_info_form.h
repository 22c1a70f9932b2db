// TfrmSetCSVInfo, "出力付加情報設定": which information about the construction goes in
// front of a CSV table or on top of a printout. Its captions and values come from the
// construction's management information (CsvInfoItems); the checked boxes give the
// information list (CollectCsvInformation). The boxes and the inspector's name are kept
// in the registry section "frmSetCSVInfo".
#pragma once

#include <array>
#include <string>

#include "platform/vcl/forms.h"
#include "platform/vcl/rtl/strings.h"

class TConstructionFolder;
class TExtRegistry;
class TFormControl;
namespace platform::vcl {
class TCheckBox;
class TEdit;
class TLabel;
}  // namespace platform::vcl

struct TCsvInfoItem {
    const char* Key;      // the registry value of the box
    std::string Caption;  // the label
    std::string Value;    // the edit's text
};
using TCsvInfoItems = std::array<TCsvInfoItem, 6>;

// The six items in dialog order; Today as "yyyy/mm/dd". Without a construction the
// captions are the plain ones and the values empty (the date and the name excepted).
TCsvInfoItems CsvInfoItems(const TConstructionFolder* Construction, const std::string& Today,
                           const std::string& InspectorName);
// label=value for every checked item, kNullCode for an empty value.
void CollectCsvInformation(const TCsvInfoItems& Items, const std::array<bool, 6>& Checked,
                           vcl::TStrings& Information);
// "    チェックをつけた情報は、" + target name + "に追加され出力されます。"
std::string CsvInfoHeadLine(unsigned char Target);

class TfrmSetCSVInfo : public platform::vcl::TForm {
public:
    // Construction: whose information the items offer (none: the plain captions, empty
    // values).
    TfrmSetCSVInfo(QWidget* Owner, unsigned char Target,
                   const TConstructionFolder* Construction = nullptr);
    ~TfrmSetCSVInfo() override;

    // OK: the information list, then the settings are written.
    void btnOKClick();
    void CheckBoxClick(int Tag);

    std::array<platform::vcl::TCheckBox*, 6> CheckBoxes{};
    std::array<platform::vcl::TEdit*, 6> Edits{};
    platform::vcl::TLabel* lblHead = nullptr;
    vcl::TStringList Information;

private:
    void FormShow();
    // Sizes the edits from their values and the dialog from the edits.
    void FitToTexts();
    void EditEnter(int Tag);

    const TConstructionFolder* construction_;
    TExtRegistry* registry_ = nullptr;
    TFormControl* formControl_ = nullptr;
};
