/*
 * Builds the rows of the three result lists and keeps their totals. Each list's Add method works
 * out the folder and document texts, picks an icon and hands everything to AddRow, which numbers
 * the row and blanks repeated names; counting is a separate step after it. Blanking depends on the
 * names of the row added last, so rows must be added in the order they are shown. WriteCsvRows
 * writes the blanked texts, while FolderName and FileName keep the full ones.
 */
#include "desktop/inspector/app/result_rows.h"

#include <cstdint>

#include "desktop/common/base/document_kinds.h"
#include "desktop/inspector/checks/check_types.h"
#include "desktop/inspector/model/binders.h"
#include "desktop/inspector/model/draw_kinds.h"
#include "desktop/inspector/model/pov_folders.h"
#include "platform/vcl/rtl/file_names.h"
#include "platform/text/text.h"
#include "platform/vcl/rtl/format.h"

namespace {

bool IsDrawingsKind(std::uint8_t Kind) { return Kind == 2 || Kind == 6; }

std::string DrawingFileName(const TCustomEntity& Entity) {
    const TPovInfo* info = Entity.GetInfo();
    return info ? info->GetFieldValue("図面ファイル名") : std::string();
}

// The document name followed by its drawing file name in parentheses, when it has one.
std::string NameWithDrawingFile(const TCustomEntity& Document) {
    const std::string drawingFile = DrawingFileName(Document);
    return drawingFile.empty() ? Document.GetName() : Document.GetName() + " (" + drawingFile + ")";
}

// The first field "図面ファイル名" below the information, depth first.
const TDrawFileNameField* FindDrawFileNameField(const TElementNode& Node) {
    // A field of that name but of another class is passed over, and a group is searched to its end
    // before the next sibling.
    for (int i = 0; i < Node.GetCount(); ++i) {
        const TCustomElement* child = Node.GetNode(i);
        if (auto* field = dynamic_cast<const TDrawFileNameField*>(child); field && field->GetName() == "図面ファイル名") {
            return field;
        }
        if (auto* group = dynamic_cast<const TElementNode*>(child)) {
            if (const TDrawFileNameField* found = FindDrawFileNameField(*group)) return found;
        }
    }
    return nullptr;
}

// The part after the last backslash (lead-byte aware); the whole text without one. The
// shown document texts are titles that may hold "/" or ":" ("平面図(1/3)"), and their path
// parts, where they have any, are those of the medium, separated by backslashes.
std::string AfterLastBackslash(const std::string& Text) {
    std::size_t start = 0;
    // Stepping by whole characters keeps the second byte of a double-byte character from being
    // taken for a backslash. "工事写真\P0000001.JPG" gives "P0000001.JPG"; a text ending in a
    // backslash gives an empty one.
    for (std::size_t i = 0; i < Text.size(); i = platform::text::CharNext(Text, i)) {
        if (Text[i] == '\\') start = i + 1;
    }
    return Text.substr(start);
}

// Pads to three places without cutting: 7 becomes two blanks and a 7, 10000 stays 10000.
std::string Numbered(int Count) { return vcl::Format("%3d", Count); }

}  // namespace

// ---- TResultRows ----

void TResultRows::Clear() {
    items_.clear();
    // Without this the first row of the next run could lose its folder or file text as a repeat of
    // a row that is gone.
    lastFolder_.clear();
    lastFile_.clear();
    counts_ = {};
}

// The returned reference holds only until the next AddRow, since the vector may move its items.
TErrorListItem& TResultRows::AddRow(TCustomEntity* Entity, const TCustomElement* Element, const std::string& Folder,
                                    const std::string& File, std::vector<std::string> Rest, int ImageIndex) {
    TErrorListItem& item = items_.emplace_back();
    item.Entity = Entity;
    item.Element = Element;
    item.FileName = File;
    item.FolderName = Folder;
    item.ImageIndex = ImageIndex;
    item.SubItems.reserve(3 + Rest.size());
    // The row is already in items_, so GetCount() is its own number, starting at 1.
    item.SubItems.push_back(Numbered(GetCount()));
    item.SubItems.push_back(Folder == lastFolder_ ? std::string() : Folder);
    // The full text is remembered, not the blank shown, so a run of three equal folders blanks the
    // second and the third.
    lastFolder_ = Folder;
    item.SubItems.push_back(File == lastFile_ ? std::string() : File);
    lastFile_ = File;
    for (auto& text : Rest) item.SubItems.push_back(std::move(text));
    return item;
}

