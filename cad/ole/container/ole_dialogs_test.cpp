// Paste special and insert object, offscreen: the formats listed, the choice honoured,
// and the insert dialog with nothing to offer.
#include "cad/ole/container/ole_dialogs.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QRadioButton>

#include <tuple>
#include <utility>
#include <vector>

#include "cad/kernel/util/local_resource.h"
#include "cad/ole/automation/dorrit_entry.h"
#include "cad/ole/container/testdata/cntr_host.h"
#include "platform/qt/qt_text.h"
#include "platform/ui/message_sink.h"

namespace {

using namespace platform::com;
using cntr_testing::Host;

// DataObject and the clipboard take their bytes as std::string, so the file is copied into one;
// zero bytes inside it survive because the length comes from the iterators.
std::string FileBytes(const char* name) {
    const std::vector<std::uint8_t> bytes = cntr_testing::ReadTestFile(name);
    return std::string(bytes.begin(), bytes.end());
}

// Installs a dialog runner for one scope. Declare it after the locals its lambda captures by
// reference: it is then destroyed before them, and no later dialog can call into dead variables.
struct Runner {
    explicit Runner(DialogRunner r) { SetDialogRunner(std::move(r)); }
    ~Runner() { SetDialogRunner(nullptr); }
};

// Runs the same command twice over one clipboard, first as a link and then as a plain paste, with
// the flag link switching the runner's answer between the runs.
TEST(PasteSpecial, TheHostsFormatsAreListedAndTheChoiceIsPasted) {
    Host host;
    host.helper->RegisterClipFormat("DrawHost Item");
    CDorritViewHelper::m_strItemName = "DrawHost Drawing\nDrawHost Drawing as an object";
    platform::ui::MemoryClipboard clipboard;
    clipboard.SetData("image/x-dib", FileBytes("magick_30x20.dib"), false);
    // The last argument is true here so that the DIB set just before stays on the clipboard beside
    // the bitmap.
    clipboard.SetData("image/bmp", FileBytes("magick_30x20.bmp"), true);

    platform::ui::ScriptedMessages messages;
    QStringList listed;
    bool link = true;
    Runner runner([&](QDialog& dialog) {
        auto* list = dialog.findChild<QListWidget*>("formats");
        // The runner is called once for each command, so the list is emptied first and ends up
        // holding the second run's rows.
        listed.clear();
        for (int i = 0; i < list->count(); ++i) listed << list->item(i)->text();
        list->setCurrentRow(1);  // the bitmap
        // Done after the row is chosen, because changing the row runs the dialog's update, which
        // may move the choice back to paste.
        dialog.findChild<QRadioButton*>(link ? "pasteLink" : "paste")->setChecked(true);
        dialog.resize(360, 240);
        const QImage shot = dialog.grab().toImage();
        EXPECT_FALSE(shot.isNull());
        shot.save(VT_BINARY_DIR "/paste_special.png");  // in the build folder, to look at
        return kDialogOk;
    });
    // A link needs a server: none here, so the creation fails with its message.
    host.helper->OnEditPasteSpecial();
    // The runner answered OK, yet CreateItem returns false for a selection type other than
    // kPasteStatic, so no item may remain behind.
    EXPECT_TRUE(host.Items().empty());
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text, CQoLocalResource::ToString(DorritExtensionModule(), 1000));
    link = false;
    host.helper->OnEditPasteSpecial();
    // Only the formats the clipboard holds: the DIB and the bitmap, in the dialog's order.
    EXPECT_EQ(listed, (QStringList{platform::qt::ToQString("デバイス非依存ビットマップ"),
                                   platform::qt::ToQString("ビットマップ")}));
    // One item after two commands shows that the failed link left nothing in the host.
    ASSERT_EQ(host.Items().size(), 1u);
    // The DIB is also on the clipboard and comes first in StaticFormatOf, so CF_BITMAP here proves
    // that the chosen row was honoured.
    EXPECT_EQ(host.Items()[0]->GetPresentationFormat(), CF_BITMAP);
    EXPECT_EQ(host.Items()[0]->Item()->GetLastError(), 0u);
}

