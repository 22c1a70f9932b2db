// The JW element classes: the objects that a JWW or JWS file keeps in its element list
// (lines, arcs, points, texts, dimensions, solids, block inserts) and in its
// block-definition list (CDataList, each with an element list of its own).
//
// Every class stores the common part of CData first, then its own fields, little-endian,
// in the order of the file. The eight stored classes are archived as objects under their
// names with schema 230, marked versionable: a file may name any schema (the program
// that owns the format writes its data version there). What a class stores depends on
// the process's current archive version (jww_archive_version.h), never on a document:
// the pen width from 351, the dimension extension from 420.
//
// Lists own their objects. A list read from a file takes only objects new in the file: a
// reference to an object read before (one in a list, or the block definition still being
// read around the list) is refused as a bad index, and a block definition among the
// elements and an element among the block definitions as a bad class.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "cad/kernel/calc/records.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/list.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"

class CDataList;

// The schema of the stored classes.
inline constexpr unsigned kJwwClassSchema = VERSIONABLE_SCHEMA | 230u;

// A list of JW objects that owns them: removing or destroying the list deletes them.
class CQoSyncCObList : public CObList {
public:
    CQoSyncCObList() = default;
    ~CQoSyncCObList() override { DeleteAll(); }
    CQoSyncCObList(const CQoSyncCObList&) = delete;
    CQoSyncCObList& operator=(const CQoSyncCObList&) = delete;

    // Deletes every object and empties the list.
    void DeleteAll();
    // Moves the other list's objects to the end of this one.
    void TakeAll(CQoSyncCObList& other);
};

// The common part of every element.
class CData : public CObject {
    VT_DECLARE_DYNAMIC(CData)

public:
    CData() = default;
    CData(const CData&) = default;
    CData& operator=(const CData&) = default;
    ~CData() override = default;

    // The common part only; each class adds its own fields after it.
    void Serialize(CArchive& ar) override;

    std::uint32_t m_lGroup = 0;     // attribute number: not interpreted, 0 when written
    std::uint8_t m_nPenStyle = 1;   // line type; 100 on a point: extended point fields
    std::uint16_t m_nPenColor = 1;  // 0..9 basic pens, 10 an RGB colour, 101..356 extended
    std::uint16_t m_nPenWidth = 1;  // stored from version 351
    std::uint16_t m_nLayer = 0;     // 0..15 within the group
    std::uint16_t m_nGLayer = 0;    // layer group 0..15
    std::uint16_t m_sFlg = 0;       // bit 0x20: vertical text
};

inline constexpr std::uint16_t kJwwFlagVertical = 0x20;

// A line. The line-end word is not stored: bits 0..3 the shape at the start, 4..7 at the
// end (set on dimension lines while they are read).
class CDataSen : public CData {
    VT_DECLARE_SERIAL(CDataSen)

public:
    void Serialize(CArchive& ar) override;
    // The fields after the common part.
    void SerializeOwn(CArchive& ar);

    DPoint m_start{};
    DPoint m_end{};
    int m_nTip = 0;
};

// An arc, circle, ellipse or elliptic arc; angles in radians.
class CDataEnko : public CData {
    VT_DECLARE_SERIAL(CDataEnko)

public:
    void Serialize(CArchive& ar) override;

    DPoint m_center{};
    double m_dRadius = 0.0;
    double m_dStart = 0.0;
    double m_dArc = 0.0;        // signed sweep
    double m_dTilt = 0.0;
    double m_dFlatness = 1.0;   // minor over major radius
    std::uint32_t m_nFull = 0;  // full-circle flag
};

// A point. With pen style 100 the mark code and two values follow (9 marks an arrow).
class CDataTen : public CData {
    VT_DECLARE_SERIAL(CDataTen)

public:
    void Serialize(CArchive& ar) override;
    void SerializeOwn(CArchive& ar);

    DPoint m_point{};
    std::uint32_t m_nFlag = 0;  // not interpreted, 0 when written
    std::uint32_t m_nCode = 0;
    double m_dValue1 = 0.0;
    double m_dValue2 = 1.0;
};

inline constexpr std::uint8_t kJwwExtendedPoint = 100;
inline constexpr std::uint32_t kJwwArrowMark = 9;

// A text. The stored kind word carries the kind and two text flags: + 10000 for flag
// bit 0 (slanted), + 20000 for flag bit 4.
class CDataMoji : public CData {
    VT_DECLARE_SERIAL(CDataMoji)

public:
    void Serialize(CArchive& ar) override;
    void SerializeOwn(CArchive& ar);

    // The stored form of kind and flags, and back.
    std::uint32_t KindWord() const;
    void SetKindWord(std::uint32_t word);

    DPoint m_start{};
    DPoint m_end{};
    std::uint32_t m_nKind = 0;
    std::uint32_t m_nTextFlags = 0;  // bit 0 slanted, bit 4
    double m_dWidth = 0.0;           // character width (full width)
    double m_dHeight = 0.0;
    double m_dSpacing = 0.0;
    double m_dAngle = 0.0;  // degrees
    CString m_strFont;
    CString m_strText;
};

