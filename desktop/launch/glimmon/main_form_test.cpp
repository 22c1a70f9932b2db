/*
 * Drives the dialog against a test registry and scripted answers, and looks at the places where a
 * change must show: the flag of the class, State with its list box, and the saved "Data". Creating
 * a TfrmMain stands for the program's start and its destruction for the end, so a form sits in an
 * inner block where the saved state is checked afterwards. Tests of a later start write "Data" and
 * the flags before they create the form. A question without a scripted answer is taken as agreed
 * to.
 */
#include "desktop/launch/glimmon/main_form.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QListWidget>
#include <filesystem>
#include <set>

#include "desktop/launch/glimmon/machine_store.h"
#include "platform/qt/qt_text.h"
#include "platform/ui/message_sink.h"
#include "platform/vcl/stdctrls.h"
#include "platform/win/registry/registry.h"
#include "platform/win/registry/test_registry.h"

namespace {

namespace ui = platform::ui;
namespace registry = platform::win::registry;

// File classes as the shell keeps them: ".PDF" of class AcroExch (BrowserFlags 8), ".XML"
// of xmlfile (0), ".TXT" of txtfile without BrowserFlags.
class Glimmon : public ::testing::Test {
protected:
    Glimmon() {
        Class("pdf", "AcroExch.Document", 8);
        Class("xml", "xmlfile", 0);
        Class("txt", "txtfile", std::nullopt);
    }
    // Builds the two keys that the form follows: the extension's key, whose default value names
    // the class, and the class's key with the flag. Without flags the class key exists but has no
    // BrowserFlags. The extensions are written in lower case and looked up in upper case, as
    // registry key names ignore case.
    static void Class(const std::string& ext, const std::string& name, std::optional<std::int32_t> flags) {
        machine_store::WriteString(std::string(kClassesKey) + "." + ext, "", name);
        machine_store::CreateKey(kClassesKey + name);
        if (flags) machine_store::WriteInteger(kClassesKey + name, "BrowserFlags", *flags);
    }
    static std::optional<std::int32_t> Flags(const std::string& name) {
        return machine_store::ReadInteger(kClassesKey + name, "BrowserFlags");
    }
    // The marker tells a value that was never saved from a saved empty list.
    static std::string Data() { return machine_store::ReadString(kGlimmonKey, "Data").value_or("<none>"); }
    static void SetData(const std::string& data) { machine_store::WriteString(kGlimmonKey, "Data", data); }
    static std::vector<std::string> Listed(const TfrmMain& form) {
        std::vector<std::string> items;
        for (int i = 0; i < form.lbxExtension->count(); ++i)
            items.push_back(platform::qt::FromQString(form.lbxExtension->item(i)->text()));
        return items;
    }
    static std::vector<std::string> Texts(const ui::ScriptedMessages& messages) {
        std::vector<std::string> texts;
        for (const ui::Message& m : messages.Shown()) texts.push_back(m.text);
        return texts;
    }
    // Goes through the edit as a user would, so that edtExtensionChange enables the button before
    // the click.
    static void Add(TfrmMain& form, const std::string& text) {
        form.edtExtension->SetText(text);
        form.btnAdd->Click();
    }

