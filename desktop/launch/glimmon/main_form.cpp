/*
 * Runs the dialog that switches the BrowserFlags of file classes to kSameWindowFlags and back.
 * State and the list box are parallel lists, so an extension has to enter and leave both at the
 * same index; State alone is saved. The constructor loads the state and settles with the user
 * whatever has changed in the store since, and the destructor saves it. A flag is reached in two
 * steps, from the extension's key to the name of its class and from there to the class's key.
 */
#include "desktop/launch/glimmon/main_form.h"

#include <QApplication>
#include <QFont>
#include <QListWidget>
#include <QStyle>

#include "desktop/launch/glimmon/machine_store.h"
#include "platform/qt/qt_text.h"
#include "platform/ui/message_sink.h"
#include "platform/vcl/rtl/convert.h"
#include "platform/vcl/rtl/text_functions.h"
#include "platform/vcl/stdctrls.h"

namespace ui = platform::ui;
namespace vcl = platform::vcl;

namespace {

// The dot is added here, so "PDF" gives "SOFTWARE\Classes\.PDF", while an entry typed with its own
// dot gets two and is not found.
std::string ExtensionKey(const std::string& Ext) {
    return std::string(kClassesKey) + "." + Ext;
}

// Reads the class name afresh on each call: for "PDF" the default value of ".PDF" may be
// "AcroExch.Document", which gives "SOFTWARE\Classes\AcroExch.Document". An extension without a
// class yields the bare prefix.
std::string ClassKey(const std::string& Ext) {
    return std::string(kClassesKey) + GetFileClass("." + Ext);
}

void Inform(const std::string& Text) {
    ui::Message message;
    message.text = Text;
    message.type = ui::MessageType::Information;
    message.buttons = ui::kOk;
    ui::ShowMessage(message);
}

// Any result other than yes counts as a refusal.
bool Ask(const std::string& Text) {
    ui::Message message;
    message.text = Text;
    message.type = ui::MessageType::Confirmation;
    message.buttons = ui::kYes | ui::kNo;
    return ui::ShowMessage(message) == ui::kResultYes;
}

std::string Quoted(const std::string& Ext) {
    return "拡張子 '" + Ext + "'";
}

// Writes the remembered value back; a value that is no whole number (a hand-edited state)
// cannot be, and is dropped with its entry.
void WriteRemembered(const std::string& Ext, const std::string& Value, bool Create) {
    const std::string key = ClassKey(Ext);
    std::int32_t number = 0;
    if (!vcl::TryStrToInt(Value, number)) return;
    // btnDeleteClick passes false when it has just read the utility's own value, and true once the
    // user has agreed to go back, where the value may have been removed and has to be made again.
    if (!Create && !machine_store::ReadInteger(key, "BrowserFlags")) return;
    machine_store::WriteInteger(key, "BrowserFlags", number);
}

}  // namespace

std::string GetFileClass(const std::string& Extension) {
    return machine_store::ReadString(std::string(kClassesKey) + Extension, "").value_or("");
}

