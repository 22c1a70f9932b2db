/*
 * Checks the clipboard against Qt itself: what goes in through platform::ui is looked at through
 * QClipboard as well as read back, so an error made alike in writing and reading still shows. The
 * fixture needs a running QGuiApplication and swaps the process's clipboard for each test.
 * Lifetimes of delayed sources are followed with weak pointers. The last test works on drag data
 * alone and needs no fixture.
 */
#include "platform/qt/clipboard.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <map>
#include <memory>
#include <string>

#include "platform/ui/clipboard.h"

namespace {

namespace ui = platform::ui;

// The Qt clipboard installed for one test; the process's clipboard before it comes back.
class QtClipboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to be read before InstallClipboard replaces it, or TearDown would have nothing to
        // restore.
        previous_ = ui::GetClipboard();
        platform::qt::InstallClipboard();
        // Qt's clipboard is shared by the tests of the process, so what an earlier one left is
        // cleared.
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override { ui::SetClipboard(previous_); }

private:
    ui::Clipboard* previous_ = nullptr;
};

TEST_F(QtClipboardTest, AnImageGoesThroughQtWithItsRowsAndColours) {
    ui::Clipboard* clipboard = ui::GetClipboard();
    ASSERT_NE(clipboard, nullptr);
    // 2 x 2: red, green on the top row; blue, white below.
    const ui::ClipboardImage put{2, 2, {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu}};
    ASSERT_TRUE(clipboard->SetImage(put, false));

    const QImage seen = QGuiApplication::clipboard()->image();
    ASSERT_EQ(seen.size(), QSize(2, 2));
    // The mask removes the top byte, leaving the colour alone to compare.
    EXPECT_EQ(seen.pixel(0, 0) & 0xFFFFFFu, 0xFF0000u);
    // Column 0 of row 1 is the third word, blue; with rows and columns swapped it would be green.
    EXPECT_EQ(seen.pixel(0, 1) & 0xFFFFFFu, 0x0000FFu);

    ui::ClipboardImage back;
    ASSERT_TRUE(clipboard->GetImage(&back));
    EXPECT_EQ(back.width, 2);
    EXPECT_EQ(back.height, 2);
    // The whole words match because all four pixels were put opaque; reading sets alpha to 0xFF.
    EXPECT_EQ(back.pixels, put.pixels);
}

TEST_F(QtClipboardTest, FormatsAreReplacedUnlessTheOthersAreKept) {
    ui::Clipboard* clipboard = ui::GetClipboard();
    QGuiApplication::clipboard()->setText("kept");
    // The length is given because the bytes contain zeros; without it the string would end after
    // the first byte.
    const std::string emf("\x01\x00\x00\x00\xFF", 5);
    ASSERT_TRUE(clipboard->SetData("image/x-emf", emf, true));
    std::string got;
    ASSERT_TRUE(clipboard->GetData("image/x-emf", &got));
    EXPECT_EQ(got, emf);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");

    ASSERT_TRUE(clipboard->SetImage(ui::ClipboardImage{1, 1, {0xFF808080u}}, false));
    // Putting the image without keeping the others removes both the bytes and the text.
    EXPECT_FALSE(clipboard->GetData("image/x-emf", nullptr));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
    // A 2 x 2 image needs 4 pixels and gets 1, so it is refused.
    EXPECT_FALSE(clipboard->SetImage(ui::ClipboardImage{2, 2, {0xFF000000u}}, false))
        << "too few pixels";
}

// A source that counts what it is asked to render.
class CountingSource : public ui::Clipboard {
public:
    bool GetImage(ui::ClipboardImage*) const override { return false; }
    bool GetData(const std::string& format, std::string* out) const override {
        // Refused before the count, so `asked` holds only formats that were rendered; a call with
        // a null `out` is not counted either.
        if (format == "image/x-broken") return false;
        if (out == nullptr) return true;
        ++asked[format];
        *out = "bytes of " + format;
        return true;
    }
    bool SetImage(const ui::ClipboardImage&, bool) override { return false; }
    bool SetData(const std::string&, const std::string&, bool) override { return false; }
    mutable std::map<std::string, int> asked;
};

