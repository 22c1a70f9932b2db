// The bounds both PDF readers keep on the forms of a page, and the words each tells a
// refusal in. A form opens only while fewer than kMostNestedForms forms are open around
// it; a form that is open already (one that draws itself, directly or through others) is
// not opened again; and the forms of one page may do the work of a share of the
// document's bytes: each form opened counts kFormWorkPerOpening besides the bytes of its
// content, so that forms that draw one another over and over end after work in
// proportion to the file, while a drawing that places its symbols many times over stays
// well within it. The readers check in this order: nesting, a form open already, then
// the work (a form is read only while CanOpen, and opened when Take takes it).
#pragma once

#include <cstdint>
#include <string>

namespace platform::pdf {

inline constexpr int kMostNestedForms = 32;

inline constexpr std::uint64_t kFormWorkFloor = 1048576;
inline constexpr std::uint64_t kFormWorkPerDocumentByte = 1024;
inline constexpr std::uint64_t kFormWorkPerOpening = 256;

// What is left of the work the forms of one page may do.
class FormWork {
public:
    FormWork() = default;
    explicit FormWork(std::uint64_t documentBytes)
        : m_left(kFormWorkFloor + kFormWorkPerDocumentByte * documentBytes) {}
    // Whether a form may still be read: what is left covers an opening.
    bool CanOpen() const { return m_left >= kFormWorkPerOpening; }
    // Takes the opening of a form of `bytes` of content, read: false when that is more
    // than is left, which is then spent (the reading was work too), so that no further
    // form is read.
    bool Take(std::uint64_t bytes) {
        if (bytes > m_left || kFormWorkPerOpening > m_left - bytes) {
            m_left = 0;
            return false;
        }
        m_left -= kFormWorkPerOpening + bytes;
        return true;
    }
    std::uint64_t Left() const { return m_left; }

private:
    std::uint64_t m_left = 0;
};

// Why a form was not opened.
enum class FormRefusal { kNestedTooDeep, kDrawsItself, kWorkSpent };
inline constexpr int kFormRefusalKinds = 3;

// What a page left out for the refusal, as its notice or log line says it (CP932).
inline std::string FormRefusalText(FormRefusal why) {
    switch (why) {
        case FormRefusal::kNestedTooDeep:
            return "入れ子が " + std::to_string(kMostNestedForms) + " 段を超えるフォームを省きました";
        case FormRefusal::kDrawsItself:
            return "自身を描くフォームの繰り返しを省きました";
        case FormRefusal::kWorkSpent:
            return "ページのフォームの処理が文書の大きさに見合う量を超えたため、残りのフォームを省きました";
    }
    return {};
}

}  // namespace platform::pdf
