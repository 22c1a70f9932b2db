// TfrmXMLPreview, "XML確認": the index XML files of the opened deliverable, one tab per
// management file, rendered with their style sheets. TfrmPreviewOrigin keeps the path
// of the file shown.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/forms.h"

class QLabel;
class QTabBar;
class QTextBrowser;
class TConstructionFolder;
class TDocumentProperty;
class TFormControl;
class TInspectData;

class TfrmPreviewOrigin : public platform::vcl::TForm {
public:
    using platform::vcl::TForm::TForm;
    const std::string& FileName() const { return fileName_; }

protected:
    std::string fileName_;
};

struct TXmlPreviewTab {
    std::string Caption;
    const TDocumentProperty* Property = nullptr;
};

// The tabs of the construction's edition: one "台帳" for the first register property
// (kinds 17 and 22) of a category 6 or 7 edition; no tab for kinds 0, 3, 5, 7, 10, 12,
// 14, 15, 18 and 19; the photo property (13) only when a medium held photos or the
// edition is of category 1 to 3; meetings (4) and plans (6) only when their folder is
// present.
std::vector<TXmlPreviewTab> XmlPreviewTabs(const TConstructionFolder& Construction, bool PhotoMediaFound);
// The index file of a tab: the deliverable folder, the property's folder and its file.
std::string XmlPreviewPath(const std::string& DeliveryFolder, const TDocumentProperty& Property);

// Why a file is no well-formed XML, as the preview states it above the file's text: the
// line and column of the fault (when known) and the reason in Japanese ("12 行目、3 文字目:
// タグ <名称> が閉じられないまま、データが終わっています。"). Reason is the parser's
// (CP932); the result is CP932.
std::string XmlFaultText(const std::string& Reason, int Line, int Column);

class TfrmXMLPreview : public TfrmPreviewOrigin {
public:
    TfrmXMLPreview(QWidget* Owner, std::string DeliveryFolder, std::vector<TXmlPreviewTab> Tabs);
    ~TfrmXMLPreview() override;
    void ShowTab(int Index);
    void LoadFile(const std::string& Path);

    QTabBar* tbcPreview = nullptr;
    QTextBrowser* webBrowser = nullptr;
    QWidget* pnlRight = nullptr;
    QLabel* stxt = nullptr;

private:
    // A file that is no well-formed XML: the fault with its line, then the file's text.
    void ShowFault(const std::string& Path);

    std::string folder_;
    std::vector<TXmlPreviewTab> tabs_;
    TFormControl* formControl_ = nullptr;
};

// Builds the form for the deliverable's index files, shows the first tab and runs it
// modally.
void ShowXmlPreview(const TInspectData& Deliverable);
