/*
 * Shows a PDF as a column of page pictures in a scroll area. LoadFile renders every page at screen
 * resolution up front, so scrolling only moves finished labels, and a long document costs its time
 * and memory at loading.
 */
#include "desktop/inspector/app/pdf_view.h"

#include <QLabel>
#include <QVBoxLayout>
#include <poppler-qt6.h>

#include "platform/qt/qt_text.h"
#include "platform/text/text.h"

struct TPdfView::Document {
    std::unique_ptr<Poppler::Document> pdf;
};

namespace {

constexpr double kScreenDpi = 96.0;

}  // namespace

TPdfView::TPdfView(QWidget* Parent) : QScrollArea(Parent), document_(std::make_unique<Document>()) {
    pages_ = new QWidget(this);
    layout_ = new QVBoxLayout(pages_);
    layout_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setWidget(pages_);
    setWidgetResizable(true);
}

// Defaulted here, where Document is complete, because unique_ptr cannot delete an incomplete type.
TPdfView::~TPdfView() = default;

void TPdfView::Clear() {
    // takeAt hands over the layout item but not its label, so both are deleted.
    while (QLayoutItem* item = layout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    document_->pdf.reset();
    pageCount_ = 0;
    fileName_.clear();
}

bool TPdfView::LoadFile(const std::string& Path) {
    Clear();
    std::unique_ptr<Poppler::Document> pdf =
        Poppler::Document::load(QString::fromStdString(platform::text::ToUtf8(Path)));
    // A file that needs a password is refused like an unreadable one, and the view stays empty
    // after the Clear above.
    if (!pdf || pdf->isLocked()) return false;
    pdf->setRenderHint(Poppler::Document::Antialiasing);
    pdf->setRenderHint(Poppler::Document::TextAntialiasing);
    document_->pdf = std::move(pdf);
    pageCount_ = document_->pdf->numPages();
    fileName_ = Path;
    for (int i = 0; i < pageCount_; ++i) {
        auto* label = new QLabel(pages_);
        label->setPixmap(QPixmap::fromImage(RenderPage(i, kScreenDpi)));
        layout_->addWidget(label);
    }
    return true;
}

QImage TPdfView::RenderPage(int Index, double Dpi) const {
    if (!document_->pdf || Index < 0 || Index >= pageCount_) return {};
    std::unique_ptr<Poppler::Page> page = document_->pdf->page(Index);
    return page ? page->renderToImage(Dpi, Dpi) : QImage();
}