// An index outside the three icons, such as the default -1, also counts as information.
void TResultRows::CountByImage(int ImageIndex) {
    if (ImageIndex == kImageError) {
        ++counts_.Errors;
    } else if (ImageIndex == kImageWarning) {
        ++counts_.Warnings;
    } else {
        ++counts_.Infos;
    }
}

void TResultRows::WriteCsvRows(TCsvList& List) const {
    // Index GetCount() is one past the last row; asking for it makes the list grow by one.
    vcl::TStringList* captions = List.GetRow(List.GetCount());
    for (const auto& caption : Captions()) captions->Add(caption);
    for (const TErrorListItem& item : items_) {
        vcl::TStringList* row = List.GetRow(List.GetCount());
        // The label fills the column captioned 確認, so the sub-texts line up with the other
        // captions.
        row->Add(LevelLabel(item.ImageIndex));
        for (const auto& text : item.SubItems) row->Add(text);
    }
}

// ---- Texts of a finding ----

std::string FindingFolderText(const TCustomEntity* Entity, std::uint8_t FolderKind) {
    // Returned before Entity is touched; for any other kind Entity must not be null.
    if (FolderKind == 1) return "工事管理情報";
    auto* construction = dynamic_cast<TConstructionFolder*>(const_cast<TCustomEntity*>(Entity)->GetRoot());
    const TPovFolder* folder = construction ? construction->FindFolderByKind(FolderKind) : nullptr;
    if (!folder || !folder->FolderProperty || !folder->FolderProperty->Property) return {};
    return folder->FolderProperty->Property->Caption;
}

// Tries one entity class after another. A null Entity fails every dynamic_cast and ends at the
// last line with an empty text, so callers need not test it first.
std::string FindingDocumentText(const TCustomEntity* Entity, int Code, const TErrorRec& Record) {
    if (auto* construction = dynamic_cast<const TConstructionFolder*>(Entity)) {
        const TDocumentProperty* property =
            construction->DocumentProperties
                ? construction->DocumentProperties->FindByKind(FolderKindToDocKind(construction->GetKind(), false))
                : nullptr;
        return property ? property->XMLName : std::string();
    }
    if (auto* folder = dynamic_cast<const TPovFolder*>(Entity)) {
        if (folder->GetKind() == 9) return Record.DocumentName;
        const TDocumentProperty* property = folder->FolderProperty ? folder->FolderProperty->Property : nullptr;
        if (!property) return {};
        return folder->GetKind() == 8 && Code == 54 ? property->Directory : property->XMLName;
    }
    if (dynamic_cast<const TFreeDocumentInfoBinder*>(Entity)) return Entity->GetName();
    if (auto* document = dynamic_cast<const TPovDocument*>(Entity)) {
        return IsDrawingsKind(document->GetKind()) ? NameWithDrawingFile(*document) : document->GetName();
    }
    if (auto* file = dynamic_cast<const TPovFile*>(Entity)) {
        const std::string name = vcl::ExtractFileName(file->File ? file->File->GetFileName() : std::string());
        const TCustomEntity* document = file->GetParent();
        // Below a named document the file is shown in the same form as the document, such as "平面図
        // (D0PL001Z.P21)", so successive findings on both can share one text and the second is
        // blanked.
        if (IsDrawingsKind(file->GetKind()) && file->GetInfo() && document && !document->GetName().empty()) {
            return document->GetName() + " (" + name + ")";
        }
        return name;
    }
    return Entity ? Entity->GetName() : std::string();
}

