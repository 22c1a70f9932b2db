// For tests only: photo data of the checker held in memory, the current standard, the
// standard information and the check settings set from texts, and small pictures.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <memory>
#include <string>
#include <vector>

#include "desktop/photocheck/dunmere_info.h"
#include "desktop/photocheck/ent_info.h"
#include "desktop/photocheck/ent_type.h"
#include "desktop/photocheck/ent_type_list.h"
#include "desktop/photocheck/err_photo_xml_info.h"
#include "desktop/photocheck/pct_info.h"

class TFixtureSource : public TCheckSource {
public:
    std::string DataFolder() override { return Folder; }
    int PhotoCount() override { return static_cast<int>(Photos.size()); }
    TCustomPctInfo* Photo(int Index) override { return Photos[static_cast<std::size_t>(Index)].get(); }
    std::string BaseValue(TBaseField Field) override { return Base[static_cast<int>(Field)]; }
    std::string KojiValue(TKojiField Field) override { return Koji[static_cast<int>(Field)]; }
    bool WorkPeriod(std::string& Start, std::string& End) override {
        Start = PeriodStart;
        End = PeriodEnd;
        return HasPeriod;
    }

    // A new record; fields given as number and text.
    TCustomPctInfo& Add(std::initializer_list<std::pair<int, std::string>> Fields = {}) {
        Photos.push_back(std::make_unique<TCustomPctInfo>());
        for (const auto& [field, text] : Fields) Photos.back()->SetValue(field, text);
        return *Photos.back();
    }

    std::string Folder;
    std::vector<std::unique_ptr<TCustomPctInfo>> Photos;
    std::string Base[10];
    std::string Koji[15];
    bool HasPeriod = true;
    std::string PeriodStart, PeriodEnd;
};

inline void LoadInfoText(const std::string& Text) {
    vcl::TStringList lines;
    lines.SetText(Text);
    EntInfo().LoadFromLines(lines);
}

inline void LoadCheckSettings(const std::string& Text) {
    vcl::TStringList lines;
    lines.SetText(Text);
    GetDunmereInfo().LoadFromLines(lines);
}

// The current standard: a built-in of the DTD version under the code, every item
// optional (need 3) of kind 4 unless the digit strings are given.
inline TEntType* UseStandard(int Dtd, const std::string& Code) {
    TEntTypeList list;
    TEntType* s = list.Items(list.AddBuiltIn(Dtd));
    s->Code = Code;
    for (TEntItems* items : {&s->BasItems, &s->KojItems, &s->PctItems}) {
        items->Need.assign(40, '3');
        items->Kind.assign(40, '4');
    }
    CurrentEntType()->Assign(s);
    CurrentEntType()->Kss.Clear();
    return CurrentEntType();
}

// A JPEG of one grey or of noise (noise compresses badly, so the file grows).
inline void WriteJpeg(const std::string& Path, int Width, int Height, bool Noise = false) {
    QImage image(Width, Height, QImage::Format_RGB32);
    image.fill(Qt::gray);
    if (Noise) {
        unsigned seed = 12345;
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) {
                seed = seed * 1103515245u + 12345u;
                image.setPixel(x, y, seed >> 8);
            }
    }
    ASSERT_TRUE(image.save(QString::fromStdString(Path), "JPG")) << Path;
}

// The rows as lines of tab-separated fields, for readable comparisons.
inline std::vector<std::string> RowsText(const TCsvList& Rows) {
    std::vector<std::string> out;
    for (int r = 0; r < Rows.GetCount(); ++r) {
        std::string line;
        auto* row = const_cast<TCsvList&>(Rows).GetRow(r);
        for (int f = 0; f < row->GetCount(); ++f) line += (f ? "\t" : "") + row->Get(f);
        out.push_back(line);
    }
    return out;
}
