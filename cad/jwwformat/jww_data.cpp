#include "cad/jwwformat/jww_data.h"

#include <memory>

#include "cad/jwwformat/jww_archive_version.h"
#include "platform/mfc/exceptions.h"

VT_IMPLEMENT_DYNAMIC(CData, CObject)
VT_IMPLEMENT_SERIAL(CDataSen, CData, kJwwClassSchema)
VT_IMPLEMENT_SERIAL(CDataEnko, CData, kJwwClassSchema)
VT_IMPLEMENT_SERIAL(CDataTen, CData, kJwwClassSchema)
VT_IMPLEMENT_SERIAL(CDataMoji, CData, kJwwClassSchema)
VT_IMPLEMENT_SERIAL(CDataSunpou, CData, kJwwClassSchema)
VT_IMPLEMENT_SERIAL(CDataSolid, CData, kJwwClassSchema)
VT_IMPLEMENT_SERIAL(CDataBlock, CData, kJwwClassSchema)
VT_IMPLEMENT_SERIAL(CDataList, CData, kJwwClassSchema)

namespace {

void Point(CArchive& ar, DPoint& p) {
    if (ar.IsStoring())
        ar << p.x << p.y;
    else
        ar >> p.x >> p.y;
}

template <class T>
void Value(CArchive& ar, T& v) {
    if (ar.IsStoring())
        ar << v;
    else
        ar >> v;
}

}  // namespace

void CQoSyncCObList::DeleteAll() {
    while (!IsEmpty()) delete RemoveHead();
}

void CQoSyncCObList::TakeAll(CQoSyncCObList& other) {
    while (!other.IsEmpty()) AddTail(other.RemoveHead());
}

void CData::Serialize(CArchive& ar) {
    Value(ar, m_lGroup);
    Value(ar, m_nPenStyle);
    Value(ar, m_nPenColor);
    if (JwwGetArchiveVersion() >= 351) {
        if (ar.IsStoring())
            ar << static_cast<std::uint16_t>(1);
        else
            ar >> m_nPenWidth;
    }
    Value(ar, m_nLayer);
    Value(ar, m_nGLayer);
    Value(ar, m_sFlg);
}

void CDataSen::Serialize(CArchive& ar) {
    CData::Serialize(ar);
    SerializeOwn(ar);
}

void CDataSen::SerializeOwn(CArchive& ar) {
    Point(ar, m_start);
    Point(ar, m_end);
}

void CDataEnko::Serialize(CArchive& ar) {
    CData::Serialize(ar);
    Point(ar, m_center);
    Value(ar, m_dRadius);
    Value(ar, m_dStart);
    Value(ar, m_dArc);
    Value(ar, m_dTilt);
    Value(ar, m_dFlatness);
    Value(ar, m_nFull);
}

void CDataTen::Serialize(CArchive& ar) {
    CData::Serialize(ar);
    SerializeOwn(ar);
}

void CDataTen::SerializeOwn(CArchive& ar) {
    Point(ar, m_point);
    Value(ar, m_nFlag);
    if (m_nPenStyle == kJwwExtendedPoint) {
        Value(ar, m_nCode);
        Value(ar, m_dValue1);
        Value(ar, m_dValue2);
    } else if (ar.IsLoading()) {
        m_nCode = 0;
        m_dValue1 = 0.0;
        m_dValue2 = 1.0;
    }
}

std::uint32_t CDataMoji::KindWord() const {
    std::uint32_t word = m_nKind & 0xF;
    if ((m_nTextFlags & kJwwTextSlanted) != 0) word += 10000;
    if ((m_nTextFlags & kJwwTextFlag4) != 0) word += 20000;
    return word;
}

void CDataMoji::SetKindWord(std::uint32_t word) {
    m_nTextFlags = 0;
    if (word > 19999) {
        m_nTextFlags |= kJwwTextFlag4;
        word -= 20000;
    }
    if (word > 9999) {
        m_nTextFlags |= kJwwTextSlanted;
        word -= 10000;
    }
    m_nKind = word % 10000;
}

void CDataMoji::Serialize(CArchive& ar) {
    CData::Serialize(ar);
    SerializeOwn(ar);
}

void CDataMoji::SerializeOwn(CArchive& ar) {
    Point(ar, m_start);
    Point(ar, m_end);
    if (ar.IsStoring()) {
        ar << KindWord();
    } else {
        std::uint32_t word = 0;
        ar >> word;
        SetKindWord(word);
    }
    Value(ar, m_dWidth);
    Value(ar, m_dHeight);
    Value(ar, m_dSpacing);
    Value(ar, m_dAngle);
    Value(ar, m_strFont);
    Value(ar, m_strText);
}

void CDataSunpou::Serialize(CArchive& ar) {
    CData::Serialize(ar);
    m_line.Serialize(ar);
    m_text.Serialize(ar);
    if (JwwGetArchiveVersion() >= 420) {
        Value(ar, m_nExtended);
        for (CDataSen& l : m_aux) l.Serialize(ar);
        for (CDataTen& p : m_points) p.Serialize(ar);
    }
}

void CDataSolid::Serialize(CArchive& ar) {
    CData::Serialize(ar);
    for (DPoint& p : m_points) Point(ar, p);
    if (m_nPenColor == kJwwRgbPen) Value(ar, m_nColor);
}

