/*
 * Builds the list of editions from disk and answers lookups on it. LoadBooks settles BooksDir,
 * lets SearchBookFolders walk the folders below it and append a book through AddFromFile for each
 * file that loads, then sorts Books by the section "STDOrder". BooksDir has to be set before the
 * walk, because AddFromFile copies it into the book before loading. Books already in the list stay
 * there and are sorted together with the new ones.
 */
#include "desktop/inspector/model/edition/pov_books.h"

#include <algorithm>
#include <unordered_map>

#include "desktop/common/files/file_tools.h"
#include "desktop/common/settings/tree_ini.h"
#include "desktop/inspector/model/program_utils.h"
#include "platform/files/files.h"
#include "platform/files/path.h"
#include "platform/ui/message_sink.h"

namespace {

void WarnBookNotLoaded(const std::string& reason) {
    platform::ui::Message message;
    message.text = "要領データを読み込めませんでした。\r\n" + reason;
    message.type = platform::ui::MessageType::Warning;
    message.buttons = platform::ui::kOk;
    platform::ui::ShowMessage(message);
}

// A book with its line in "STDOrder"; -1 when the ID is not listed.
struct OrderedBook {
    int position;
    std::unique_ptr<TPovBook> book;
};

// Listed books by their line; the unlisted ones before them all (the sort is stable, so
// they keep the order in which they were found).
bool CompareBooksBySTDOrder(const OrderedBook& a, const OrderedBook& b) {
    return a.position < b.position;
}

}  // namespace

void TPovBooks::LoadBooks(const std::string& Root) {
    using platform::files::JoinPath;
    BooksDir = Root.empty() ? GetDefaultBooksDir()
                            : platform::files::IncludeTrailingSeparator(
                                  JoinPath(JoinPath(Root, "Vettore"), "OrderOrgan"));
    SearchBookFolders(BooksDir);

    // The line of each listed ID (the first when an ID is listed twice).
    std::unordered_map<std::string, int> positions;
    {
        TTreeIni ini(JoinPath(GetProgramDataDir(), "STDLink.tin"));
        vcl::TStrings* order = ini.GetSection("STDOrder");
        for (int i = order->GetCount() - 1; i >= 0; --i) positions[order->Get(i)] = i;
    }
    std::vector<OrderedBook> ordered;
    ordered.reserve(Books.size());
    for (auto& book : Books) {
        // IDs are matched as decimal text, so a line "007" does not match the ID 7.
        const auto found = positions.find(std::to_string(book->ID));
        // Moving the book out leaves a null pointer in Books until the loop after the sort refills
        // every slot; the size of Books does not change in between.
        ordered.push_back({found == positions.end() ? -1 : found->second, std::move(book)});
    }
    // Positions -1, 2, -1, 0 become -1, -1, 0, 2, with the two unlisted books still in the order
    // of the walk.
    std::stable_sort(ordered.begin(), ordered.end(), CompareBooksBySTDOrder);
    for (std::size_t i = 0; i < ordered.size(); ++i) Books[i] = std::move(ordered[i].book);
}

void TPovBooks::SearchBookFolders(const std::string& Folder) {
    using platform::files::JoinPath;
    std::vector<platform::files::FindData> entries;
    platform::files::FindFiles(JoinPath(Folder, "*.*"), platform::files::kAttrFolder, entries);
    for (const platform::files::FindData& entry : entries) {
        if ((entry.attributes & platform::files::kAttrFolder) == 0) continue;
        // Following these two entries would make the recursion revisit the same folder or climb
        // out of it.
        if (entry.name == "." || entry.name == "..") continue;
        const std::string sub = JoinPath(Folder, entry.name);
        std::string file = JoinPath(sub, "BookData.xml");
        if (!FileExistsEx(file)) file = JoinPath(sub, "BookClone.xml");
        if (!FileExistsEx(file)) {
            // Only a folder without a book file of its own is searched deeper; below an edition's
            // folder nothing more is looked for.
            SearchBookFolders(sub);
            continue;
        }
        // Caught per book, so one unreadable file costs a warning and the walk goes on with the
        // next folder.
        try {
            AddFromFile(file);
        } catch (const std::exception& e) {
            WarnBookNotLoaded(e.what());
        }
    }
}

TPovBook* TPovBooks::Add() {
    // The list holds pointers, so the address returned here stays valid when the vector grows or
    // is reordered.
    Books.push_back(std::make_unique<TPovBook>());
    return Books.back().get();
}

TPovBook* TPovBooks::AddFromFile(const std::string& Path) {
    TPovBook* book = Add();
    book->BaseDir = BooksDir;
    try {
        book->LoadFromFile(Path);
    } catch (...) {
        // Add put the new book last, so this removes exactly that one and the list is as it was
        // before the call.
        Books.pop_back();
        throw;
    }
    return book;
}

void TPovBooks::Delete(int Index) {
    if (Index < 0 || Index >= GetCount()) vcl::RaiseListIndexError(Index);
    Books.erase(Books.begin() + Index);
}

int TPovBooks::IndexOfId(std::int32_t Id) const {
    for (int i = 0; i < GetCount(); ++i) {
        if (Books[i]->ID == Id) return i;
    }
    return -1;
}

bool TPovBooks::HasSingleEdition() const {
    if (Books.size() == 1) return true;
    return Books.size() == 2 && (Books[0]->IsClone || Books[1]->IsClone);
}

TPovBook* TPovBooks::GetDefaultBook() const {
    for (const auto& book : Books) {
        if (book->IsClone) return book.get();
    }
    return Books.empty() ? nullptr : Books.front().get();
}
