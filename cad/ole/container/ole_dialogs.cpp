/*
 * Builds two modal Qt dialogs and turns the user's choice into plain values that the caller reads
 * afterwards. Both go through Run, which hands the dialog to an installed runner or else executes
 * it; a runner finds the controls by their object names. For paste special, formats are added
 * first, DoModal filters them against the data, and after kDialogOk the stored format and
 * selection type steer CreateItem, which has cntr_paste build a static picture. The insert dialog
 * stores a file path and the kind of choice. The runner is one static shared by both dialogs.
 */
#include "cad/ole/container/ole_dialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "cad/ole/container/pasted_picture.h"
#include "platform/mfc/document.h"
#include "platform/qt/qt_text.h"
#include "platform/ui/message_sink.h"

using namespace platform::com;
using platform::qt::FromQString;
using platform::qt::ToQString;

namespace {

// A function-local static is built at first use, so setting a runner does not depend on the order
// in which other statics are initialised.
DialogRunner& Runner() {
    static DialogRunner runner;
    return runner;
}

int Run(QDialog& dialog) {
    // The runner's number goes back unchanged, so it has to answer with kDialogOk or
    // kDialogCancel, which the callers compare against.
    if (Runner()) return Runner()(dialog);
    return dialog.exec() == QDialog::Accepted ? kDialogOk : kDialogCancel;
}

}  // namespace

// An empty runner brings QDialog::exec back.
void SetDialogRunner(DialogRunner runner) { Runner() = std::move(runner); }

// ---- Paste special ----

COlePasteSpecialDialog::COlePasteSpecialDialog(unsigned flags, const DataObject* pData)
    : m_flags(flags), m_pData(pData) {}

void COlePasteSpecialDialog::AddFormat(CLIPFORMAT cf, const std::string& name, const std::string& result,
                                       bool linkable) {
    m_entries.push_back({cf, name, result, linkable});
}

void COlePasteSpecialDialog::AddStandardFormats(bool bEnableLink) {
    AddFormat(CF_METAFILEPICT, "図 (メタファイル)", "図 (メタファイル) として貼り付けます", bEnableLink);
    AddFormat(CF_DIB, "デバイス非依存ビットマップ", "デバイス非依存ビットマップとして貼り付けます", bEnableLink);
    AddFormat(CF_BITMAP, "ビットマップ", "ビットマップとして貼り付けます", bEnableLink);
}

std::vector<COlePasteSpecialDialog::Entry> COlePasteSpecialDialog::Offered() const {
    // Stays empty when m_pData is null, and DoModal then answers cancel without building a dialog.
    std::vector<Entry> offered;
    for (const Entry& e : m_entries)
        if (m_pData && m_pData->IsDataAvailable(e.cf)) offered.push_back(e);
    return offered;
}

int COlePasteSpecialDialog::DoModal() {
    // List rows index this copy, not m_entries: if three formats were added and the data offers
    // just the DIB and the bitmap, row 0 is the DIB.
    const std::vector<Entry> offered = Offered();
    if (offered.empty()) return kDialogCancel;
    QDialog dialog;
    dialog.setWindowTitle(ToQString("形式を選択して貼り付け"));
    // The layout belongs to the dialog, and addWidget makes the widgets its children, so they are
    // deleted with the dialog on the stack.
    auto* layout = new QVBoxLayout(&dialog);
    auto* paste = new QRadioButton(ToQString("貼り付け(&P)"));
    paste->setObjectName("paste");
    auto* link = new QRadioButton(ToQString("リンク貼り付け(&L)"));
    link->setObjectName("pasteLink");
    auto* list = new QListWidget;
    list->setObjectName("formats");
    for (const Entry& e : offered) list->addItem(ToQString(e.name));
    auto* result = new QLabel;
    result->setObjectName("result");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(paste);
    layout->addWidget(link);
    layout->addWidget(list);
    layout->addWidget(result);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // A format that cannot be linked turns the choice back to Paste.
    auto update = [&, list, link, paste, result](int row) {
        // The signal carries -1 when no row is current, and that must not index offered.
        if (row < 0 || row >= static_cast<int>(offered.size())) return;
        link->setEnabled(offered[row].linkable);
        if (!offered[row].linkable) paste->setChecked(true);
        result->setText(ToQString(offered[row].result));
    };
    QObject::connect(list, &QListWidget::currentRowChanged, &dialog, update);
    // Paste is chosen first unless the flags leave a linkable first format to be linked.
    (!(m_flags & kSelectPaste) && offered[0].linkable ? link : paste)->setChecked(true);
    list->setCurrentRow(0);
    // Sets the link state and the result text even if choosing the row sent no signal.
    update(0);
    const int answer = Run(dialog);
    if (answer != kDialogOk) return answer;
    const int row = list->currentRow();
    if (row < 0 || row >= static_cast<int>(offered.size())) return kDialogCancel;
    m_selected = offered[row].cf;
    const bool picture = m_selected == CF_METAFILEPICT || m_selected == CF_DIB || m_selected == CF_BITMAP;
    // The linkable test is repeated because a runner can check a disabled button. Without a link,
    // CF_DIB gives kPasteStatic and CF_ENHMETAFILE gives kPasteOther, which
    // COlePasteSpecialDialogEx reports as kPasteStatic.
    m_selectionType = link->isChecked() && offered[row].linkable ? kPasteLink : picture ? kPasteStatic : kPasteOther;
    return kDialogOk;
}