inline constexpr std::uint32_t kJwwTextSlanted = 0x1;
inline constexpr std::uint32_t kJwwTextFlag4 = 0x10;

// A dimension: a line and a text, and from version 420 the extended-dimension flag, two
// auxiliary lines and four points, all stored without class tags.
class CDataSunpou : public CData {
    VT_DECLARE_SERIAL(CDataSunpou)

public:
    void Serialize(CArchive& ar) override;

    CDataSen m_line;
    CDataMoji m_text;
    std::uint16_t m_nExtended = 0;
    CDataSen m_aux[2];
    CDataTen m_points[4];
};

// A filled triangle or quadrangle; with a pen style above 100 a circular solid whose
// eight values are centre x, y, radius, flatness, tilt, start, sweep (radians) and the
// shape value (100 full, 5 a sector). The RGB word follows only for pen colour 10.
class CDataSolid : public CData {
    VT_DECLARE_SERIAL(CDataSolid)

public:
    void Serialize(CArchive& ar) override;

    DPoint m_points[4]{};
    std::uint32_t m_nColor = 0;  // 0x00BBGGRR
};

inline constexpr std::uint16_t kJwwRgbPen = 10;

// A block insert. The definition pointer is not stored; when it is set, the definition's
// number is written as the block number.
class CDataBlock : public CData {
    VT_DECLARE_SERIAL(CDataBlock)

public:
    void Serialize(CArchive& ar) override;

    DPoint m_insert{};
    double m_dScaleX = 1.0;
    double m_dScaleY = 1.0;
    double m_dAngle = 0.0;  // radians
    std::uint32_t m_nNumber = 0;
    CDataList* m_pList = nullptr;
};

// A block definition with its own element list.
//
// The time is stored in 4 bytes (seconds since 1970), as the drawings of the program that
// owns the format hold it; that is what is written. Reading also takes the 8-byte form of
// files that our earlier writer made: the width is decided by what follows the first 4
// bytes, the name's wide-string marker (4 bytes) or the 4 zero bytes of an 8-byte time's
// upper half (8 bytes).
class CDataList : public CData {
    VT_DECLARE_SERIAL(CDataList)

public:
    void Serialize(CArchive& ar) override;

    std::uint32_t m_nNumber = 0;
    std::uint32_t m_nReference = 0;  // not interpreted
    std::uint32_t m_time = 0;
    CString m_strName;
    CQoSyncCObList m_elements;
};

namespace jww {

// An archive exception raised while a list was read, with the place: the 1-based position
// of the object in its list (0: the list's count) and, inside a block definition, that of
// the definition's element (0: the definition's own fields). The cause and file name are
// those of the archive's exception.
class CJwwListException : public CArchiveException {
public:
    CJwwListException(const CArchiveException& cause, bool blocks, std::uint32_t object,
                      std::uint32_t element)
        : CArchiveException(cause.m_cause, cause.m_strFileName),
          m_bBlocks(blocks),
          m_nObject(object),
          m_nElement(element) {}

    bool m_bBlocks;  // in the block-definition list
    std::uint32_t m_nObject;
    std::uint32_t m_nElement;
};

// Runs read, the reading of the object at a 1-based position of a list (0: the list's
// count); an archive exception leaves as a CJwwListException that says where. One raised
// by a block definition's own element list names that element of the definition.
template <class Read>
decltype(auto) AtListPosition(bool blocks, std::uint32_t position, Read&& read) {
    try {
        return read();
    } catch (const CJwwListException& inner) {
        throw CJwwListException(inner, blocks, position, blocks ? inner.m_nObject : 0);
    } catch (const CArchiveException& e) {
        throw CJwwListException(e, blocks, position, 0);
    }
}

// What an archive exception says to the user, in Japanese ("ファイルが途中で終わっています").
std::string ArchiveCauseText(int cause);
// Where a list read failed and why, as "要素 12 の読み込みに失敗しました（…）" or
// "ブロック定義 2 の要素 3 の読み込みに失敗しました（…）".
std::string ListFailureText(const CJwwListException& e);

// Asked before each object of a list that is read: true ends the reading.
using CancelCheck = std::function<bool()>;

// A list's archive count, checked against the bytes left (every object takes at least its
// two-byte tag); a failure raises a CJwwListException at position 0.
std::uint32_t ReadListCount(CArchive& ar, bool blocks);
// Reads an archive count and that many objects into the list. Block lists take only
// block definitions and refuse a null entry (badIndex); element lists take the other
// element classes and pass over null entries; a reference to an object read before is
// refused (badIndex). Before each object the cancel check (may
// be empty) is asked: false when it answers true, with what was read kept. An archive
// exception leaves as a CJwwListException that says where it arose.
bool ReadObjectList(CArchive& ar, CQoSyncCObList& list, bool blockList, const CancelCheck& cancelled);
// The count and every object.
void WriteObjectList(CArchive& ar, const CQoSyncCObList& list);

}  // namespace jww