// The data carries a private item with a descriptor of another class, and a DIB; the dialog must
// list the picture alone, and cancelling must leave the host unchanged.
TEST(PasteSpecial, CancelPastesNothingAndAnObjectOfTheHostFamilyOffersPicturesOnly) {
    Host host;
    host.helper->RegisterClipFormat("DrawHost Item");
    platform::ui::MemoryClipboard clipboard;
    DataObject offer;
    offer.SetData(CDorritViewHelper::m_cfItemPrivate, "item");
    offer.SetData(CF_DIB, FileBytes("magick_30x20.dib"));
    OBJECTDESCRIPTOR desc{};
    desc.cbSize = sizeof desc;
    desc.clsid = *CDorritViewHelper::GetDocCLSID();
    // Flipping bits with a nonzero mask always gives a class identifier different from the
    // document's own.
    desc.clsid.Data1 ^= 0x4200;
    offer.SetData(CDorritViewHelper::m_cfObjectDescriptor, std::string(reinterpret_cast<const char*>(&desc), sizeof desc));
    offer.SetClipboard();
    // Starts at a count no list can have, so a runner that was never called fails the check below.
    int rows = -1;
    Runner runner([&](QDialog& dialog) {
        rows = dialog.findChild<QListWidget*>("formats")->count();
        return kDialogCancel;
    });
    host.helper->OnEditPasteSpecial();
    EXPECT_EQ(rows, 1);  // the DIB; the host's item is not offered
    EXPECT_TRUE(host.Items().empty());
}

// The choice made in the dialog, by the format's name; what the paste gives.
TEST(PasteSpecial, AStaticPasteIsMadeOfTheChosenPicture) {
    const std::vector<std::uint8_t> emfBytes = cntr_testing::SmallEmf();
    const std::string emf(emfBytes.begin(), emfBytes.end()), bmp = FileBytes("magick_30x20.bmp"),
                      dib = FileBytes("magick_30x20.dib");
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> clipboard;  // MIME type, bytes
        const char* chosen;
        CLIPFORMAT presentation;  // of the item made; 0xFFFF: no item
    } cases[] = {
        // A bitmap chosen beside a metafile: the item is made of the bitmap, not of the
        // metafile the data prefers.
        {"bitmap beside a metafile", {{"image/x-emf", emf}, {"image/bmp", bmp}}, "ビットマップ", CF_BITMAP},
        // The enhanced metafile among the other formats: a static picture, made of it.
        {"enhanced metafile", {{"image/x-emf", emf}, {"image/bmp", bmp}}, "拡張メタファイル", 0},
        // A bitmap that does not read: the static picture the data gives otherwise.
        {"damaged bitmap", {{"image/bmp", "BM broken"}, {"image/x-dib", dib}}, "ビットマップ", CF_DIB},
        {"nothing that reads", {{"image/bmp", "BM broken"}}, "ビットマップ", 0xFFFF},
    };
    // Each case gets a fresh host, clipboard and message recorder, so the counts below belong to
    // that case alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Host host;
        platform::ui::MemoryClipboard clipboard;
        bool keep = false;
        // The first format goes in with keep false and starts the clipboard afresh; once one is
        // accepted keep stays true, so later formats are added beside it.
        for (const auto& [mime, bytes] : c.clipboard) keep = clipboard.SetData(mime, bytes, keep) || keep;
        platform::ui::ScriptedMessages messages;
        Runner runner([&](QDialog& dialog) {
            auto* list = dialog.findChild<QListWidget*>("formats");
            // Rows are found by name because their numbers depend on which formats the case
            // offers.
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->text() == platform::qt::ToQString(c.chosen)) list->setCurrentRow(i);
            return kDialogOk;
        });
        host.helper->OnEditPasteSpecial();
        // Both attempts of CreateItem fail on the broken bitmap: first the bitmap alone, then the
        // full data, which holds nothing else.
        if (c.presentation == 0xFFFF) {
            EXPECT_TRUE(host.Items().empty());
            ASSERT_EQ(messages.Shown().size(), 1u);
            EXPECT_EQ(messages.Shown()[0].text, CQoLocalResource::ToString(DorritExtensionModule(), 1000));
            continue;
        }
        ASSERT_EQ(host.Items().size(), 1u);
        EXPECT_EQ(host.Items()[0]->GetType(), OT_STATIC);
        // The enhanced metafile case expects 0 because CreateStaticFromData stores a separate
        // presentation just for the other formats.
        EXPECT_EQ(host.Items()[0]->GetPresentationFormat(), c.presentation);
        EXPECT_FALSE(host.Items()[0]->GetPictureBytes().empty());
    }
}

