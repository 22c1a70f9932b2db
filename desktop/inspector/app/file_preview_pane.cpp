/*
 * Keeps one maker for the whole process and builds panes with it, or falls back to a label that
 * shows only the state text. Since the maker is looked up at each call, setting it affects later
 * panes and leaves existing ones alone.
 */
#include "desktop/inspector/app/file_preview_pane.h"

#include <QLabel>

#include "desktop/common/files/file_tools.h"
#include "platform/qt/qt_text.h"

namespace {

// A static inside the function exists from the first call on, so the maker can be set at any point
// of program start.
TFilePreviewPaneMaker& Maker() {
    static TFilePreviewPaneMaker maker;
    return maker;
}

// Without the file-preview views: the state label alone.
class TStatePreviewPane : public TFilePreviewPane {
public:
    explicit TStatePreviewPane(QWidget* Parent) : label_(new QLabel(Parent)) {
        label_->setObjectName("lblState");
        label_->setAlignment(Qt::AlignCenter);
        label_->setWordWrap(true);
        // Starts with the text for no selection.
        PreviewFile({}, false);
    }
    QWidget* Widget() override { return label_; }
    void PreviewFile(const std::string& Path, bool) override {
        // A present file gives an empty text and so a blank label.
        label_->setText(platform::qt::ToQString(PreviewStateText(Path)));
    }
    void SetDataWord(const std::string&) override {}
    void RepaintPicture() override {}

private:
    QLabel* label_;
};

}  // namespace

void SetFilePreviewPaneMaker(TFilePreviewPaneMaker Value) {
    Maker() = std::move(Value);
}

std::unique_ptr<TFilePreviewPane> MakeFilePreviewPane(QWidget* Parent) {
    // An empty maker, whether never set or set to null, leads to the label pane.
    if (Maker()) return Maker()(Parent);
    return std::make_unique<TStatePreviewPane>(Parent);
}

std::string PreviewStateText(const std::string& Path) {
    if (Path.empty()) return "ファイルが選択されていません。";
    if (Path == "@MULTISELECTED") return "複数のファイルが選択されているため、プレビューを表示することができません。";
    if (!FileExistsEx(Path)) return "選択されたファイルが、読み込まれているメディアに存在しません。";
    return {};
}
