/*
 * Builds the print dialog in code, runs it modally and, after OK, stores the choices in the dialog
 * object's fields and in the TPrinter that Printer() returns. The form and its widgets live on
 * Execute's stack frame, so the handlers can refer to its locals and the values can still be read
 * once the form has closed. Choosing the PDF file printer switches the rules: an output file is
 * then required and collating is off. After any result but OK, neither the fields nor the printer
 * are written.
 */
#include "platform/vcl/print_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>

#include "platform/files/files.h"
#include "platform/text/text.h"
#include "platform/ui/message_sink.h"
#include "platform/vcl/printers.h"
#include "platform/vcl/stdctrls.h"

namespace platform::vcl {

namespace {

namespace ui = platform::ui;

// Captions pass through the CP932 conversion, so the Japanese literals have to reach it as CP932
// bytes.
QString Q(const char* cp932) {
    return QString::fromStdU16String(platform::text::ToUtf16(cp932));
}

QString ToQ(const std::string& cp932) {
    return QString::fromStdU16String(platform::text::ToUtf16(cp932));
}

std::string FromQ(const QString& text) {
    return platform::text::Utf16ToCp932(text.toStdU16String());
}

// Returns the user's answer, which only the overwrite question looks at; a plain notice ignores
// it.
int Inform(const std::string& Text, ui::MessageType Type, unsigned Buttons, unsigned Default = 0) {
    ui::Message message;
    message.text = Text;
    message.type = Type;
    message.buttons = Buttons;
    message.defaultButton = Default;
    return ui::ShowMessage(message);
}

}  // namespace

TPrintDialog::TPrintDialog() = default;
TPrintDialog::~TPrintDialog() = default;

bool TPrintDialog::Execute() {
    TForm form;
    form.SetName("PrintDialog");
    form.SetCaption("印刷");
    form.setFixedSize(420, 332);
    form.Position = TPosition::poOwnerFormCenter;
    auto* printer = new QComboBox(&form);
    printer->setObjectName("printer");
    printer->setGeometry(12, 12, 396, 24);
    // The list keeps the printer order, so a combo box index is also a printer index and goes
    // straight to SetPrinterIndex; sorting the entries would select the wrong printer.
    const std::vector<std::string> printers = Printer().Printers();
    for (const std::string& name : printers) printer->addItem(ToQ(name));
    printer->setCurrentIndex(Printer().PrinterIndex());
    // The PDF file printer writes a file, proposed under a name that is free.
    auto* fileLabel = new QLabel(Q("出力ファイル(&F):"), &form);
    fileLabel->setGeometry(12, 46, 100, 22);
    auto* file = new QLineEdit(&form);
    file->setObjectName("outputFile");
    file->setGeometry(112, 46, 258, 22);
    file->setText(ToQ(NextPrintFileName()));
    fileLabel->setBuddy(file);
    auto* browse = new QPushButton(QStringLiteral("..."), &form);
    browse->setObjectName("browse");
    browse->setGeometry(374, 46, 34, 22);
    // A file that the save dialog offered to replace needs no second question.
    QString confirmed;
    QObject::connect(browse, &QPushButton::clicked, &form, [&] {
        const QString chosen =
            QFileDialog::getSaveFileName(&form, Q("出力ファイル"), file->text(), Q("PDFファイル (*.pdf)"));
        // A cancelled save dialog returns an empty string; the name already entered then stays.
        if (chosen.isEmpty()) return;
        file->setText(chosen);
        confirmed = chosen;
    });
    auto* copiesLabel = new QLabel(Q("部数(&C):"), &form);
    copiesLabel->setGeometry(220, 80, 80, 22);
    auto* copies = new QSpinBox(&form);
    copies->setObjectName("copies");
    copies->setGeometry(300, 80, 60, 22);
    // The range has to come before the value: a spin box starts at 0 to 99 and would cut Copies =
    // 150 down to 99. The upper bound also keeps the number within the short of dmCopies.
    copies->setRange(1, 9999);
    copies->setValue(Copies);
    copiesLabel->setBuddy(copies);
    auto* collate = new QCheckBox(Q("部単位で印刷(&O)"), &form);
    collate->setObjectName("collate");
    collate->setGeometry(220, 112, 180, 22);
    collate->setChecked(DialogCollate);
    // The system's printers collate; the PDF file printer writes one copy, as a driver
    // that does not collate, and only it takes the output file.
    auto printerChosen = [=](int index) {
        // With no printer selected the index is -1; the bounds check keeps that from indexing the
        // list and counts it as no file printer.
        const bool toFile = index >= 0 && index < static_cast<int>(printers.size()) &&
                            printers[index] == platform::qt::kPdfFilePrinter;
        // The enabled state is more than looks: OnCloseQuery reads it from the file field to
        // decide whether a file name has to be checked.
        for (QWidget* w : {static_cast<QWidget*>(fileLabel), static_cast<QWidget*>(file), static_cast<QWidget*>(browse)})
            w->setEnabled(toFile);
        collate->setVisible(!toFile);
    };
    // The first index was set before the signal was connected, so the handler has to be called
    // once by hand.
    printerChosen(printer->currentIndex());
    QObject::connect(printer, &QComboBox::currentIndexChanged, &form, printerChosen);
    // The box only draws the frame. The radio buttons are children of the form, which makes them
    // exclusive among themselves, and being created later they lie above the box.
    auto* group = new QGroupBox(Q("印刷範囲"), &form);
    group->setObjectName("rangeGroup");
    group->setGeometry(12, 152, 396, 120);
    auto* all = new QRadioButton(Q("すべて(&A)"), &form);
    all->setObjectName("allPages");
    all->setGeometry(24, 172, 160, 22);
    auto* pages = new QRadioButton(Q("ページ指定(&G)"), &form);
    pages->setObjectName("pages");
    pages->setGeometry(24, 202, 120, 22);
    auto* from = new QSpinBox(&form);
    from->setGeometry(150, 202, 60, 22);
    // A FromPage outside the range is moved to the nearer bound: 0 with pages 1 to 5 shows 1, and
    // OK then stores 1.
    from->setRange(MinPage, MaxPage);
    from->setValue(FromPage);
    auto* toLabel = new QLabel(Q("から(&T)"), &form);
    toLabel->setObjectName("toLabel");
    toLabel->setGeometry(214, 202, 50, 22);
    auto* to = new QSpinBox(&form);
    to->setGeometry(266, 202, 60, 22);
    to->setRange(MinPage, MaxPage);
    to->setValue(ToPage);
    toLabel->setBuddy(to);
    auto* selection = new QRadioButton(Q("選択した部分(&S)"), &form);
    selection->setObjectName("selection");
    selection->setGeometry(24, 232, 160, 22);
    (PrintRange == TPrintRange::prPageNums ? pages : PrintRange == TPrintRange::prSelection ? selection : all)
        ->setChecked(true);
    auto* ok = new TButton(&form);
    ok->setObjectName("ok");
    ok->SetCaption("OK");
    ok->ModalResult = mrOk;
    ok->SetDefault(true);
    ok->setGeometry(236, 292, 80, 28);
    auto* cancel = new TButton(&form);
    cancel->setObjectName("cancel");
    cancel->SetCaption("ｷｬﾝｾﾙ");
    cancel->ModalResult = mrCancel;
    cancel->Cancel = true;
    cancel->setGeometry(326, 292, 80, 28);
    // OK needs a file, and replaces an existing one only when the user says so.
    form.OnCloseQuery = [&](TForm*, bool& CanClose) {
        // The query also runs when the dialog is cancelled, which must not be held up by a missing
        // file name.
        if (form.ModalResult() != mrOk || !file->isEnabled()) return;
        const QString name = file->text().trimmed();
        if (name.isEmpty()) {
            Inform("出力ファイルを指定してください。", ui::MessageType::Warning, ui::kOk);
            CanClose = false;
            return;
        }
        const std::string path = FromQ(name);
        // The tests run from cheap to intrusive, so the user is asked only about an existing file
        // not yet confirmed. Picking a.pdf in the save dialog and then typing b.pdf brings the
        // question back, as the text no longer matches. Any answer but Yes keeps the dialog open.
        if (name != confirmed && platform::files::FileExists(path) &&
            Inform("ファイル " + path + " は既にあります。\r\n上書きしますか？", ui::MessageType::Confirmation,
                   ui::kYes | ui::kNo, ui::kNo) != ui::kResultYes)
            CanClose = false;
    };

    form_ = &form;
    form.OnShow = [this](TForm*) { DoDialogShow(); };
    const TModalResult result = form.ShowModal();
    // Runs while form_ still points to the form; the pointer is cleared next because the form ends
    // with this function.
    DoDialogClose();
    form_ = nullptr;
    if (result != mrOk) return false;
    Copies = copies->value();
    FromPage = from->value();
    ToPage = to->value();
    PrintRange = pages->isChecked() ? TPrintRange::prPageNums
                 : selection->isChecked() ? TPrintRange::prSelection
                                          : TPrintRange::prAllPages;
    TPrinter& chosen = Printer();
    // The printer is selected first, so that the file printer test and the DevMode below concern
    // the one just chosen.
    chosen.SetPrinterIndex(printer->currentIndex());
    // A printer that collates takes the box's tick; for the PDF file printer the dialog's
    // own result stays.
    const bool collates = !chosen.IsFilePrinter();
    if (collates) DialogCollate = collate->isChecked();
    else chosen.OutputFile = FromQ(file->text().trimmed());
    DEVMODEA& mode = chosen.DevMode();
    mode.dmCopies = static_cast<short>(Copies);
    // The hidden box may still be ticked from another printer, so the file printer is given
    // DMCOLLATE_FALSE whatever the box says.
    mode.dmCollate = collates && collate->isChecked() ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
    // A DEVMODE member counts only when its flag is set in dmFields; OR keeps the flags already
    // there.
    mode.dmFields |= DM_COPIES | DM_COLLATE;
    return true;
}

}  // namespace platform::vcl
