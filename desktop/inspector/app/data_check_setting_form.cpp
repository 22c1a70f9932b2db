/*
 * Lets the user pick the CORINS version for the data check from six radio buttons. The buttons in
 * rgpVersion and the numbers in CorinsVersionChoices are matched by index alone: SetVersion turns
 * a number into a checked button and Version turns it back. ChooseCorinsVersion wraps both around
 * one modal run.
 */
#include "desktop/inspector/app/help_topics.h"
#include "desktop/inspector/app/data_check_setting_form.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "desktop/common/controls/form_control.h"
#include "desktop/inspector/message_dlg.h"
#include "platform/qt/qt_text.h"
#include "platform/vcl/stdctrls.h"

namespace vcl = platform::vcl;

// The order must match the captions in the constructor; moving an entry in just one of the two
// lists gives a button another version. The list is built once, on the first call.
const std::vector<std::int32_t>& CorinsVersionChoices() {
    static const std::vector<std::int32_t> versions = {202103, 2803, 3003, 2008, 6, 5};
    return versions;
}

TfrmDataCheckSetting::TfrmDataCheckSetting(QWidget* Owner) : vcl::TForm(Owner) {
    SetName("frmDataCheckSetting");
    SetCaption("CORINSバージョン設定");
    SetBorderStyle(vcl::TBorderStyle::bsDialog);
    Position = vcl::TPosition::poScreenCenter;
    InstallHelpKey(this, 17);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(platform::qt::ToQString(
        "データチェックする際に使用するCORINSのバージョンを選択してください。"), this));
    layout->addWidget(new QLabel(platform::qt::ToQString(
        "※異なったバージョンでチェックを行うとエラーが検出　されますので、ご注意ください。"), this));
    auto* group = new QGroupBox(platform::qt::ToQString(" データチェックに使用するCORINSのバージョン "), this);
    auto* groupLayout = new QVBoxLayout(group);
    // Exclusive by hand: a version that is not offered must leave every button unchecked.
    auto* buttons = new QButtonGroup(this);
    buttons->setExclusive(false);
    for (const char* caption : {"国土交通省 令和3年3月 公開版", "国土交通省 平成28年3月～令和2年3月 公開版",
                                "CORINS Ver 6 (農林水産省 公開版)", "コリンズ・テクリス システム", "CORINS Ver 6",
                                "CORINS Ver 5"}) {
        auto* button = new QRadioButton(platform::qt::ToQString(caption), group);
        // Radio buttons with the same parent exclude each other by default, and Qt then refuses to
        // uncheck the checked one, so SetVersion could not clear them all.
        button->setAutoExclusive(false);
        buttons->addButton(button);
        groupLayout->addWidget(button);
        rgpVersion.push_back(button);
    }
    // The signal comes from clicks, not from setChecked, so SetVersion does not trigger it.
    // Clicking the checked button would toggle it off; the handler checks it again.
    QObject::connect(buttons, &QButtonGroup::buttonClicked, this, [this](QAbstractButton* Clicked) {
        for (QRadioButton* button : rgpVersion) button->setChecked(button == Clicked);
    });
    layout->addWidget(group);
    auto* row = new QHBoxLayout();
    row->addStretch();
    auto* ok = new vcl::TBitBtn(this);
    ok->SetCaption("OK");
    ok->ModalResult = vcl::mrOk;
    ok->setDefault(true);
    auto* cancel = new vcl::TBitBtn(this);
    cancel->SetCaption("ｷｬﾝｾﾙ");
    cancel->ModalResult = vcl::mrCancel;
    cancel->Cancel = true;
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    formControl_ = new TFormControl(this);
    formControl_->Loaded();
    DoCreate();
}

TfrmDataCheckSetting::~TfrmDataCheckSetting() {
    delete formControl_;
}

void TfrmDataCheckSetting::SetVersion(std::int32_t Version) {
    const std::vector<std::int32_t>& versions = CorinsVersionChoices();
    // Version 2803 checks the second button and clears the others; a number missing from the list
    // clears all six.
    for (std::size_t i = 0; i < versions.size(); ++i) rgpVersion[i]->setChecked(versions[i] == Version);
}

std::int32_t TfrmDataCheckSetting::Version(std::int32_t Current) const {
    for (std::size_t i = 0; i < rgpVersion.size(); ++i)
        if (rgpVersion[i]->isChecked()) return CorinsVersionChoices()[i];
    return Current;
}

std::int32_t ChooseCorinsVersion(std::int32_t Current) {
    // Declared before the dialog and so destroyed after it: the suspension ends only when the
    // dialog is gone.
    AssistantSuspension suspended;
    // A window of its own: as a child of the main window its buttons would end the main
    // window's modal state instead of its own.
    TfrmDataCheckSetting dialog(nullptr);
    dialog.SetVersion(Current);
    if (dialog.ShowModal() != vcl::mrOk) return Current;
    return dialog.Version(Current);
}
