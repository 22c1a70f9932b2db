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

#include "cad/kernel/util/local_resource.h"
#include "cad/ole/automation/dorrit_entry.h"
#include "cad/ole/container/testdata/cntr_host.h"
#include "platform/qt/qt_text.h"
#include "platform/ui/message_sink.h"

namespace {

using namespace platform::com;
using cntr_testing::Host;

std::string FileBytes(const char* name) {
    const std::vector<std::uint8_t> bytes = cntr_testing::ReadTestFile(name);
    return std::string(bytes.begin(), bytes.end());
}

struct Runner {
    explicit Runner(DialogRunner r) { SetDialogRunner(std::move(r)); }
    ~Runner() { SetDialogRunner(nullptr); }
};

TEST(PasteSpecial, TheHostsFormatsAreListedAndTheChoiceIsPasted) {
    Host host;
    host.helper->RegisterClipFormat("DrawHost Item");
    CDorritViewHelper::m_strItemName = "DrawHost Drawing\nDrawHost Drawing as an object";
    platform::ui::MemoryClipboard clipboard;
    clipboard.SetData("image/x-dib", FileBytes("magick_30x20.dib"), false);
    clipboard.SetData("image/bmp", FileBytes("magick_30x20.bmp"), true);

    platform::ui::ScriptedMessages messages;
    QStringList listed;
    bool link = true;
    Runner runner([&](QDialog& dialog) {
        auto* list = dialog.findChild<QListWidget*>("formats");
        listed.clear();
        for (int i = 0; i < list->count(); ++i) listed << list->item(i)->text();
        list->setCurrentRow(1);  // the bitmap
        dialog.findChild<QRadioButton*>(link ? "pasteLink" : "paste")->setChecked(true);
        dialog.resize(360, 240);
        const QImage shot = dialog.grab().toImage();
        EXPECT_FALSE(shot.isNull());
        shot.save("paste_special.png");  // in the test's working folder, to look at
        return kDialogOk;
    });
    // A link needs a server: none here, so the creation fails with its message.
    host.helper->OnEditPasteSpecial();
    EXPECT_TRUE(host.Items().empty());
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text, CQoLocalResource::ToString(DorritExtensionModule(), 1000));
    link = false;
    host.helper->OnEditPasteSpecial();
    // Only the formats the clipboard holds: the DIB and the bitmap, in the dialog's order.
    EXPECT_EQ(listed, (QStringList{platform::qt::ToQString("デバイス非依存ビットマップ"),
                                   platform::qt::ToQString("ビットマップ")}));
    ASSERT_EQ(host.Items().size(), 1u);
    EXPECT_EQ(host.Items()[0]->GetPresentationFormat(), CF_BITMAP);
    EXPECT_EQ(host.Items()[0]->Item()->GetLastError(), 0u);
}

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
    desc.clsid.Data1 ^= 0x4200;
    offer.SetData(CDorritViewHelper::m_cfObjectDescriptor, std::string(reinterpret_cast<const char*>(&desc), sizeof desc));
    offer.SetClipboard();
    int rows = -1;
    Runner runner([&](QDialog& dialog) {
        rows = dialog.findChild<QListWidget*>("formats")->count();
        return kDialogCancel;
    });
    host.helper->OnEditPasteSpecial();
    EXPECT_EQ(rows, 1);  // the DIB; the host's item is not offered
    EXPECT_TRUE(host.Items().empty());
}

TEST(InsertObject, TheDialogOffersNoClassAndAFileCreatesNothing) {
    platform::ui::ScriptedMessages messages;
    Host host;
    int classes = -1;
    bool okWithoutFile = true;
    Runner runner([&](QDialog& dialog) {
        classes = dialog.findChild<QListWidget*>("classes")->count();
        okWithoutFile = dialog.findChild<QRadioButton*>("createNew")->isChecked();
        dialog.findChild<QRadioButton*>("fromFile")->setChecked(true);
        dialog.findChild<QLineEdit*>("file")->setText("/tmp/drawing.xls");
        return kDialogOk;
    });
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
