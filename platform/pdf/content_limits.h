// The bounds both PDF readers keep on the forms of a document, and the words each tells a
// refusal in. A form opens only while fewer than kMostNestedForms forms are open around
// it; a form that is open already (one that draws itself, directly or through others) is
// not opened again; and the forms of all the pages together may do the work of a share of
// the document's bytes: each form opened counts kFormWorkPerOpening besides the bytes of
// its content, so that forms that draw one another over and over end after work in
// proportion to the file, whatever the number of pages that draw them, while a drawing
// that places its symbols many times over, or its title block on every page, stays well
// within it. A page read again first gets back what its last reading spent. The readers
// check in this order: nesting, a form open already, then the work (a form is read only
// while CanOpen, and opened when Take takes it).
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace platform::pdf {

inline constexpr int kMostNestedForms = 32;

inline constexpr std::uint64_t kFormWorkFloor = 1048576;
inline constexpr std::uint64_t kFormWorkPerDocumentByte = 1024;
inline constexpr std::uint64_t kFormWorkPerOpening = 256;

// What is left of the work the forms of one document may do, and what each page spent.
class FormWork {
public:
    FormWork() = default;
    explicit FormWork(std::uint64_t documentBytes)
        : m_left(kFormWorkFloor + kFormWorkPerDocumentByte * documentBytes) {}
    // The forms taken from now on are those of the page `page` (any number that names it):
    // what its last reading spent is given back.
    void StartPage(std::int64_t page) {
        m_page = page;
        if (const auto it = m_spent.find(page); it != m_spent.end()) {
            m_left += it->second;
            m_spent.erase(it);
        }
    }
    // Whether a form may still be read: what is left covers an opening.
    bool CanOpen() const { return m_left >= kFormWorkPerOpening; }
    // Takes the opening of a form of `bytes` of content, read: false when that is more
    // than is left, which is then spent (the reading was work too), so that no further
    // form is read.
    bool Take(std::uint64_t bytes) {
        if (bytes > m_left || kFormWorkPerOpening > m_left - bytes) {
            Spend();
            return false;
        }
        m_spent[m_page] += kFormWorkPerOpening + bytes;
        m_left -= kFormWorkPerOpening + bytes;
        return true;
    }
    // Spends what is left on the current page, so that no further form is read.
    void Spend() {
        m_spent[m_page] += m_left;
        m_left = 0;
    }
    std::uint64_t Left() const { return m_left; }

private:
    std::uint64_t m_left = 0;
    std::int64_t m_page = 0;
    std::map<std::int64_t, std::uint64_t> m_spent;  // by page, of its last reading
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
