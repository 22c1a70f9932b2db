/*
 * Gives each document class its summary and tells which information field supplies its title or
 * key. Constructors make the summary, and the getters read the field through FieldOf at each call,
 * so a changed value shows at once. Collected documents also own a delivered file. TDrawing
 * redirects name, information and file to its first child, which its constructor must therefore
 * add before any of them is used.
 */
#include "desktop/inspector/model/documents.h"

#include "desktop/inspector/model/relations.h"

namespace {

// GetInfo is virtual, so for a drawing the value comes from the information of its drawing file.
std::string FieldOf(const TPovDocument& document, const char* name) {
    return document.GetInfo()->GetFieldValue(name);
}

constexpr char kSerialNumber[] = "シリアル番号";
constexpr char kDocumentName[] = "資料名";

}  // namespace

// ---- Index documents ----

TPlanDocument::TPlanDocument() {
    Summary = std::make_unique<TPlanSummary>();
}

std::string TPlanDocument::GetTitle() const {
    return FieldOf(*this, "施工計画書名称");
}

TOthrsDocument::TOthrsDocument() {
    Summary = std::make_unique<TOthrsSummaryH1606>();
}

std::string TOthrsDocument::GetTitle() const {
    return FieldOf(*this, kDocumentName);
}

TFacilityDocument::TFacilityDocument() {
    Summary = std::make_unique<TFacilitySummary>();
}

std::string TFacilityDocument::GetTitle() const {
    return FieldOf(*this, "設備図書名称");
}

// Only the title field differs. The summary made by the base constructor remains a
// TFacilitySummary.
std::string TAgricultureFacilityDocument::GetTitle() const {
    return FieldOf(*this, "完成図書名称");
}

TRegisterDocument::TRegisterDocument() {
    Summary = std::make_unique<TRegisterSummary>();
}

std::string TRegisterDocument::GetTitle() const {
    return FieldOf(*this, kDocumentName);
}

TMeetDocument::TMeetDocument() : RelationShip(std::make_unique<TRelationShip>(this)) {
    Summary = std::make_unique<TMeetSummary>();
}

// Defined here because the header only declares TRelationShip, and the unique_ptr needs the
// complete class to delete it.
TMeetDocument::~TMeetDocument() = default;

std::string TMeetDocument::GetTitle() const {
    return FieldOf(*this, "打合せ簿名称");
}

std::string TMeetDocument::GetKey() const {
    return FieldOf(*this, kSerialNumber);
}

TPovDocument* GetInvalidDocument() {
    static const std::unique_ptr<TInvalidDocument> placeholder =
        std::make_unique<TInvalidDocument>();
    return placeholder.get();
}

// ---- Collected documents ----

TCollectedDocument::TCollectedDocument() : File(std::make_unique<TDeliveredFile>(std::string())) {
    // The link back has to be set by hand, as the file is constructed from a path alone.
    File->Owner = this;
}

vcl::TStringList& TCollectedDocument::GetExcludedElements() {
    ExcludedElements.Clear();
    return ExcludedElements;
}

void TCollectedDocument::SetFileName(const std::string& Path) {
    // Going through the virtual GetFile lets a drawing rename the file of its child. A null file
    // makes the call do nothing.
    if (TDeliveredFile* file = GetFile()) file->SetFileName(Path);
}

std::unique_ptr<TDeliveredFile> TCollectedDocument::SetFile(std::unique_ptr<TDeliveredFile> Value) {
    // After the swap the parameter holds the former file, and returning it passes ownership to the
    // caller. Passing null thus takes the file out of the document.
    File.swap(Value);
    return Value;
}

TPhotograph::TPhotograph() {
    Summary = std::make_unique<TPhotoSummary>();
}

std::string TPhotograph::GetKey() const {
    return FieldOf(*this, kSerialNumber);
}

TRegisterPrePostPicDocument::TRegisterPrePostPicDocument() {
    Summary = std::make_unique<TRegisterPrePostPicSummary>();
}

// ---- TDrawing ----

TDrawing::TDrawing() {
    Summary = std::make_unique<TDrawingSummary>();
    AddChild(std::make_unique<TPovDrawingFile>());
}

TPovDrawingFile* TDrawing::GetDrawingFile() const {
    // The unchecked cast relies on child 0 being the drawing file added in the constructor.
    // Nothing else may be inserted before it, nor may it be removed.
    return static_cast<TPovDrawingFile*>(Children.GetItem(0));
}

std::string TDrawing::GetName() const {
    return GetDrawingFile()->GetName();
}

void TDrawing::SetName(const std::string& Value) {
    GetDrawingFile()->SetName(Value);
}

TPovInfo* TDrawing::GetInfo() const {
    return GetDrawingFile()->GetInfo();
}

std::string TDrawing::GetKey() const {
    return FieldOf(*this, "図面ファイル名");
}

TDeliveredFile* TDrawing::GetFile() const {
    // The child's file is returned, not the File member that the base constructor fills.
    return GetDrawingFile()->File.get();
}

// ---- Original-file documents ----

TSpecDocument::TSpecDocument() {
    Summary = std::make_unique<TSpecSummary>();
}

TAnyDocument::TAnyDocument() {
    Summary = std::make_unique<TAnySummary>();
}

TAnyJPNDocument::TAnyJPNDocument() {
    Summary = std::make_unique<TAnyJPNSummary>();
}

TFreeDocument::TFreeDocument() {
    // The plain base class serves as summary here, as there is no class for this kind.
    Summary = std::make_unique<TSummaryInfo>();
}
