/*
 * Keeps a drawing as a list of text lines, with its sizes and display settings beside it. Loading,
 * assigning and direct edits all change that list, whose OnChange leads through LinesChanged to
 * the virtual Changed, where a derived format can parse. Saving writes the lines back as text.
 */
#include "desktop/photocheck/graphic_zu.h"

#include <cstdint>

#include "platform/vcl/rtl/streams.h"

const vcl::TGraphicClassInfo TGraphicZu::ClassInfo{"TGraphicZu", &TCustomGraphic::ClassInfo,
                                                   &vcl::MakeGraphic<TGraphicZu>};

TGraphicZu::TGraphicZu() : FLines(std::make_unique<vcl::TStringList>()) {
    // Reset below may already raise this event, but during this constructor a virtual call cannot
    // reach a derived class's Changed.
    FLines->OnChange = vcl::TNotifyEvent::Bind<&TGraphicZu::LinesChanged>(this);
    Reset();
}

TGraphicZu::~TGraphicZu() {
    // A format's Changed must not run while the graphic is half destroyed.
    FLines->OnChange = {};
}

void TGraphicZu::LinesChanged(vcl::TObject*) { Changed(); }

void TGraphicZu::Reset() {
    FHeight = FWidth = 0;
    FMMHeight = FMMWidth = 0;
    FExtPixelHeight = FExtPixelWidth = 0;
    DataNo = -1;
    Title.clear();
    UseExtents = true;
    ShowTexts = true;
    ColorMode = 0;
    FLines->Clear();
    SetTransparent(true);
}

void TGraphicZu::Assign(vcl::TPersistent* Source) {
    auto* other = AssignStart<TGraphicZu>(Source, [this] { Reset(); });
    if (!other) return;
    FHeight = other->FHeight;
    FWidth = other->FWidth;
    FMMHeight = other->FMMHeight;
    FMMWidth = other->FMMWidth;
    FExtPixelHeight = other->FExtPixelHeight;
    FExtPixelWidth = other->FExtPixelWidth;
    UseExtents = other->UseExtents;
    ShowTexts = other->ShowTexts;
    ColorMode = other->ColorMode;
    DataNo = other->DataNo;
    Title = other->Title;
    // Copying the lines raises Changed, so it follows the sizes, number and title: a format's
    // parse then has the last word on them.
    FLines->Assign(other->FLines.get());
    SetTransparent(other->Transparent());
}

int TGraphicZu::GetHeight() const {
    // Height and width decide separately, so one may come from the extents and the other from the
    // full size.
    if (UseExtents && FExtPixelHeight > 0 && FExtPixelHeight < FHeight) return FExtPixelHeight;
    return FHeight;
}

int TGraphicZu::GetWidth() const {
    if (UseExtents && FExtPixelWidth > 0 && FExtPixelWidth < FWidth) return FExtPixelWidth;
    return FWidth;
}

bool TGraphicZu::GetEmpty() const {
    // One factor is widened first, so the product of two large int sizes does not overflow.
    return FLines->Count() == 0 && static_cast<std::int64_t>(FHeight) * FWidth == 0;
}

namespace {

std::string ReadRest(vcl::TStream* Stream) {
    // Counts from the current position; a position at or past the end gives an empty string.
    const std::int64_t rest = Stream->GetSize() - Stream->GetPosition();
    std::string bytes(static_cast<size_t>(rest > 0 ? rest : 0), '\0');
    if (!bytes.empty()) Stream->ReadBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    return bytes;
}

}  // namespace

void TGraphicZu::LoadFromStream(vcl::TStream* Stream) {
    Reset();
    FLines->SetText(ReadRest(Stream));
}

void TGraphicZu::SaveToStream(vcl::TStream* Stream) {
    const std::string text = FLines->GetText();
    if (!text.empty()) Stream->WriteBuffer(text.data(), static_cast<std::int64_t>(text.size()));
}

void TGraphicZu::ReadData(vcl::TStream* Stream) {
    std::int32_t length = 0;
    Stream->ReadBuffer(&length, sizeof length);
    FLines->SetText(ReadRest(Stream));
}

void TGraphicZu::WriteData(vcl::TStream* Stream) {
    const std::string text = FLines->GetText();
    // The length counts bytes, not lines or characters, and has to match the text that
    // SaveToStream writes next.
    const auto length = static_cast<std::int32_t>(text.size());
    Stream->WriteBuffer(&length, sizeof length);
    SaveToStream(Stream);
}
