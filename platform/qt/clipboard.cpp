/*
 * Puts the platform::ui clipboard interface on top of QClipboard and QMimeData. A write builds a
 * fresh QMimeData and hands it to QClipboard, which owns it from then on and deletes what was
 * there before. A delayed write hands over an object that calls its source back when a format is
 * read, until a flush swaps it for plain bytes. Reads look at whatever QClipboard holds at that
 * moment. The functions at the end do the same translation for drag data, without touching the
 * system's clipboard.
 */
#include "platform/qt/clipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QHash>
#include <QMimeData>
#include <QStringList>
#include <QVariant>

#include <cstring>
#include <memory>

#include "platform/ui/clipboard.h"

namespace platform::qt {
namespace {

using platform::ui::ClipboardImage;

// QGuiApplication::clipboard() needs the application object, so callers get null without one and
// have to test for it.
QClipboard* System() {
    return QGuiApplication::instance() != nullptr ? QGuiApplication::clipboard() : nullptr;
}

// A new data set, with what the clipboard holds now when it is to be kept.
QMimeData* NewData(QClipboard* clipboard, bool keepOthers) {
    // The bytes are copied because setMimeData later deletes the object they come from. When that
    // object is a delayed one, this copying renders all its formats.
    auto* data = new QMimeData;
    const QMimeData* current = keepOthers ? clipboard->mimeData() : nullptr;
    if (current != nullptr)
        for (const QString& format : current->formats())
            data->setData(format, current->data(format));
    return data;
}

// What a delayed source offers: Qt asks retrieveData for a format only when a reader
// (this process or another, through the window system) wants it, and deletes the data,
// and with it the source, when the clipboard is given something else. Each format is
// rendered once.
class DelayedMimeData : public QMimeData {
public:
    DelayedMimeData(std::shared_ptr<const platform::ui::Clipboard> source, const std::vector<std::string>& formats)
        : source_(std::move(source)) {
        // Empty names are dropped and the first of equal names keeps its place: "a", "", "b", "a"
        // gives a, b.
        for (const std::string& f : formats)
            if (!f.empty()) formats_.append(QString::fromLatin1(f.data(), static_cast<qsizetype>(f.size())));
        formats_.removeDuplicates();
    }
    QStringList formats() const override { return formats_; }
    bool hasFormat(const QString& mime) const override { return formats_.contains(mime); }
    const platform::ui::Clipboard* Source() const { return source_.get(); }
    // Every format rendered into a plain data set, for a clipboard that lets the source go.
    QMimeData* Rendered() const {
        auto* data = new QMimeData;
        for (const QString& f : formats_) {
            // Goes through the same cache as a reader's request, so a format read earlier is not
            // asked of the source again. One the source could not give comes back invalid and is
            // left out of the plain set.
            const QVariant bytes = retrieveData(f, QMetaType(QMetaType::QByteArray));
            if (bytes.isValid()) data->setData(f, bytes.toByteArray());
        }
        return data;
    }

protected:
    // The type asked for is ignored: the answer is a QByteArray or an invalid value.
    QVariant retrieveData(const QString& mime, QMetaType) const override {
        if (!formats_.contains(mime)) return {};
        if (const auto done = rendered_.constFind(mime); done != rendered_.constEnd()) return done.value();
        QVariant value;
        std::string bytes;
        if (source_ && source_->GetData(mime.toStdString(), &bytes))
            value = QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
        // A failure is stored too, as an invalid value, so a source that refused a format is not
        // asked for it twice.
        rendered_.insert(mime, value);
        return value;
    }

private:
    // Shared ownership keeps the source alive for as long as Qt holds this object, even after the
    // program drops its own pointer.
    std::shared_ptr<const platform::ui::Clipboard> source_;
    QStringList formats_;
    // Mutable because Qt's retrieveData is const, yet has to remember what it rendered.
    mutable QHash<QString, QVariant> rendered_;
};

// Keeps no state of its own: each call fetches the QClipboard again, so it follows the application
// object's coming and going.
class QtClipboard : public platform::ui::Clipboard {
public:
    bool SetDelayed(std::shared_ptr<const platform::ui::Clipboard> source,
                    const std::vector<std::string>& formats) override {
        QClipboard* clipboard = System();
        // These refusals come before anything is put, so the former contents stay.
        if (clipboard == nullptr || !source || formats.empty()) return false;
        clipboard->setMimeData(new DelayedMimeData(std::move(source), formats));
        return true;
    }

    bool IsDelayedOwner(const platform::ui::Clipboard* source) const override {
        QClipboard* clipboard = System();
        // The cast gives null for data of another kind, including the plain set that FlushDelayed
        // leaves, so ownership ends with a flush or a replacement.
        const auto* data = clipboard != nullptr ? dynamic_cast<const DelayedMimeData*>(clipboard->mimeData()) : nullptr;
        return source != nullptr && data != nullptr && data->Source() == source;
    }

    bool FlushDelayed() override {
        QClipboard* clipboard = System();
        const auto* data = clipboard != nullptr ? dynamic_cast<const DelayedMimeData*>(clipboard->mimeData()) : nullptr;
        if (data == nullptr) return false;
        // The argument is evaluated first, so all formats are rendered while the delayed object
        // still exists; setMimeData then deletes it, and `data` must not be used afterwards.
        clipboard->setMimeData(data->Rendered());
        return true;
    }