// ---- Data check ----

std::vector<std::string> TErrorListRows::Captions() const {
    return {"確認", "NO.", "管理フォルダ名", "書類名 ・ ファイル名", "項目名", "入力内容", "状態"};
}

std::string TErrorListRows::LevelLabel(int ImageIndex) const {
    return ImageIndex == kImageWarning ? "注意" : "エラー";
}

void TErrorListRows::AddError(TCustomEntity* Entity, const TCustomElement* Element, int Code, int Level,
                              const std::string& Message, const TErrorRec& Record) {
    const std::string document = FindingDocumentText(Entity, Code, Record);
    // The folder lookup dereferences the entity, unlike the document lookup, so null is caught
    // here.
    const std::string folder = Entity ? FindingFolderText(Entity, Entity->GetKind()) : std::string();
    // Level doubles as the icon index: 0 is kImageWarning and 1 is kImageError.
    AddRow(Entity, Element, folder, AfterLastBackslash(document), {Record.ItemName, Record.InputText, Message},
           Level);
    // CountByImage would not do here: it counts a 2 as information, while this list takes every
    // level but 0 as an error.
    if (Level == 0) {
        ++counts_.Warnings;
    } else {
        ++counts_.Errors;
    }
}

// ---- Layer names ----

TLayerResultMessage LayerResultMessage(std::uint8_t Type, const std::string& WorkType, const std::string& DrawKind,
                                       const std::string& LayerName) {
    // The error texts (0, 1, 11 and 12) ask for a layer name to be entered, type 14 allows the
    // layer as it is, and the other texts say that no check was made. Type 9 has no case and falls
    // to the default.
    switch (Type) {
        case 0: return {kImageError, "基準(案)に定義されていないレイヤ名が使用されています。図面を修正するか「新規レイヤ」にレイヤ名を記入する必要があります。"};
        case 1: return {kImageError, "追加図面種類の場合「新規レイヤ」にレイヤ名を記入する必要があります。"};
        case 2: return {kImageInfo, "ファイルの拡張子が「*.p21」「*.sfc」「*.p2z」「*.sfz」では無いため、レイヤ名チェックを行いませんでした。"};
        case 3: return {kImageWarning, "図面ファイル名が入力されていないため、レイヤ名チェックを行いませんでした。"};
        case 4: return {kImageWarning, "「追加図面種類-略語」が入力されていないため、レイヤ名チェックを行いませんでした。"};
        case 5: return {kImageWarning, vcl::Format("基準(案)の工種数値「%s」に定義されていない図面種類「%s」が使用されているため、レイヤ名チェックを行いませんでした。", WorkType, DrawKind)};
        case 6: return {kImageWarning, vcl::Format("基準(案)に定義されていない図面種類「%s」が使用されているため、レイヤ名チェックを行いませんでした。", DrawKind)};
        case 7: return {kImageWarning, "基準（案）で定義されている対象工種の「図面種類-略語」と重複してるため、レイヤ名チェックを行いませんでした。"};
        case 8: return {kImageWarning, "XMLに記述されている図面ファイルが見つからないため、レイヤ名チェックを行いませんでした。"};
        case 10: return {kImageInfo, "高知県の場合、基準（案）のレイヤ命名規則に依らなくても良いため、レイヤ名チェックを行いませんでした。（ガイドライン参照）"};
        case 11: return {kImageError, "要領・基準・ガイドライン類 または 国土交通省のQ&Aにて定義されているレイヤが使用されています。図面を修正するか「新規レイヤ」にレイヤ名を記入する必要があります。"};
        case 12: return {kImageError, "XXXnレイヤ（例：STRn）を使用する場合、「新規レイヤ」にレイヤ名を記入する必要があります。"};
        case 13: return {kImageInfo, "森林土木事業の工種はレイヤ名チェックを行いません。"};
        case 14: return {kImageWarning, vcl::Format("基準（案）で定義されていないレイヤが使用されていますが、「%s」に関しては、そのまま提出することができます。", LayerName)};
        case 15: return {kImageInfo, "富山県ガイドラインで定義されている工種「森林整備」・「その他」はレイヤ名チェックを行いません。受発注者の協議により決定をしてください。"};
        case 16: return {kImageWarning, "図面ファイル名が基準（案）に従っていないため、レイヤ名チェックを行いませんでした。"};
        case 17: return {kImageInfo, "管路(下水道)または地質の工種はレイヤ名チェックを行いません。"};
        default: return {kImageError, {}};
    }
}