TfrmMain::TfrmMain(QWidget* Owner) : vcl::TForm(Owner) {
    SetName("frmMain");
    SetCaption("グリモン");
    SetBorderStyle(vcl::TBorderStyle::bsSingle);
    SetBorderIcons(vcl::biSystemMenu | vcl::biMinimize);
    Position = vcl::TPosition::poScreenCenter;
    setFont(QFont(platform::qt::ToQString("ＭＳ Ｐゴシック")));
    SetClientSize(317, 270);

    // The controls are children of the form, so Qt deletes them together with it.
    lbxExtension = new QListWidget(this);
    lbxExtension->setObjectName("lbxExtension");
    lbxExtension->setSelectionMode(QAbstractItemView::MultiSelection);
    QFont listFont = font();
    listFont.setPixelSize(16);
    lbxExtension->setFont(listFont);
    lbxExtension->setGeometry(8, 8, 301, 190);

    Label1 = new vcl::TLabel(this);
    Label1->SetCaption("拡張子：");
    Label1->move(8, 212);
    edtExtension = new vcl::TEdit(this);
    edtExtension->setObjectName("edtExtension");
    edtExtension->setGeometry(60, 208, 249, 21);

    QStyle* style = QApplication::style();
    const struct {
        vcl::TBitBtn** button;
        const char* name;
        const char* caption;
        QStyle::StandardPixmap glyph;
        int left;
    } buttons[] = {
        {&btnAdd, "btnAdd", "追加", QStyle::SP_FileDialogNewFolder, 60},
        {&btnDelete, "btnDelete", "元に戻す", QStyle::SP_BrowserReload, 144},
        {&btnExit, "btnExit", "閉じる", QStyle::SP_DialogCloseButton, 228},
    };
    // The table holds the addresses of the button members, so the loop fills in btnAdd, btnDelete
    // and btnExit themselves.
    for (const auto& b : buttons) {
        *b.button = new vcl::TBitBtn(this);
        (*b.button)->setObjectName(b.name);
        (*b.button)->SetCaption(b.caption);
        (*b.button)->SetGlyph(style->standardIcon(b.glyph).pixmap(16, 16));
        (*b.button)->setGeometry(b.left, 238, 81, 25);
    }
    btnAdd->OnClick = [this](QWidget* Sender) { btnAddClick(Sender); };
    btnDelete->OnClick = [this](QWidget* Sender) { btnDeleteClick(Sender); };
    btnExit->OnClick = [this](QWidget* Sender) { btnExitClick(Sender); };
    edtExtension->OnChange = [this](QWidget* Sender) { edtExtensionChange(Sender); };
    QObject::connect(lbxExtension, &QListWidget::itemSelectionChanged, this, [this] { lbxExtensionClick(); });

    // Comes last because FormCreate fills the list and sets the buttons, which therefore must
    // exist by now.
    OnCreate = [this](TForm* Sender) { FormCreate(Sender); };
    DoCreate();
}

TfrmMain::~TfrmMain() {
    // Before the controls go: the state is saved from the list as it stands.
    FormDestroy(this);
}

void TfrmMain::LoadState() {
    machine_store::CreateKey(kGlimmonKey);
    State.SetCommaText(machine_store::ReadString(kGlimmonKey, "Data").value_or(""));
}

void TfrmMain::SaveState() {
    machine_store::CreateKey(kGlimmonKey);
    machine_store::WriteString(kGlimmonKey, "Data", State.GetCommaText());
}

void TfrmMain::FormCreate(TForm*) {
    LoadState();
    // The index advances only past entries that are kept, since deleting one moves the next to the
    // same place. Dropped entries never reach the list box, so its rows still match State
    // afterwards.
    for (int i = 0; i < State.GetCount();) {
        const std::string ext = State.GetName(i);
        if (!machine_store::KeyExists(ExtensionKey(ext))) {
            Inform(Quoted(ext) + " は存在しません。");
            State.Delete(i);
            continue;
        }
        // A missing value compares unequal to 36 and so leads to the question as well.
        if (machine_store::ReadInteger(ClassKey(ext), "BrowserFlags") == kSameWindowFlags) {
            lbxExtension->addItem(platform::qt::ToQString(ext));
        } else if (Ask(Quoted(ext) + " はグリモン時から変更されています。\r\r同じウィンドウで開くように設定しますか？")) {
            lbxExtension->addItem(platform::qt::ToQString(ext));
            // Only the flag is set again. State keeps the value remembered when the extension was
            // added, not the one found now, so a later restore goes back to the earlier one.
            machine_store::WriteInteger(ClassKey(ext), "BrowserFlags", kSameWindowFlags);
        } else {
            State.Delete(i);
            continue;
        }
        ++i;
    }
    if (lbxExtension->count() > 0) lbxExtension->item(0)->setSelected(true);
    btnAdd->setEnabled(false);
    btnDelete->setEnabled(false);
    UpdateDeleteButton();
}

