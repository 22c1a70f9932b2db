// TfrmMizuG, "技術情報": the basic and index information of the technical information
// index file ("MIZU_K.xml", else "MIZU_G.xml" at the top of the deliverable) as a table
// of item names and values, each row as high as its value needs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/forms.h"

class TCellSizeControl;
class TExtGrid3;
class TFormControl;

// The items of the file in reading order. A well-formed file ends with the closing tag
// of "インデックス情報" as an item with an empty value.
struct TMizuItems {
    std::vector<std::string> Names;
    std::vector<std::string> Values;
    std::vector<int> Lengths;  // bytes of each value
    int BasicCount = 0;
};

// The file of the folder: "MIZU_K.xml" before "MIZU_G.xml"; empty when neither exists.
std::string TechnicalInfoFile(const std::string& Folder);
bool ReadTechnicalInfo(const std::string& FileName, TMizuItems& Items);
// The text lines a row needs: 1 for an empty item name, else (bytes - 1) / fit + 1,
// with fit the number of "0" characters that fit into the value column.
int TechnicalInfoLines(const std::string& Name, int Length, int CharsPerLine);

class TfrmMizuG : public platform::vcl::TForm {
public:
    explicit TfrmMizuG(QWidget* Owner = nullptr);
    ~TfrmMizuG() override;
    // Fills the grid from the items and lays it out.
    void ShowItems(const TMizuItems& Items);
    void LayoutGrid();

    TExtGrid3* Grid = nullptr;
    std::vector<int> LineCounts;  // per data row
    int CharsPerLine = 0;

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    TMizuItems items_;
    TCellSizeControl* cellSize_ = nullptr;
    TFormControl* formControl_ = nullptr;
};

// Shows the dialog for the deliverable folder, or "技術情報インデックスが見つかりません。"
// when the folder holds no technical information file.
void ShowTechnicalInformation(const std::string& Folder);