int COlePasteSpecialDialogEx::GetSelectionType() const {
    const int type = COlePasteSpecialDialog::GetSelectionType();
    return type == kPasteOther && GetSelectedFormat() == CF_ENHMETAFILE ? kPasteStatic : type;
}

bool COlePasteSpecialDialogEx::CreateItem(COleClientItem* pNewItem, const DataObject& data) {
    if (!pNewItem) return false;
    const platform::ui::ScopedWaitCursor wait;
    const int type = GetSelectionType();
    // Links and embedded objects are made by their servers, and none runs here.
    if (type != kPasteStatic) return false;
    if (GetSelectedFormat() == CF_BITMAP && data.IsDataAvailable(CF_BITMAP)) {
        // The bitmap alone, so that the picture is made of it and not of a format the
        // data prefers.
        std::string bitmap;
        DataObject alone;
        // With a single format in the object, the 0 passed here makes StaticFormatOf settle on
        // CF_BITMAP. A failure in one of the three steps falls through to the full data.
        if (data.GetData(CF_BITMAP, &bitmap) == kS_OK && alone.SetData(CF_BITMAP, std::move(bitmap)) &&
            cntr_paste::CreateStaticFromData(pNewItem, alone, 0))
            return true;
    }
    // Here StaticFormatOf picks from everything the data has, so a DIB beside an unreadable bitmap
    // is still pasted.
    return cntr_paste::CreateStaticFromData(pNewItem, data, 0);
}

// ---- Insert object ----

COleInsertDialog::COleInsertDialog(unsigned flags) : m_flags(flags) {}

int COleInsertDialog::DoModal() {
    QDialog dialog;
    dialog.setWindowTitle(ToQString("オブジェクトの挿入"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* createNew = new QRadioButton(ToQString("新規作成(&N)"));
    createNew->setObjectName("createNew");
    auto* fromFile = new QRadioButton(ToQString("ファイルから作成(&F)"));
    fromFile->setObjectName("fromFile");
    // No server here makes objects: the list of classes stays empty.
    auto* classes = new QListWidget;
    classes->setObjectName("classes");
    auto* file = new QLineEdit;
    file->setObjectName("file");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(createNew);
    layout->addWidget(fromFile);
    layout->addWidget(classes);
    layout->addWidget(file);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto update = [=] {
        // An empty class list has no current row: currentRow() is -1 and this stays false.
        const bool canNew = createNew->isChecked() && classes->currentRow() >= 0;
        const bool canFile = fromFile->isChecked() && !file->text().isEmpty();
        buttons->button(QDialogButtonBox::Ok)->setEnabled(canNew || canFile);
        file->setEnabled(fromFile->isChecked());
    };
    // The radio buttons share a parent and exclude each other, so a toggle of createNew also
    // reports a change of fromFile.
    QObject::connect(createNew, &QRadioButton::toggled, &dialog, update);
    QObject::connect(file, &QLineEdit::textChanged, &dialog, update);
    (m_flags & kSelectCreateNew ? createNew : fromFile)->setChecked(true);
    // The connections react to changes; this call sets the first state, with OK disabled while the
    // file name is empty.
    update();
    const int answer = Run(dialog);
    // A runner can answer OK without pressing the button, so its state is checked again: a file
    // choice with an empty name counts as cancel.
    if (answer != kDialogOk || !buttons->button(QDialogButtonBox::Ok)->isEnabled()) return kDialogCancel;
    m_selection = fromFile->isChecked() ? insertFromFile : createNewItem;
    m_path = FromQString(file->text());
    return kDialogOk;
}
