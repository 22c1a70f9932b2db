// Glimmon, the preview setting utility: for each extension the user adds it sets the
// "BrowserFlags" of the extension's file class to 36 (open in the same window) and
// remembers the value that was there, so that the user can restore it later. The state
// "Data" holds the changed extensions with their earlier values, as "PDF=0,XML=8".
#pragma once

#include <string>

#include "platform/vcl/forms.h"
#include "platform/vcl/rtl/strings.h"

class QListWidget;

namespace platform::vcl {
class TBitBtn;
class TEdit;
class TLabel;
}  // namespace platform::vcl

inline constexpr char kGlimmonKey[] = "SOFTWARE\\Corlatt\\Glimmon";
inline constexpr char kClassesKey[] = "SOFTWARE\\Classes\\";
inline constexpr std::int32_t kSameWindowFlags = 36;

// The file class of an extension (a dot and its name): the default value of its key.
std::string GetFileClass(const std::string& Extension);

class TfrmMain : public platform::vcl::TForm {
public:
    explicit TfrmMain(QWidget* Owner = nullptr);
    ~TfrmMain() override;

    void FormCreate(TForm* Sender);
    void FormDestroy(TForm* Sender);
    void btnAddClick(QWidget* Sender);
    void btnDeleteClick(QWidget* Sender);
    void btnExitClick(QWidget* Sender);
    void edtExtensionChange(QWidget* Sender);
    void lbxExtensionClick();

    void LoadState();
    void SaveState();
    void UpdateDeleteButton();

    // The changed extensions and their earlier values, index for index with the list box.
    platform::vcl::TStringList State;

    QListWidget* lbxExtension = nullptr;
    platform::vcl::TLabel* Label1 = nullptr;
    platform::vcl::TEdit* edtExtension = nullptr;
    platform::vcl::TBitBtn* btnAdd = nullptr;
    platform::vcl::TBitBtn* btnDelete = nullptr;
    platform::vcl::TBitBtn* btnExit = nullptr;

private:
    bool destroyed_ = false;
};