void CDataBlock::Serialize(CArchive& ar) {
    CData::Serialize(ar);
    Point(ar, m_insert);
    Value(ar, m_dScaleX);
    Value(ar, m_dScaleY);
    Value(ar, m_dAngle);
    if (ar.IsStoring())
        ar << (m_pList != nullptr ? m_pList->m_nNumber : m_nNumber);
    else
        ar >> m_nNumber;
}

namespace {

// Block definitions being read on this thread: a definition inside a definition's list is
// refused as soon as it starts, so that damaged files cannot nest them without end.
thread_local int t_listsLoading = 0;

struct ListLoading {
    explicit ListLoading(CArchive& ar) {
        if (t_listsLoading > 0) throw CArchiveException(CArchiveException::badClass, ar.m_strFileName);
        ++t_listsLoading;
    }
    ~ListLoading() { --t_listsLoading; }
    ListLoading(const ListLoading&) = delete;
    ListLoading& operator=(const ListLoading&) = delete;
};

// Reads the definition's time, 4 bytes or 8. After a 4-byte time comes the name: a length
// byte, or 0xFF and more (the wide-string marker 0xFF 0xFFFE in the drawings of the
// program that owns the format); after 8 bytes' first half, the upper half, 0 for any time
// of our era. Four zero bytes would give a 4-byte time an empty name and an empty element
// list followed by a zero byte, a definition that no drawing holds.
std::uint32_t ReadTime(CArchive& ar) {
    std::uint32_t time = 0;
    ar >> time;
    std::uint8_t next[4] = {};
    if (ar.Peek(next, 4) == 4 && (next[0] | next[1] | next[2] | next[3]) == 0) {
        std::uint32_t upper = 0;
        ar >> upper;
    }
    return time;
}

}  // namespace

void CDataList::Serialize(CArchive& ar) {
    if (ar.IsLoading()) {
        ListLoading loading(ar);
        CData::Serialize(ar);
        ar >> m_nNumber >> m_nReference;
        m_time = ReadTime(ar);
        ar >> m_strName;
        jww::ReadObjectList(ar, m_elements, false, {});
        return;
    }
    CData::Serialize(ar);
    Value(ar, m_nNumber);
    Value(ar, m_nReference);
    Value(ar, m_time);
    Value(ar, m_strName);
    jww::WriteObjectList(ar, m_elements);
}

namespace jww {

std::string ArchiveCauseText(int cause) {
    switch (cause) {
        case CArchiveException::endOfFile:
            return "ファイルが途中で終わっています";
        case CArchiveException::badClass:
            return "読み込めない種類のデータがあります";
        case CArchiveException::badIndex:
            return "データの参照が壊れています";
        case CArchiveException::badSchema:
            return "データの版が違います";
        default:
            return "データが壊れています";
    }
}

std::string ListFailureText(const CJwwListException& e) {
    const auto n = [](std::uint32_t i) { return " " + std::to_string(i) + " "; };
    std::string place;
    if (!e.m_bBlocks)
        place = e.m_nObject == 0 ? "要素の数" : "要素" + n(e.m_nObject);
    else if (e.m_nObject == 0)
        place = "ブロック定義の数";
    else if (e.m_nElement == 0)
        place = "ブロック定義" + n(e.m_nObject);
    else
        place = "ブロック定義" + n(e.m_nObject) + "の要素" + n(e.m_nElement);
    return place + "の読み込みに失敗しました（" + ArchiveCauseText(e.m_cause) + "）";
}

std::uint32_t ReadListCount(CArchive& ar, bool blocks) {
    return AtListPosition(blocks, 0, [&] {
        const std::uint32_t count = ar.ReadCount();
        // Every object takes at least its two-byte tag.
        ar.CheckRemaining(count, 2);
        return count;
    });
}

bool ReadObjectList(CArchive& ar, CQoSyncCObList& list, bool blockList, const CancelCheck& cancelled) {
    const std::uint32_t count = ReadListCount(ar, blockList);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (cancelled && cancelled()) return false;
        CData* data = AtListPosition(blockList, i + 1, [&]() -> CData* {
            // Only what this read creates: a reference names an object that a list owns
            // already or one still being read (the definition around this list, which its
            // reader frees when this list fails), and either would get a second owner.
            const std::size_t mark = ar.LoadMark();
            std::unique_ptr<CObject> object(ar.ReadNewObject(VT_RUNTIME_CLASS(CData)));
            if (object == nullptr) {
                if (blockList)
                    throw CArchiveException(CArchiveException::badIndex, ar.m_strFileName);
                return nullptr;
            }
            if (object->IsKindOf(VT_RUNTIME_CLASS(CDataList)) != blockList) {
                // Freed here: a later reference to it is refused.
                ar.ForgetObjectsSince(mark);
                throw CArchiveException(CArchiveException::badClass, ar.m_strFileName);
            }
            return static_cast<CData*>(object.release());
        });
        if (data == nullptr) continue;
        list.AddTail(data);
    }
    return true;
}

void WriteObjectList(CArchive& ar, const CQoSyncCObList& list) {
    ar.WriteCount(static_cast<std::uint64_t>(list.GetCount()));
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) ar.WriteObject(list.GetNext(pos));
}

}  // namespace jww
