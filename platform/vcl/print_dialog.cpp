#include "platform/vcl/print_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>

#include "platform/text/text.h"
#include "platform/vcl/printers.h"
#include "platform/vcl/stdctrls.h"

namespace platform::vcl {

namespace {

QString Q(const char* cp932) {
    return QString::fromStdU16String(platform::text::ToUtf16(cp932));
}

}  // namespace

TPrintDialog::TPrintDialog() = default;
TPrintDialog::~TPrintDialog() = default;

bool TPrintDialog::Execute() {
    TForm form;
    form.SetName("PrintDialog");
    form.SetCaption("印刷");
    form.setFixedSize(420, 300);
    auto* printer = new QComboBox(&form);
    printer->setGeometry(12, 12, 396, 24);
    for (const std::string& name : Printer().Printers()) printer->addItem(Q(name.c_str()));
    auto* copiesLabel = new QLabel(Q("部数(&C):"), &form);
    copiesLabel->setGeometry(220, 48, 80, 22);
    auto* copies = new QSpinBox(&form);
    copies->setGeometry(300, 48, 60, 22);
    copies->setRange(1, 9999);
    copies->setValue(Copies);
    auto* collate = new QCheckBox(Q("部単位で印刷(&O)"), &form);
    collate->setObjectName("collate");
    collate->setGeometry(220, 80, 180, 22);
    collate->setChecked(DialogCollate);
    collate->setVisible(false);  // as with a driver that does not collate
    auto* group = new QGroupBox(Q("印刷範囲"), &form);
    group->setObjectName("rangeGroup");
    group->setGeometry(12, 120, 396, 120);
    auto* all = new QRadioButton(Q("すべて(&A)"), &form);
    all->setObjectName("allPages");
    all->setGeometry(24, 140, 160, 22);
    auto* pages = new QRadioButton(Q("ページ指定(&G)"), &form);
    pages->setObjectName("pages");
    pages->setGeometry(24, 170, 120, 22);
    auto* from = new QSpinBox(&form);
    from->setGeometry(150, 170, 60, 22);
    from->setRange(MinPage, MaxPage);
    from->setValue(FromPage);
    auto* toLabel = new QLabel(Q("から(&T)"), &form);
    toLabel->setObjectName("toLabel");
    toLabel->setGeometry(214, 170, 50, 22);
    auto* to = new QSpinBox(&form);
    to->setGeometry(266, 170, 60, 22);
    to->setRange(MinPage, MaxPage);
    to->setValue(ToPage);
    auto* selection = new QRadioButton(Q("選択した部分(&S)"), &form);
    selection->setObjectName("selection");
    selection->setGeometry(24, 200, 160, 22);
    (PrintRange == TPrintRange::prPageNums ? pages : PrintRange == TPrintRange::prSelection ? selection : all)
        ->setChecked(true);
    auto* ok = new TButton(&form);
    ok->setObjectName("ok");
    ok->SetCaption("OK");
    ok->ModalResult = mrOk;
    ok->SetDefault(true);
    ok->setGeometry(236, 260, 80, 28);
    auto* cancel = new TButton(&form);
    cancel->setObjectName("cancel");
    cancel->SetCaption("ｷｬﾝｾﾙ");
    cancel->ModalResult = mrCancel;
    cancel->Cancel = true;
    cancel->setGeometry(326, 260, 80, 28);

    form_ = &form;
    form.OnShow = [this](TForm*) { DoDialogShow(); };
    const TModalResult result = form.ShowModal();
    DoDialogClose();
    form_ = nullptr;
    if (result != mrOk) return false;
    Copies = copies->value();
    FromPage = from->value();
    ToPage = to->value();
    PrintRange = pages->isChecked() ? TPrintRange::prPageNums
                 : selection->isChecked() ? TPrintRange::prSelection
                                          : TPrintRange::prAllPages;
    return true;
}

}  // namespace platform::vcl
