// TPovBooks: every guideline edition installed below the editions folder, each found by
// its "BookData.xml" or "BookClone.xml", ordered by the list "STDOrder" of the program's
// "STDLink.tin".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "desktop/inspector/model/edition/pov_book.h"

class TPovBooks {
public:
    // Finds and loads every edition and orders the list. BooksDir becomes the root
    // followed by "Vettore/OrderOrgan/", or the default editions folder for an empty
    // root. A book file that does not load is left out with a warning; the others are
    // listed all the same. The editions in "STDOrder" come first in its order; the
    // others follow in the order they were found.
    void LoadBooks(const std::string& Root);
    // Each subfolder of the folder: its BookData.xml, else its BookClone.xml, else the
    // subfolder is searched in turn. Folders are visited by name.
    void SearchBookFolders(const std::string& Folder);

    TPovBook* Add();
    // Add, BaseDir := BooksDir, then TPovBook::LoadFromFile; a book that throws is
    // removed again and the error passed on.
    TPovBook* AddFromFile(const std::string& Path);
    TPovBook* GetBook(int Index) const { return Books.at(Index).get(); }
    int GetCount() const { return static_cast<int>(Books.size()); }
    void Delete(int Index);
    void Clear() { Books.clear(); }
    // The index of the first book with that ID, -1 when none.
    int IndexOfId(std::int32_t Id) const;
    // Exactly one book, or exactly two of which one at least is a clone.
    bool HasSingleEdition() const;
    // The first clone, else the first book; null for an empty list.
    TPovBook* GetDefaultBook() const;

    std::vector<std::unique_ptr<TPovBook>> Books;
    std::string BooksDir;
};