// Compares the base class's answer with the override's for the same choice. The dialog asks which
// formats are available and does not read the bytes, so filler data is enough.
TEST(PasteSpecial, AnEnhancedMetafileAmongTheOtherFormatsIsAStaticPaste) {
    DataObject data;
    data.SetData(CF_ENHMETAFILE, std::string(64, '\0'));
    data.SetData(CF_BITMAP, "BM");
    COlePasteSpecialDialogEx dialog(COlePasteSpecialDialog::kSelectPaste, &data);
    dialog.AddStandardFormats(false);
    dialog.AddFormat(CF_ENHMETAFILE, "拡張メタファイル", "", false);
    // Of the standard formats the data offers the bitmap alone, so row 0 is the bitmap and row 1
    // the enhanced metafile added after them.
    for (const auto& [row, plain, ex] : {std::tuple{0, COlePasteSpecialDialog::kPasteStatic, COlePasteSpecialDialog::kPasteStatic},
                                         std::tuple{1, COlePasteSpecialDialog::kPasteOther, COlePasteSpecialDialog::kPasteStatic}}) {
        Runner runner([row = row](QDialog& d) {
            d.findChild<QListWidget*>("formats")->setCurrentRow(row);
            return kDialogOk;
        });
        ASSERT_EQ(dialog.DoModal(), kDialogOk);
        // The qualified call bypasses the virtual override and reads the type DoModal stored.
        EXPECT_EQ(dialog.COlePasteSpecialDialog::GetSelectionType(), plain) << row;
        EXPECT_EQ(dialog.GetSelectionType(), ex) << row;
    }
}

// Naming a file gets the dialog accepted, but the command must still make no item, show its one
// message and clear the paste position.
TEST(InsertObject, TheDialogOffersNoClassAndAFileCreatesNothing) {
    platform::ui::ScriptedMessages messages;
    Host host;
    int classes = -1;
    bool okWithoutFile = true;
    Runner runner([&](QDialog& dialog) {
        classes = dialog.findChild<QListWidget*>("classes")->count();
        okWithoutFile = dialog.findChild<QRadioButton*>("createNew")->isChecked();
        // The file choice and a name together enable OK; without them DoModal would turn the
        // runner's answer into cancel.
        dialog.findChild<QRadioButton*>("fromFile")->setChecked(true);
        dialog.findChild<QLineEdit*>("file")->setText("/tmp/drawing.xls");
        return kDialogOk;
    });
    // Sets a pending position first, so that the last check can see the command reset it.
    host.helper->SetPastePosition(5, 5, true);
    host.helper->OnInsertObject();
    EXPECT_EQ(classes, 0);
    EXPECT_TRUE(okWithoutFile);  // Create New comes first
    EXPECT_TRUE(host.Items().empty());
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text, CQoLocalResource::ToString(DorritExtensionModule(), 1000));
    EXPECT_EQ(host.helper->m_bPastePos, 0);
}

}  // namespace
