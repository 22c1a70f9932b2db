// TPdfView: a PDF shown page below page in a scrolling view (poppler). Loading a file
// that is no PDF, or is damaged, shows nothing and answers false.
#pragma once

#include <QImage>
#include <QScrollArea>
#include <memory>
#include <string>

class QVBoxLayout;

class TPdfView : public QScrollArea {
public:
    explicit TPdfView(QWidget* Parent = nullptr);
    ~TPdfView() override;

    // Path in CP932. Replaces what was shown.
    bool LoadFile(const std::string& Path);
    void Clear();
    int PageCount() const { return pageCount_; }
    // A page at the resolution (dots per inch); a null image outside the pages.
    QImage RenderPage(int Index, double Dpi) const;
    const std::string& FileName() const { return fileName_; }

private:
    struct Document;
    std::unique_ptr<Document> document_;
    QWidget* pages_ = nullptr;
    QVBoxLayout* layout_ = nullptr;
    int pageCount_ = 0;
    std::string fileName_;
};