    bool GetImage(ClipboardImage* out) const override {
        QClipboard* clipboard = System();
        const QMimeData* data = clipboard != nullptr ? clipboard->mimeData() : nullptr;
        if (data == nullptr || !data->hasImage()) return false;
        // A null `out` only asks whether there is an image, without converting it.
        if (out == nullptr) return true;
        // One known layout, three bytes a pixel in the order red, green, blue, lets the loop below
        // serve any source format. Transparency is lost here.
        const QImage image = clipboard->image().convertToFormat(QImage::Format_RGB888);
        // The image may be announced and still not be obtainable; `out` is untouched whenever the
        // answer is false.
        if (image.isNull()) return false;
        out->width = image.width();
        out->height = image.height();
        out->pixels.resize(static_cast<std::size_t>(image.width()) *
                           static_cast<std::size_t>(image.height()));
        std::uint32_t* to = out->pixels.data();
        for (int y = 0; y < image.height(); ++y) {
            // Each row is fetched by itself because QImage pads rows to four bytes: at width 2 a
            // row has 6 bytes of pixels but takes 8.
            const uchar* from = image.constScanLine(y);
            // Packs the bytes 12 34 56 (hexadecimal) into 0xFF123456, with alpha set to opaque.
            for (int x = 0; x < image.width(); ++x, from += 3)
                *to++ = 0xFF000000u | std::uint32_t{from[0]} << 16 | std::uint32_t{from[1]} << 8 |
                        from[2];
        }
        return true;
    }

    bool GetData(const std::string& format, std::string* out) const override {
        QClipboard* clipboard = System();
        const QMimeData* data = clipboard != nullptr ? clipboard->mimeData() : nullptr;
        const QString mime =
            QString::fromLatin1(format.data(), static_cast<qsizetype>(format.size()));
        // hasFormat on a delayed object only looks at its list, so a call with a null `out`
        // renders nothing.
        if (data == nullptr || !data->hasFormat(mime)) return false;
        if (out != nullptr) {
            const QByteArray bytes = data->data(mime);
            out->assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        }
        return true;
    }

    bool SetImage(const ClipboardImage& image, bool keepOthers) override {
        QClipboard* clipboard = System();
        // The pixel count must match exactly, as the row copies below read width times height
        // words: 2 x 2 needs 4.
        if (clipboard == nullptr || image.width <= 0 || image.height <= 0 ||
            image.pixels.size() !=
                static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
            return false;
        // Format_RGB32 holds a pixel as one 32-bit word with red, green and blue placed as in
        // ClipboardImage, so whole rows can be copied; its top byte is not used as alpha.
        QImage copy(image.width, image.height, QImage::Format_RGB32);
        const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
        for (int y = 0; y < image.height; ++y)
            std::memcpy(copy.scanLine(y),
                        image.pixels.data() + static_cast<std::size_t>(y) * image.width, stride);
        QMimeData* data = NewData(clipboard, keepOthers);
        data->setImageData(copy);
        clipboard->setMimeData(data);
        return true;
    }

    bool SetData(const std::string& format, const std::string& bytes, bool keepOthers) override {
        QClipboard* clipboard = System();
        if (clipboard == nullptr || format.empty()) return false;
        // The kept formats go in first, so the new bytes replace an older entry of the same
        // format.
        QMimeData* data = NewData(clipboard, keepOthers);
        data->setData(QString::fromLatin1(format.data(), static_cast<qsizetype>(format.size())),
                      QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
        clipboard->setMimeData(data);
        return true;
    }
};

}  // namespace

void InstallClipboard() {
    // Never destroyed: the clipboard stays installed until the process ends.
    static QtClipboard* const clipboard = new QtClipboard;
    // Needs no application object yet, since QtClipboard looks for one at each call. Calling again
    // installs the same object.
    platform::ui::SetClipboard(clipboard);
}

}  // namespace platform::qt

namespace platform::qt {

// Pictures in drag data are reached only as bytes, through GetData under their MIME type.
bool MimeDataReader::GetImage(platform::ui::ClipboardImage*) const {
    return false;
}

bool MimeDataReader::GetData(const std::string& format, std::string* out) const {
    const QString mime = QString::fromLatin1(format.data(), static_cast<qsizetype>(format.size()));
    // The null test has to come before hasFormat, so a reader made on no data simply finds
    // nothing.
    if (data_ == nullptr || format.empty() || !data_->hasFormat(mime)) return false;
    if (out != nullptr) {
        const QByteArray bytes = data_->data(mime);
        out->assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
    return true;
}

QMimeData* ToMimeData(const platform::ui::Clipboard& source, const std::vector<std::string>& formats) {
    auto* data = new QMimeData;
    for (const std::string& format : formats) {
        std::string bytes;
        // Renders each format at once, unlike a delayed put; a format the source refuses is
        // skipped, so the result does not offer it.
        if (format.empty() || !source.GetData(format, &bytes)) continue;
        data->setData(QString::fromLatin1(format.data(), static_cast<qsizetype>(format.size())),
                      QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    }
    return data;
}

}  // namespace platform::qt