    // As a member it is constructed before the body of the fixture's constructor writes the file
    // classes, and it lasts until the test is over.
    registry::TestRegistry registry_;
};

TEST_F(Glimmon, AddingRemembersTheEarlierValue) {
    // Declared outside the block so that it outlives the form and its messages can still be read.
    ui::ScriptedMessages messages;
    {
        TfrmMain form;
        EXPECT_EQ(form.Caption(), "グリモン");
        EXPECT_EQ(form.ClientWidth(), 317);
        Add(form, "pdf");
        EXPECT_EQ(Flags("AcroExch.Document"), 36);
        EXPECT_EQ(Listed(form), std::vector<std::string>{"PDF"});
        EXPECT_TRUE(form.lbxExtension->item(0)->isSelected());
        EXPECT_TRUE(form.btnDelete->isEnabled());
        EXPECT_EQ(form.edtExtension->Text(), "");

        Add(form, "Pdf");   // already in the state
        Add(form, ".xml");  // the dot is the utility's own
        Add(form, "txt");   // its class has no value to set
        Add(form, "xml");
        EXPECT_EQ(form.State.GetCommaText(), "PDF=8,XML=0");
        EXPECT_EQ(Listed(form), (std::vector<std::string>{"PDF", "XML"}));
        EXPECT_FALSE(form.lbxExtension->item(0)->isSelected());  // only the new one is
        EXPECT_TRUE(form.lbxExtension->item(1)->isSelected());
    }
    // One message for each of the five attempts, in order. Only the first and the last are
    // questions; the three between are notices that end the attempt.
    EXPECT_EQ(Texts(messages), (std::vector<std::string>{
                                   "拡張子 'PDF' を同じウィンドウで開くように設定します。\r\rよろしいですか？",
                                   "拡張子 'PDF' は既に設定しています。",
                                   "拡張子 '.XML' は存在しません。",
                                   "拡張子 'TXT' は設定する必要がありません。",
                                   "拡張子 'XML' を同じウィンドウで開くように設定します。\r\rよろしいですか？",
                               }));
    EXPECT_EQ(messages.Shown()[0].type, ui::MessageType::Confirmation);
    EXPECT_EQ(messages.Shown()[1].type, ui::MessageType::Information);
    EXPECT_FALSE(Flags("txtfile"));  // never created
    EXPECT_EQ(Flags("xmlfile"), 36);
    EXPECT_EQ(Data(), "PDF=8,XML=0");  // saved when the dialog ends
}

TEST_F(Glimmon, AnsweringNoToAddingChangesNothing) {
    ui::ScriptedMessages messages;
    // The refusal comes before the flag, State or the list is touched, so there is nothing to take
    // back.
    messages.Answer(ui::kResultNo);
    TfrmMain form;
    Add(form, "pdf");
    EXPECT_EQ(Flags("AcroExch.Document"), 8);
    EXPECT_TRUE(Listed(form).empty());
    EXPECT_EQ(form.State.GetCount(), 0);
}

TEST_F(Glimmon, TheStateComesBackAtTheNextStart) {
    // The remembered values are the reverse of the fixture's 8 for PDF and 0 for XML, so the last
    // check shows that they were carried over and not read again from the classes.
    SetData("PDF=0,XML=8");
    // With both classes at 36 the start finds its own value and has nothing to ask.
    machine_store::WriteInteger(kClassesKey + std::string("AcroExch.Document"), "BrowserFlags", 36);
    machine_store::WriteInteger(kClassesKey + std::string("xmlfile"), "BrowserFlags", 36);
    ui::ScriptedMessages messages;
    {
        TfrmMain form;
        EXPECT_EQ(Listed(form), (std::vector<std::string>{"PDF", "XML"}));
        EXPECT_TRUE(form.lbxExtension->item(0)->isSelected());  // the first one
        EXPECT_FALSE(form.btnAdd->isEnabled());
        EXPECT_TRUE(form.btnDelete->isEnabled());
    }
    EXPECT_TRUE(messages.Shown().empty());
    EXPECT_EQ(Data(), "PDF=0,XML=8");
}

TEST_F(Glimmon, AtStartMissingAndChangedExtensionsAreSettled) {
    // ZZZ has no extension key; PDF and XML were changed by someone else since.
    SetData("PDF=0,ZZZ=1,XML=8");
    ui::ScriptedMessages messages;
    // Answers are used up in the order of the messages, which follows the order of "Data". The
    // notice about ZZZ takes one too, so without the OK in the middle the refusal would go to ZZZ
    // instead of XML.
    messages.Answer(ui::kResultYes);  // PDF: set again
    messages.Answer(ui::kResultOk);
    messages.Answer(ui::kResultNo);  // XML: forgotten
    {
        TfrmMain form;
        EXPECT_EQ(Listed(form), std::vector<std::string>{"PDF"});
    }
    EXPECT_EQ(Texts(messages),
              (std::vector<std::string>{
                  "拡張子 'PDF' はグリモン時から変更されています。\r\r同じウィンドウで開くように設定しますか？",
                  "拡張子 'ZZZ' は存在しません。",
                  "拡張子 'XML' はグリモン時から変更されています。\r\r同じウィンドウで開くように設定しますか？",
              }));
    EXPECT_EQ(Flags("AcroExch.Document"), 36);
    EXPECT_EQ(Flags("xmlfile"), 0);  // refused: left as it is, and forgotten
    // PDF stood at 8 when the form asked, yet its entry keeps 0: setting the flag again does not
    // replace the remembered value.
    EXPECT_EQ(Data(), "PDF=0");
}

TEST_F(Glimmon, RestoringWritesTheRememberedValuesBack) {
    SetData("PDF=8,XML=0,TXT=5");
    machine_store::WriteInteger(kClassesKey + std::string("AcroExch.Document"), "BrowserFlags", 36);
    machine_store::WriteInteger(kClassesKey + std::string("xmlfile"), "BrowserFlags", 36);
    machine_store::WriteInteger(kClassesKey + std::string("txtfile"), "BrowserFlags", 36);
    // The form starts while all three classes still read 36, so the start asks nothing. The
    // changes below come after it and are met by the check made on restoring.
    TfrmMain form;
    // Someone changed XML since and removed TXT's value; restore all three.
    machine_store::WriteInteger(kClassesKey + std::string("xmlfile"), "BrowserFlags", 4);
    registry::DeleteValue(registry::Hive::CurrentUser, kClassesKey + std::string("txtfile"), "BrowserFlags");
    for (int i = 0; i < 3; ++i) form.lbxExtension->item(i)->setSelected(true);

    ui::ScriptedMessages messages;
    messages.Answer(ui::kResultYes);  // restore the three
    messages.Answer(ui::kResultNo);   // XML: not written back, yet forgotten
    messages.Answer(ui::kResultYes);  // TXT: written back, the value made again
    form.btnDelete->Click();
    // PDF brings no question of its own, because its flag is still the 36 that the utility set.
    // Only the two classes changed in the meantime are asked about, after the joint question.
    EXPECT_EQ(Texts(messages),
              (std::vector<std::string>{
                  "拡張子 'PDF'\r拡張子 'XML'\r拡張子 'TXT'\rを元に戻します。\r\rよろしいですか？",
                  "拡張子 'XML' はグリモン時から変更されています。\r\r設定前の状態に戻しますか？",
                  "拡張子 'TXT' はグリモン時から変更されています。\r\r設定前の状態に戻しますか？",
              }));
    EXPECT_EQ(Flags("AcroExch.Document"), 8);
    EXPECT_EQ(Flags("xmlfile"), 4);
    EXPECT_EQ(Flags("txtfile"), 5);
    EXPECT_TRUE(Listed(form).empty());
    EXPECT_EQ(form.State.GetCount(), 0);
    EXPECT_FALSE(form.btnDelete->isEnabled());
}

TEST_F(Glimmon, RestoringOnlyTheSelectedAndNothingOnNo) {
    SetData("PDF=8,XML=0");
    machine_store::WriteInteger(kClassesKey + std::string("AcroExch.Document"), "BrowserFlags", 36);
    machine_store::WriteInteger(kClassesKey + std::string("xmlfile"), "BrowserFlags", 36);
    TfrmMain form;
    // The start has selected the first row, and the list allows several selections, so PDF would
    // be restored along with XML if it were not cleared first.
    form.lbxExtension->clearSelection();
    form.lbxExtension->item(1)->setSelected(true);
    {
        ui::ScriptedMessages messages;
        messages.Answer(ui::kResultNo);
        form.btnDelete->Click();
        EXPECT_EQ(Listed(form), (std::vector<std::string>{"PDF", "XML"}));
    }
    // The refusal left the selection as it was, so this second click applies to XML again.
    ui::ScriptedMessages messages;
    form.btnDelete->Click();
    EXPECT_EQ(Listed(form), std::vector<std::string>{"PDF"});
    EXPECT_EQ(form.State.GetCommaText(), "PDF=8");
    EXPECT_EQ(Flags("xmlfile"), 0);
    EXPECT_EQ(Flags("AcroExch.Document"), 36);
}

TEST_F(Glimmon, ButtonsFollowTheEditAndTheSelection) {
    TfrmMain form;
    EXPECT_FALSE(form.btnAdd->isEnabled());
    EXPECT_FALSE(form.btnDelete->isEnabled());
    // The text is trimmed for the test of emptiness only: three blanks leave the button off, while
    // " x " switches it on.
    for (const auto& [text, enabled] : std::vector<std::pair<std::string, bool>>{{"pdf", true}, {"   ", false}, {"", false}, {" x ", true}}) {
        form.edtExtension->SetText(text);
        EXPECT_EQ(form.btnAdd->isEnabled(), enabled) << "'" << text << "'";
    }
    // The row goes into the list alone, without an entry in State, which is enough to test the
    // selection. It is removed at the end so that the two lists agree again before the form goes.
    form.lbxExtension->addItem("PDF");
    form.lbxExtension->item(0)->setSelected(true);
    EXPECT_TRUE(form.btnDelete->isEnabled());
    form.lbxExtension->clearSelection();
    EXPECT_FALSE(form.btnDelete->isEnabled());
    form.lbxExtension->clear();
}

TEST_F(Glimmon, ScreenshotOfTheDialog) {
    // Two entries with their flags at 36 fill the list without any question at the start, as no
    // answers are scripted here.
    SetData("PDF=8,XML=0");
    machine_store::WriteInteger(kClassesKey + std::string("AcroExch.Document"), "BrowserFlags", 36);
    machine_store::WriteInteger(kClassesKey + std::string("xmlfile"), "BrowserFlags", 36);
    TfrmMain form;
    form.edtExtension->SetText("doc");
    form.Show();
    const QImage image = form.grab().toImage();
    EXPECT_EQ(image.width(), 317);
    EXPECT_EQ(image.height(), 270);
    // Not one flat colour: the list, the edit and the buttons are drawn.
    std::set<QRgb> colours;
    // Every third pixel in both directions is enough for counting colours: 106 by 90 samples of
    // the 317 by 270 picture.
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 8u);
    const std::string folder = std::string(VT_BINARY_DIR) + "/screenshots";
    // Saving an image does not create folders, so the folder has to exist first.
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(image.save(QString::fromStdString(folder + "/glimmon_main.png")));
}

}  // namespace
