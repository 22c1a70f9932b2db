/*
 * Exercises the tabbed result-form container and the one-view PDF keeper on real widgets. The
 * container tests dock, show and undock forms and read back the slots, page captions and callback
 * counts after each step, so later checks rest on the slot state left by earlier ones. Layout
 * results are measured only after the event loop has run. Ownership runs through all of them: an
 * undocked form is deleted by the test, a docked one by the container. The last test needs the
 * process-wide PDF keeper to be empty when it starts.
 */
#include "desktop/inspector/app/multi_form_container.h"

#include <QApplication>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QPdfWriter>
#include <QPointer>
#include <filesystem>

#include "desktop/inspector/app/pdf_view.h"
#include "platform/qt/qt_text.h"
#include "platform/vcl/comctrls.h"

namespace vcl = platform::vcl;

namespace {

// The form has no parent, so the caller must delete it unless it is still docked when the
// container is destroyed.
vcl::TForm* NewForm(const std::string& Caption) {
    auto* form = new vcl::TForm;
    form->SetCaption(Caption);
    return form;
}

TEST(MultiFormContainer, SlotsArePagesTakenAgainWhenFreed) {
    TfrmMultiFormContainer container;
    container.Show();
    int emptied = 0;
    container.OnEmptied = [&](TfrmMultiFormContainer* C) {
        EXPECT_EQ(C, &container);
        ++emptied;
    };
    vcl::TForm* a = NewForm("データチェック結果");
    vcl::TForm* b = NewForm("検査履歴");
    vcl::TForm* c = NewForm("レイヤ名チェック結果");
    for (vcl::TForm* f : {a, b, c}) DockForm(container, f);
    EXPECT_EQ(container.PageControl->PageCount(), 3);
    EXPECT_EQ(FindSlot(container, b), 1);

    UndockForm(container, b);
    EXPECT_FALSE(container.PageControl->Pages(1)->TabVisible());
    EXPECT_EQ(FindSlot(container, b), -1);
    vcl::TForm* d = NewForm("写真改竄チェック結果");
    DockForm(container, d);  // the lowest free page
    EXPECT_EQ(FindSlot(container, d), 1);
    EXPECT_EQ(container.PageControl->PageCount(), 3);
    EXPECT_TRUE(container.PageControl->Pages(1)->TabVisible());
    EXPECT_EQ(container.PageControl->Pages(1)->Caption(), "写真改竄チェック結果");

    // Docked again: same page, caption refreshed.
    d->SetCaption("写真改竄チェック結果 (2)");
    DockForm(container, d);
    EXPECT_EQ(FindSlot(container, d), 1);
    EXPECT_EQ(container.PageControl->Pages(1)->Caption(), "写真改竄チェック結果 (2)");

    // A form that is not docked is neither shown nor undocked, and takes no free slot.
    vcl::TForm* stranger = NewForm("よそ");
    UndockForm(container, a);
    EXPECT_EQ(FindFreeSlot(container), 0);
    ShowDockedForm(container, stranger);
    UndockForm(container, stranger);
    EXPECT_EQ(container.Slots[0], nullptr);
    EXPECT_FALSE(stranger->isVisible());

    // Freed pages are hidden, not removed, so this form keeps index 2 although page 0 is free.
    ShowDockedForm(container, c);
    EXPECT_EQ(container.PageControl->ActivePageIndex(), 2);
    EXPECT_TRUE(c->isVisible());

    // The slots are now null, d, null: one form is left, so the emptied callback must wait for the
    // next undocking.
    UndockForm(container, c);
    EXPECT_EQ(emptied, 0);
    UndockForm(container, d);
    EXPECT_EQ(emptied, 1);
    UndockForm(container, d);  // nothing docked any more: no second call
    EXPECT_EQ(emptied, 1);
    // Undocking left a to d as children of the container. Deleting them here, while it still
    // lives, detaches them from it, so none is freed twice.
    for (vcl::TForm* f : {a, b, c, d, stranger}) delete f;
}

// A page lower than its form scrolls it at its least size; the container tells the
// height that shows it whole, and its host hears when the form comes to need more. An
// undocked form leaves its page's scroller free for the next.
TEST(MultiFormContainer, AFormKeepsItsLeastSizeAndTheContainerTellsWhatItNeeds) {
    TfrmMultiFormContainer container;
    container.resize(600, 100);
    container.Show();
    vcl::TForm* form = NewForm("オリジナルファイル検索");
    auto* layout = new QVBoxLayout(form);
    auto* part = new QWidget(form);
    part->setMinimumHeight(250);
    layout->addWidget(part);
    DockForm(container, form);
    ShowDockedForm(container, form);
    QApplication::processEvents();
    QScrollArea* scroller = PageScroller(container.PageControl->Pages(0));
    ASSERT_NE(scroller, nullptr);
    EXPECT_EQ(scroller->widget(), form);
    EXPECT_GE(form->height(), form->minimumSizeHint().height());
    EXPECT_GT(form->height(), scroller->viewport()->height());

    const int need = container.NeededHeight();
    EXPECT_GE(need, form->minimumSizeHint().height());
    // The width stays at 600, since a narrower page could bring in the horizontal scroll bar and
    // change the height needed.
    container.resize(600, need);
    QApplication::processEvents();
    EXPECT_EQ(form->height(), scroller->viewport()->height()) << "whole at the height told, no more";

    int told = 0;
    container.OnNeedsHeight = [&](TfrmMultiFormContainer*) { ++told; };
    part->setMinimumHeight(400);
    // The first round can deliver the layout request, whose handler only starts a zero timer; the
    // second lets that timer run. Requests arriving while it is pending are merged, hence one
    // call.
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(told, 1);
    EXPECT_GT(container.NeededHeight(), need);

    UndockForm(container, form);
    EXPECT_EQ(scroller->widget(), nullptr);
    EXPECT_EQ(form->parentWidget(), &container);
    vcl::TForm* next = NewForm("検査履歴");
    DockForm(container, next);
    EXPECT_EQ(scroller->widget(), next);
    delete form;  // the docked one goes with the container
}

// The guarded pointers turn null when their forms are deleted, which shows the release without
// touching freed memory.
TEST(MultiFormContainer, DestroyingReleasesEveryDockedForm) {
    QPointer<vcl::TForm> a = NewForm("a");
    QPointer<vcl::TForm> b = NewForm("b");
    {
        TfrmMultiFormContainer container;
        DockForm(container, a);
        DockForm(container, b);
    }
    EXPECT_TRUE(a.isNull());
    EXPECT_TRUE(b.isNull());
}

TEST(DmyBrowser, OffersTheFirstViewAndShowsPdfPages) {
    const std::string path = std::string(VT_BINARY_DIR) + "/testhome/tmp/app_two_pages.pdf";
    {
        // The inner scope ends the painter and then the writer, so the PDF is complete on disk
        // before it is loaded.
        QPdfWriter writer(QString::fromStdString(path));
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&writer);
        painter.fillRect(0, 0, writer.width(), writer.height(), Qt::black);
        writer.newPage();
        painter.drawText(100, 100, "2");
    }
    auto first = std::make_unique<TfrmDmyBrowser>();
    auto second = std::make_unique<TfrmDmyBrowser>();
    ASSERT_EQ(GetPdfBrowser(), first->DmyBrowser);
    TPdfView* view = GetPdfBrowser();
    ASSERT_TRUE(view->LoadFile(path));
    EXPECT_EQ(view->PageCount(), 2);
    const QImage page = view->RenderPage(0, 36);
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(QColor(page.pixel(page.width() / 2, page.height() / 2)), QColor(Qt::black));
    // Page 1 has only a small text near its top left corner, so its centre stays white. Both pages
    // are A4, so the first image's size gives the centre here too. Index 2 is past the end and
    // yields a null image.
    EXPECT_EQ(QColor(view->RenderPage(1, 36).pixel(page.width() / 2, page.height() / 2)), QColor(Qt::white));
    EXPECT_TRUE(view->RenderPage(2, 36).isNull());

    // Not a PDF: nothing shown.
    const std::string text = std::string(VT_BINARY_DIR) + "/testhome/tmp/app_not.pdf";
    std::FILE* f = std::fopen(text.c_str(), "wb");
    std::fputs("plain text", f);
    std::fclose(f);
    EXPECT_FALSE(view->LoadFile(text));
    // The count falls from 2 to 0: a failed load also drops the document shown before.
    EXPECT_EQ(view->PageCount(), 0);

    // Destroying the form destroys its view, which clears the keeper. The second view was turned
    // down when offered and does not move up, although it still exists.
    first.reset();
    EXPECT_EQ(GetPdfBrowser(), nullptr);
}

}  // namespace