std::vector<std::string> TLayerErrorListRows::Captions() const {
    return {"確認", "NO.", "管理フォルダ名", "図面名（ファイル名）", "対象レイヤ", "状態"};
}

std::string TLayerErrorListRows::LevelLabel(int ImageIndex) const {
    if (ImageIndex == kImageWarning) return "注意";
    if (ImageIndex == kImageInfo) return "情報";
    return "エラー";
}

// Adds one row per layer, with the drawing's own texts worked out once. Document must not be null;
// a list without layers adds no row.
void TLayerErrorListRows::AddLayerResult(TPovDocument* Document, const vcl::TStrings* Layers, std::uint8_t Type) {
    const std::string document = NameWithDrawingFile(*Document);
    const std::string folder = FindingFolderText(Document, Document->GetKind());
    std::string workType, drawKind;
    if (const TPovInfo* info = Document->GetInfo()) {
        const TDrawFileNameField* field = FindDrawFileNameField(*info);
        // Without a drawing kind both texts stay empty, and types 5 and 6 then show empty
        // brackets.
        if (field && field->DrawKind) {
            drawKind = field->DrawKind->Code;
            if (field->DrawKind->Owner) workType = field->DrawKind->Owner->WorkType;
        }
    }
    const int rows = Layers ? Layers->GetCount() : 1;
    for (int i = 0; i < rows; ++i) {
        std::uint8_t type = Type;
        const std::string layer = Layers ? Layers->Get(i) : std::string();
        if (type == 0) {
            // The object pointer carries a plain number and is not dereferenced. State 1 gives
            // type 11, 2 gives 12, 3 gives 14, and any other value, such as 0 or 7, stays type 0.
            const auto state = Layers ? reinterpret_cast<std::intptr_t>(Layers->GetObject(i)) : 0;
            type = state == 1 ? 11 : state == 2 ? 12 : state == 3 ? 14 : 0;
        }
        TLayerResultMessage message = LayerResultMessage(type, workType, drawKind, layer);
        // Only the text is moved out, so message.ImageIndex is still valid for the count below.
        AddRow(Document, nullptr, folder, AfterLastBackslash(document), {layer, std::move(message.Message)},
               message.ImageIndex);
        CountByImage(message.ImageIndex);
    }
}

// ---- Photo tamper check ----

std::vector<std::string> TPhotoVerifyErrorListRows::Captions() const {
    return {"確認", "NO.", "管理フォルダ名", "写真タイトル・ファイル名", "状態"};
}

std::string TPhotoVerifyErrorListRows::LevelLabel(int ImageIndex) const {
    if (ImageIndex == kImageWarning) return "警告";
    if (ImageIndex == kImageInfo) return "情報";
    return "エラー";
}

void TPhotoVerifyErrorListRows::AddPhotoResult(TCustomEntity* Entity, const std::string& PhotoText, int Level,
                                               const std::string& Message) {
    // Looks up folder kind 9 whatever the entity's own kind is; Entity must not be null.
    const std::string folder = FindingFolderText(Entity, 9);
    // These levels are not icon numbers, and 0 means an error here, whereas AddError takes 0 as a
    // warning.
    const int image = Level == 1 ? kImageWarning : Level == 2 ? kImageInfo : kImageError;
    AddRow(Entity, nullptr, folder, AfterLastBackslash(PhotoText), {Message}, image);
    // By the row's level, as the layer list counts: agreed duplicates (information)
    // must not be summed up as errors.
    CountByImage(image);
}
