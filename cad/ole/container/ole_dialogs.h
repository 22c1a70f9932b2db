// The paste-special and insert-object dialogs, as Qt dialogs.
//
// Paste special lists the formats, of those it is given, that the data on the clipboard
// offers, and gives back the one chosen and how it is pasted. Insert
// object lists the object classes a server could make: no OLE server runs here, so the
// list is empty, Create New cannot be chosen, and only a file can be named.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cad/ole/container/dorrit_view_helper.h"
#include "platform/com/data_object.h"

class QDialog;

// The dialog answers.
inline constexpr int kDialogOk = 1;
inline constexpr int kDialogCancel = 2;

// Runs a dialog modally; tests replace it to answer and look at the dialog headless.
using DialogRunner = std::function<int(QDialog&)>;
void SetDialogRunner(DialogRunner runner);

class COlePasteSpecialDialog {
public:
    // Selection types: a link, an embedded object, a static picture (the metafile
    // picture, DIB and bitmap formats), or another format.
    static constexpr int kPasteLink = 1;
    static constexpr int kPaste = 2;
    static constexpr int kPasteStatic = 3;
    static constexpr int kPasteOther = 4;
    // Flag that preselects Paste.
    static constexpr unsigned kSelectPaste = 2;

    struct Entry {
        platform::com::CLIPFORMAT cf;
        std::string name;    // CP932
        std::string result;  // CP932: what the paste gives
        bool linkable;
    };

    COlePasteSpecialDialog(unsigned flags, const platform::com::DataObject* pData);
    virtual ~COlePasteSpecialDialog() = default;
    void AddFormat(platform::com::CLIPFORMAT cf, const std::string& name, const std::string& result, bool linkable);
    // The static pictures: metafile picture, DIB, bitmap.
    void AddStandardFormats(bool bEnableLink);
    // The entries the data offers, in the order added.
    std::vector<Entry> Offered() const;
    int DoModal();
    platform::com::CLIPFORMAT GetSelectedFormat() const { return m_selected; }
    virtual int GetSelectionType() const { return m_selectionType; }

    // The paste of the view helper's command: a static item of the chosen format, or the
    // host's item.
    const platform::com::DataObject& GetData() const { return *m_pData; }

private:
    unsigned m_flags;
    const platform::com::DataObject* m_pData;
    std::vector<Entry> m_entries;
    platform::com::CLIPFORMAT m_selected = 0;
    int m_selectionType = 0;
};

// Paste special for a figure: an enhanced metafile chosen among the other formats is
// pasted as a static picture, and a bitmap chosen for a static paste is pasted from the
// bitmap alone, without the source's other formats. Display as an icon is not offered:
// the icon and its label come from the registered class of an object's server, and no
// server is registered here.
class COlePasteSpecialDialogEx : public COlePasteSpecialDialog {
public:
    explicit COlePasteSpecialDialogEx(unsigned flags = kSelectPaste, const platform::com::DataObject* pData = nullptr)
        : COlePasteSpecialDialog(flags, pData) {}
    int GetSelectionType() const override;
    // Makes the client item's object from the data as the user chose: a link or an
    // embedded object needs a server (none here: false), a static picture is made from
    // the data. False when nothing was made.
    bool CreateItem(COleClientItem* pNewItem, const platform::com::DataObject& data);
};

class COleInsertDialog {
public:
    static constexpr unsigned kSelectCreateNew = 2;
    enum Selection { createNewItem = 0, insertFromFile = 1 };

    explicit COleInsertDialog(unsigned flags);
    void SetExcluded(std::vector<CLSID> excluded) { m_excluded = std::move(excluded); }
    const std::vector<CLSID>& GetExcluded() const { return m_excluded; }
    int DoModal();
    Selection GetSelectionType() const { return m_selection; }
    const std::string& GetPathName() const { return m_path; }  // CP932

private:
    unsigned m_flags;
    std::vector<CLSID> m_excluded;
    Selection m_selection = createNewItem;
    std::string m_path;
};
