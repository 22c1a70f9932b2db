// TStrings, the abstract list of text lines with an object per line, and TStringList,
// its implementation: sorting, duplicates, name=value pairs, comma and delimited text,
// text with CR LF, and CP932 files.
//
// Lines are CP932 bytes. Comparisons ignore the case of ASCII letters only and never
// touch a trail byte (platform::text::CompareIgnoreAsciiCase), as the Japanese system's
// case-insensitive comparison does; CaseSensitive compares bytes. Every scan for a
// delimiter, quote or separator is lead-byte aware, so a trail byte 0x5C or 0x7C is
// never taken for one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/vcl/rtl/object.h"

namespace platform::vcl {

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStrings : public TPersistent {
public:
    // Line access; indexes outside the list raise EStringListError.
    virtual std::string Get(int Index) const = 0;
    virtual int GetCount() const = 0;
    virtual void Put(int Index, std::string S);
    virtual TObject* GetObject(int Index) const;
    virtual void PutObject(int Index, TObject* AObject);
    virtual void Clear() = 0;
    virtual void Delete(int Index) = 0;
    virtual void Insert(int Index, std::string S) = 0;
    // Appends (a sorted list inserts in order); the line's index.
    virtual int Add(std::string S);
    virtual int AddObject(std::string S, TObject* AObject);
    void InsertObject(int Index, std::string S, TObject* AObject);
    void Append(std::string S) { Add(std::move(S)); }
    virtual void AddStrings(const TStrings& Strings);
    virtual void Exchange(int Index1, int Index2);
    virtual void Move(int CurIndex, int NewIndex);
    // From another TStrings: the lines and their objects replace this list's.
    void Assign(TPersistent* Source) override;

    // First line equal to S (by CompareStrings), or -1.
    virtual int IndexOf(const std::string& S) const;
    int IndexOfObject(TObject* AObject) const;
    bool Equals(const TStrings& Strings) const;
    int Count() const { return GetCount(); }
    std::string operator[](int Index) const { return Get(Index); }

    // name=value lines (separator NameValueSeparator). A line without the separator has
    // an empty name and value.
    int IndexOfName(const std::string& Name) const;
    std::string GetName(int Index) const;
    std::string GetValue(const std::string& Name) const;
    // Replaces the first line with that name, or appends one; an empty value deletes
    // the line.
    void SetValue(const std::string& Name, const std::string& Value);
    std::string GetValueFromIndex(int Index) const;
    void SetValueFromIndex(int Index, const std::string& Value);

    // Every line followed by CR LF. Setting splits at CR LF, CR or LF; a last line
    // without a line break counts.
    std::string GetText() const;
    void SetText(std::string_view Text);

    // Lines joined by Delimiter. A line holding a blank, a control character, the quote
    // or the delimiter is enclosed in QuoteChar with inner quotes doubled (with
    // StrictDelimiter only the quote and the delimiter cause quoting); a list of one
    // empty line gives two quotes. Setting splits at the delimiter and, unless
    // StrictDelimiter, also at blanks; a quoted piece may hold both; a delimiter at the
    // very end adds an empty line.
    std::string GetDelimitedText() const;
    void SetDelimitedText(std::string_view Text);
    // DelimitedText with "," and '"' and blanks as separators.
    std::string GetCommaText() const;
    void SetCommaText(std::string_view Text);

    // The file's bytes as text (lines end at CR LF, CR or LF; no byte-order mark is
    // expected or removed). Raises EFOpenError when the file cannot be opened,
    // EReadError when it cannot be read.
    virtual void LoadFromFile(const std::string& FileName);
    // GetText's bytes, CR LF after every line, no byte-order mark. Raises EFCreateError
    // when the file cannot be written; the file then keeps its old content.
    virtual void SaveToFile(const std::string& FileName) const;

    // Between BeginUpdate and the matching EndUpdate no change is reported.
    void BeginUpdate();
    void EndUpdate();

    char Delimiter = ',';
    char QuoteChar = '"';
    char NameValueSeparator = '=';
    bool StrictDelimiter = false;

protected:
    // Called with true by the first BeginUpdate and with false by the last EndUpdate.
    virtual void SetUpdateState(bool Updating);
    // Case-insensitive in the base: <0, 0, >0.
    virtual int CompareStrings(const std::string& S1, const std::string& S2) const;
    int UpdateCount() const { return updateCount_; }

private:
    // Position of the name/value separator in the line, or npos.
    size_t SeparatorPos(const std::string& S) const;
    std::string DelimitedText(char delimiter, char quote, bool strict) const;
    void SetDelimited(std::string_view text, char delimiter, char quote, bool strict);

    int updateCount_ = 0;
};

class TStringList;
// Negative, 0 or positive as line Index1 sorts before, with or after line Index2.
using TStringListSortCompare = int (*)(TStringList* List, int Index1, int Index2);

class TStringList : public TStrings {
public:
    TStringList() = default;
    explicit TStringList(bool AOwnsObjects) : OwnsObjects(AOwnsObjects) {}
    ~TStringList() override;

    std::string Get(int Index) const override { return Strings(Index); }
    // The line itself, without a copy.
    const std::string& Strings(int Index) const;
    int GetCount() const override { return static_cast<int>(list_.size()); }
    void Put(int Index, std::string S) override;
    TObject* GetObject(int Index) const override;
    void PutObject(int Index, TObject* AObject) override;
    void Clear() override;
    void Delete(int Index) override;
    void Insert(int Index, std::string S) override;
    int Add(std::string S) override;
    int AddObject(std::string S, TObject* AObject) override;
    void Exchange(int Index1, int Index2) override;
    // Moves the line with its object (an owned object stays alive).
    void Move(int CurIndex, int NewIndex) override;
    int IndexOf(const std::string& S) const override;

    // Binary search of a sorted list: true when S is there; Index is the first line not
    // sorting before S (where S belongs).
    bool Find(const std::string& S, int& Index) const;
    void Sort();
    // A stable sort by the caller's comparison.
    virtual void CustomSort(TStringListSortCompare Compare);

    // Room for that many lines without growing again.
    void SetCapacity(int Capacity) {
        if (Capacity > 0) list_.reserve(static_cast<size_t>(Capacity));
    }

    bool GetSorted() const { return sorted_; }
    void SetSorted(bool Value);
    bool GetCaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool Value);

    // What Add of a line already in a sorted list does: dupIgnore returns the line's
    // index and adds nothing, dupAccept adds it before the equal lines, dupError raises
    // EStringListError.
    TDuplicates Duplicates = dupIgnore;
    // Frees the lines' objects when their lines are deleted, cleared or destroyed.
    bool OwnsObjects = false;
    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    virtual void Changed();
    virtual void Changing();
    void SetUpdateState(bool Updating) override;
    int CompareStrings(const std::string& S1, const std::string& S2) const override;

private:
    struct Item {
        std::string text;
        TObject* object = nullptr;
    };
    void CheckIndex(int Index) const;
    void InsertItem(int Index, std::string S, TObject* AObject);
    void SortByStrings();
    template <class Compare>
    void SortOrder(Compare compare);
    // The lines in the given order of their old indexes.
    void MoveToOrder(const std::vector<int>& order);

    std::vector<Item> list_;
    bool sorted_ = false;
    bool caseSensitive_ = false;
};

}  // namespace platform::vcl
