// The database links a drawing container keeps: the parts its two source files share.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cad/wexformat/model/wex_canvas.h"
#include "cad/wexformat/model/wex_survey.h"
#include "platform/db/ado.h"
#include "platform/db/error.h"
#include "platform/vcl/rtl/text_functions.h"

namespace tallis {

// A row of the survey database as the survey figures read it: the values as they were
// read, and the lot table for posting a new area text.
class TAdoSurveyRow : public TSurveyRow {
public:
    TAdoSurveyRow(const platform::db::AdoDataSet& Source, platform::db::AdoDataSet* Lots) : lots_(Lots) {
        for (int i = 0; i < Source.FieldCount(); ++i) {
            names_.push_back(Source.FieldName(i));
            values_.push_back(Source.Field(i));
        }
    }
    bool IsNull(int Column) const override { return At(Column).IsNull(); }
    std::int64_t AsInteger(int Column) const override { return At(Column).AsInteger(); }
    double AsFloat(int Column) const override { return At(Column).AsFloat(); }
    bool AsBoolean(int Column) const override { return At(Column).AsBoolean(); }
    std::string AsString(int Column) const override { return At(Column).AsString(); }
    int ColumnIndex(const std::string& Name) const override {
        for (std::size_t i = 0; i < names_.size(); ++i)
            if (platform::vcl::AnsiSameText(names_[i], Name)) return static_cast<int>(i);
        return -1;
    }
    bool PostAreaText(const std::string& LotName, const std::string& Text) override {
        if (!lots_) return false;
        // The lots are read through the same data set while they are made: its cursor
        // goes back where it was, or a lot posting while it is read would move the read.
        const int at = lots_->RecNo();
        bool posted = false;
        try {
            for (lots_->First(); !lots_->Eof() && !posted; lots_->Next()) {
                if (lots_->FieldByName("Name").AsString() != LotName) continue;
                lots_->Edit();
                lots_->SetField(lots_->FieldName(3), platform::db::Value(Text));
                lots_->Post();
                posted = true;
            }
        } catch (const platform::db::DatabaseError&) {
            lots_->Cancel();
        }
        lots_->SetRecNo(at);
        return posted;
    }

private:
    const platform::db::Value& At(int Column) const {
        static const platform::db::Value none;
        return Column >= 0 && static_cast<std::size_t>(Column) < values_.size() ? values_[static_cast<std::size_t>(Column)]
                                                                                : none;
    }
    std::vector<std::string> names_;
    std::vector<platform::db::Value> values_;
    platform::db::AdoDataSet* lots_;
};

struct TWexCanvas::TSurveyLink {
    std::unique_ptr<platform::db::AdoConnection> Connection;
    std::unique_ptr<platform::db::AdoDataSet> Points;
    std::unique_ptr<platform::db::AdoDataSet> Areas;
    int UsageNumber = 0;  // the "PcID" of this container's usage row; 0 none
    std::vector<std::unique_ptr<TAdoSurveyRow>> Rows;  // the figures' rows
};

struct TWexCanvas::TAttributeLink {
    std::unique_ptr<platform::db::AdoConnection> Connection;
    std::unique_ptr<platform::db::AdoDataSet> Figures;
    std::unique_ptr<platform::db::AdoDataSet> Fids;
};

}  // namespace tallis