void TfrmMain::FormDestroy(TForm*) {
    // Lets the state be saved once even if the handler has already run before the destructor calls
    // it.
    if (destroyed_) return;
    destroyed_ = true;
    SaveState();
}

void TfrmMain::btnAddClick(QWidget*) {
    // Names are kept in upper case, so "pdf" and "Pdf" are the same entry.
    const std::string ext = vcl::UpperCase(edtExtension->Text());
    if (State.IndexOfName(ext) >= 0) {
        Inform(Quoted(ext) + " は既に設定しています。");
        return;
    }
    if (!machine_store::KeyExists(ExtensionKey(ext))) {
        // The test is for presence, not for a value other than zero: a class whose flag is 0 is
        // accepted and remembered as "XML=0".
        Inform(Quoted(ext) + " は存在しません。");
    } else if (const auto flags = machine_store::ReadInteger(ClassKey(ext), "BrowserFlags")) {
        if (Ask(Quoted(ext) + " を同じウィンドウで開くように設定します。\r\rよろしいですか？")) {
            // The earlier value is recorded before the next line overwrites it. State and the list
            // box both append, which keeps their indexes equal.
            State.Add(ext + "=" + std::to_string(*flags));
            machine_store::WriteInteger(ClassKey(ext), "BrowserFlags", kSameWindowFlags);
            lbxExtension->clearSelection();
            lbxExtension->addItem(platform::qt::ToQString(ext));
            lbxExtension->item(lbxExtension->count() - 1)->setSelected(true);
        }
    } else {
        Inform(Quoted(ext) + " は設定する必要がありません。");
    }
    edtExtension->SetText("");
    UpdateDeleteButton();
}

void TfrmMain::btnDeleteClick(QWidget*) {
    std::string question;
    for (int i = 0; i < lbxExtension->count(); ++i)
        if (lbxExtension->item(i)->isSelected())
            question += Quoted(platform::qt::FromQString(lbxExtension->item(i)->text())) + "\r";
    if (!Ask(question + "を元に戻します。\r\rよろしいですか？")) {
        UpdateDeleteButton();
        return;
    }
    // Removing a row moves the next one to i, so i advances only past rows that are not selected.
    for (int i = 0; i < lbxExtension->count();) {
        if (!lbxExtension->item(i)->isSelected()) {
            ++i;
            continue;
        }
        const std::string ext = platform::qt::FromQString(lbxExtension->item(i)->text());
        const std::string remembered = State.GetValueFromIndex(i);
        if (!machine_store::KeyExists(ExtensionKey(ext))) {
            Inform(Quoted(ext) + " は存在しません。");
        } else if (machine_store::ReadInteger(ClassKey(ext), "BrowserFlags") == kSameWindowFlags) {
            WriteRemembered(ext, remembered, false);
        } else if (Ask(Quoted(ext) + " はグリモン時から変更されています。\r\r設定前の状態に戻しますか？")) {
            WriteRemembered(ext, remembered, true);
        }
        // takeItem gives up ownership, so the item is deleted here. Row and entry go in every
        // case, even when the extension is missing or the user declines to write the old value
        // back.
        delete lbxExtension->takeItem(i);
        State.Delete(i);
    }
    UpdateDeleteButton();
}

void TfrmMain::btnExitClick(QWidget*) {
    Close();
}

void TfrmMain::edtExtensionChange(QWidget*) {
    // Blanks alone do not enable the button. Emptying the edit at the end of btnAddClick switches
    // it off again through this handler.
    btnAdd->setEnabled(!vcl::Trim(edtExtension->Text()).empty());
}

void TfrmMain::lbxExtensionClick() {
    UpdateDeleteButton();
}

void TfrmMain::UpdateDeleteButton() {
    btnDelete->setEnabled(!lbxExtension->selectedItems().isEmpty());
}
