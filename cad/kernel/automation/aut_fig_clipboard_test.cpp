// MakeImage without a file name: the picture goes to the offscreen platform's clipboard.
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <gtest/gtest.h>

#include "cad/kernel/automation/aut_flat.h"
#include "cad/kernel/automation/aut_host_testing.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_manager.h"

namespace {

using namespace platform::com;
using namespace aut_testing;

QClipboard* Clipboard() {
    static int argc = 1;
    static char name[] = "aut_clipboard_test";
    static char* argv[] = {name, nullptr};
    if (QGuiApplication::instance() == nullptr) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication* app = QGuiApplication::instance() != nullptr
                                      ? static_cast<QGuiApplication*>(QGuiApplication::instance())
                                      : new QGuiApplication(argc, argv);
    return app != nullptr ? QGuiApplication::clipboard() : nullptr;
}

TEST(AutFigClipboard, PicturesReplaceOrJoinTheClipboard) {
    QClipboard* clipboard = Clipboard();
    if (clipboard == nullptr) GTEST_SKIP() << "no clipboard in this process";
    const int no = qoFigCreate();
    ASSERT_GE(no, 0);
    CQoFig* fig = qoGetFigManager()->GetFig(no);
    const LinAttr attr{1, 2, 0, 0, 0, 0};
    fig->GetDtbCtrl()->Write(0, 1, DtLine{{0, 0}, {100, 80}}, attr);
    DispatchHost f = DispatchHost::Owning(qoGetFigDispatch(no));
    auto make = [&](const char* type, int x, int y, const char* option) {
        return f.I4("MakeImage", {Str(type), I4(x), I4(y), Str(""), Str(option)});
    };

    clipboard->setText("kept?");
    ASSERT_EQ(make("jpeg", 800, 600, ""), 0);
    const QMimeData* data = clipboard->mimeData();
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(data->hasImage());
    const QImage image = qvariant_cast<QImage>(data->imageData());
    EXPECT_EQ(image.width(), 800);
    EXPECT_EQ(image.height(), 600);
    EXPECT_FALSE(data->hasText());  // emptied first

    clipboard->setText("kept");
    ASSERT_EQ(make("EMF", 1000, 800, "NotEmptyClipboard"), 0);
    data = clipboard->mimeData();
    ASSERT_TRUE(data->hasFormat("image/x-emf"));
    EXPECT_EQ(data->data("image/x-emf").left(1), QByteArray("\x01", 1));  // EMR_HEADER
    EXPECT_EQ(data->text(), "kept");

    ASSERT_EQ(make("WMF", 0, 0, ""), 0);
    data = clipboard->mimeData();
    ASSERT_TRUE(data->hasFormat("image/x-wmf"));
    EXPECT_GT(data->data("image/x-wmf").size(), 18);
    EXPECT_FALSE(data->hasText());
    qoFigDestroy(no);
}

}  // namespace