// Qt asks the source for a format only when a reader wants it, once; a flush puts the
// bytes in its place and lets the source go, and so does anything else put there.
TEST_F(QtClipboardTest, ADelayedSourceRendersAFormatOnlyWhenItIsRead) {
    ui::Clipboard* clipboard = ui::GetClipboard();
    auto source = std::make_shared<CountingSource>();
    const std::weak_ptr<CountingSource> watched = source;
    // A plain pointer, usable only while the clipboard keeps the source alive, that is until the
    // flush below.
    const CountingSource* counts = source.get();
    ASSERT_TRUE(clipboard->SetDelayed(source, {"image/x-emf", "image/bmp", "image/x-broken"}));
    // Leaves the clipboard's data as the only owner, which the expiry check after the flush relies
    // on.
    source.reset();
    EXPECT_TRUE(clipboard->IsDelayedOwner(counts));
    const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(offered, nullptr);
    EXPECT_EQ(offered->formats(), (QStringList{"image/x-emf", "image/bmp", "image/x-broken"}));
    // Listing the formats, the broken one included, must not have rendered any.
    EXPECT_TRUE(counts->asked.empty());
    EXPECT_EQ(offered->data("image/bmp"), QByteArray("bytes of image/bmp"));
    EXPECT_EQ(offered->data("image/bmp"), QByteArray("bytes of image/bmp"));
    // Two reads, one rendering: the second came from the cache.
    EXPECT_EQ(counts->asked, (std::map<std::string, int>{{"image/bmp", 1}}));
    EXPECT_TRUE(offered->data("image/x-broken").isEmpty());

    // Renders image/x-emf for the first time and takes image/bmp from the cache, then drops the
    // source; `counts` dangles from here on.
    ASSERT_TRUE(clipboard->FlushDelayed());
    EXPECT_TRUE(watched.expired());
    EXPECT_FALSE(clipboard->FlushDelayed());  // nothing delayed is left
    std::string bytes;
    ASSERT_TRUE(clipboard->GetData("image/x-emf", &bytes));
    // The source is gone, so these bytes come from the plain set.
    EXPECT_EQ(bytes, "bytes of image/x-emf");

    // Putting something else lets a delayed source go unasked.
    auto other = std::make_shared<CountingSource>();
    const std::weak_ptr<CountingSource> gone = other;
    // Moved in, so no owner remains in the test and setText alone decides when the source dies.
    ASSERT_TRUE(clipboard->SetDelayed(std::move(other), {"text/plain"}));
    QGuiApplication::clipboard()->setText("replaced");
    EXPECT_TRUE(gone.expired());
}

}  // namespace

namespace {

TEST(QtMimeData, DragDataIsReadByTypeAndMadeFromAClipboard) {
    platform::ui::MemoryClipboard source;
    source.SetData("image/x-dib", std::string("\0dib", 4), false);
    source.SetData("text/plain", "words", true);
    QMimeData* made = platform::qt::ToMimeData(source, {"image/x-dib", "image/bmp", "text/plain"});
    // The order is that of the request; image/bmp is missing because the source does not hold it.
    EXPECT_EQ(made->formats(), (QStringList{"image/x-dib", "text/plain"}));
    const platform::qt::MimeDataReader reader(made);
    std::string bytes;
    ASSERT_TRUE(reader.GetData("image/x-dib", &bytes));
    EXPECT_EQ(bytes, std::string("\0dib", 4));  // bytes, zeros included
    EXPECT_FALSE(reader.GetData("image/bmp", nullptr));
    // No data at all answers false instead of being dereferenced.
    EXPECT_FALSE(platform::qt::MimeDataReader(nullptr).GetData("text/plain", nullptr));
    // Not handed to a clipboard or drag, so the test still owns it; the reader only borrowed it.
    delete made;
}

}  // namespace
