// The AP202 reader's structure: the open's steps through the file (the tables, the layers,
// the symbols, the sheets, the title blocks and the angle unit) and the title blocks' decoding.
#include "platform/sxf/ap202_reader_parts.h"

namespace platform::sxf {

// One pass over the noted instances, in the order Noted() gives them. The entries of the code
// tables are read on the spot, while layers, symbols and sheets are only remembered by number:
// reading them needs the invisible set, the boxes and the codes handed out here, which may stand
// later in the file. So this runs before ReadLayers, ReadSymbols, ReadSheets and PlaceTitles.
void Ap202Reader::NoteInstances(Found& f) {
    auto& invisible = f.invisible;
    auto& layerIds = f.layerIds;
    auto& curveGroups = f.curveGroups;
    auto& symbols = f.symbols;
    auto& sheets = f.sheets;
    auto& boxes = f.boxes;
    auto& curveOccurrences = f.curveOccurrences;
    auto& callouts = f.callouts;
    auto& angleUnitKnown = f.angleUnitKnown;
    // The marks are indexed by position in the file, not by instance number. They are allocated at
    // the first container, so containerAt_ stays empty when this pass meets none, and a reader of
    // it has to check for that.
    auto markContainer = [&](std::size_t at) {
        if (containerAt_.empty()) containerAt_.assign(file_.Size(), kNoContainer);
        containerAt_[at] = kContainer;
    };
    for (const std::size_t i : file_.Noted()) {
        const std::string_view name = file_.NameAt(i);
        const std::int64_t id = file_.IdAt(i);
        P21Entity e;
        // The try stands inside the loop, so one instance that throws Bad does not keep the rest
        // from being noted.
        try {
            if (IsName(name, "ANNOTATION_CURVE_OCCURRENCE")) {
                // Its curve, the last reference, when it is a composite curve.
                std::span<const std::uint32_t> refs;
                std::int64_t curve = 0;
                // The quick way takes the curve from the references alone. When they cannot be had
                // that way the instance is parsed, and the curve is its attribute 2, after the
                // name and the styles. A curve left at 0 is not looked up.
                if (file_.RefsAt(i, refs)) {
                    if (!refs.empty()) curve = refs.back();
                } else {
                    ParseInstance(id, e);
                    const Args a = AttributesAs(e, "ANNOTATION_CURVE_OCCURRENCE", id, nullptr);
                    if (a.Size() > 2 && a.Tok(2).kind == TokenKind::EntityName) curve = a.Ref(2);
                }
                const std::size_t at = curve != 0 ? file_.Find(curve) : npos;
                // The pair is the curve first, then the occurrence that draws it. Occurrences of
                // other curve types are not kept here.
                if (at != npos && IsName(file_.NameAt(at), "COMPOSITE_CURVE")) curveOccurrences.emplace_back(curve, id);
            } else if (IsName(name, "GEOMETRIC_REPRESENTATION_CONTEXT")) {
                // The first context that yields a plane angle unit settles it. One that yields
                // none leaves the flag false, so the next context is tried.
                if (!angleUnitKnown) angleUnitKnown = ReadAngleUnit(id);
            } else if (IsName(name, "DIMENSION_CALLOUT_RELATIONSHIP")) {
                ParseInstance(id, e);
                const Args a = Args::Of(e, id);
                // Attributes 0 and 1 are the name and the description; the pair is the relating
                // callout, then the related one.
                callouts.emplace_back(a.Ref(2), a.Ref(3));
            } else if (NoteTitlePart(name, id, f) || NoteTable(name, id, f)) {
                // Read there.
            } else if (IsName(name, "PRESENTATION_LAYER_ASSIGNMENT")) {
                markContainer(i);
                layerIds.push_back(id);
            } else if (IsName(name, "INVISIBILITY")) {
                markContainer(i);
                ParseInstance(id, e);
                const Args list = Args::Of(e, id).List(0);
                // The set holds the numbers of whatever the list names. ReadLayers looks its
                // layers up in it, so it has to be complete before the first layer is read.
                for (std::size_t k = 0; k < list.Size(); ++k) invisible.insert(list.Ref(k));
            } else if (IsName(name, "DRAUGHTING_SUBFIGURE_REPRESENTATION")) {
                markContainer(i);
                ParseInstance(id, e);
                (Args::Of(e, id).Str(0) == kCurveGroupMark ? curveGroups : symbols).push_back(id);
            } else if (IsName(name, "DRAWING_SHEET_REVISION")) {
                markContainer(i);
                sheets.push_back(id);
            } else if (IsName(name, "PLANAR_BOX")) {
                // Positions are kept here, where the other lists hold instance numbers. ReadSheets
                // searches them with a binary search, so they have to be appended in ascending
                // order.
                boxes.push_back(i);
            }
        } catch (const Bad& b) {
            // A table entry that does not read: the read of that entry says so.
            TableEntry entry;
            // NoteTable parses an instance and decodes its name before its own try begins, so
            // those failures arrive here. The entry is rebuilt from the type name alone: both
            // colour types contain COLOUR and go to the user colours, and a type that maps to -1
            // adds no entry.
            entry.instance = id;
            entry.error = b.text;
            const int table = name.find("COLOUR") != npos                        ? kTableUserColour
                              : IsName(name, "EXTERNALLY_DEFINED_TEXT_FONT")      ? kTableTextFont
                              : IsName(name, "DRAUGHTING_PRE_DEFINED_CURVE_FONT") ? kTablePredefinedLineType
                              : IsName(name, "CURVE_STYLE_FONT")                  ? kTableUserLineType
                                                                                  : -1;
            if (table >= 0) tables_[table].push_back(std::move(entry));
        }
    }
}

// Returns true when the type belongs to a title block, which ends the chain of tests in
// NoteInstances. The parts can stand in any order in the file, so they are only filed here, mostly
// under the drawing revision they are assigned to, and PlaceTitles joins them afterwards.
bool Ap202Reader::NoteTitlePart(std::string_view name, std::int64_t id, Found& f) {
    auto& titleOf = f.titleOf;
    auto& dateOf = f.dateOf;
    auto& titleOfDrawing = f.titleOfDrawing;
    auto& sheetOfDrawing = f.sheetOfDrawing;
    P21Entity e;
    if (IsName(name, "DRAUGHTING_CONTRACT_ASSIGNMENT") || IsName(name, "DRAUGHTING_APPROVAL_ASSIGNMENT") ||
        IsName(name, "DRAUGHTING_ORGANIZATION_ASSIGNMENT")) {
        // (assigned, [role,] items): the first item is the drawing revision.
        ParseInstance(id, e);
        const Args a = Args::Of(e, id);
        const bool organization = IsName(name, "DRAUGHTING_ORGANIZATION_ASSIGNMENT"),
                   approval = IsName(name, "DRAUGHTING_APPROVAL_ASSIGNMENT");
        // The role of an organization assignment pushes its items from attribute 1 to attribute 2.
        const Args items = a.List(organization ? 2 : 1);
        if (items.Size() != 0 && items.Tok(0).kind == TokenKind::EntityName) {
            // The entry is created at the first assignment that names the revision, and one of its
            // three parts is set right below. So no entry is without a contract, an organization
            // and an approval all at once, and PlaceTitles can count on a root.
            TitleParts& t = titleOf[items.Ref(0)];
            std::int64_t& part = organization ? t.organization : approval ? t.approval : t.contract;
            // The first assignment of each kind wins. The approval itself is taken only together
            // with its assignment, so that the date found through it belongs to the same approval.
            if (part == 0) {
                part = id;
                if (approval) t.approved = a.Ref(0);
            }
        }
    } else if (IsName(name, "APPROVAL_DATE_TIME")) {
        ParseInstance(id, e);
        // Filed under the approval, attribute 1, and not under the drawing: PlaceTitles reaches
        // the date through the approved number. emplace keeps the first date when an approval has
        // several.
        dateOf.emplace(Args::Of(e, id).Ref(1), id);
    } else if (IsName(name, "DRAUGHTING_TITLE")) {
        ParseInstance(id, e);
        const Args items = Args::Of(e, id).List(0);
        if (items.Size() != 0 && items.Tok(0).kind == TokenKind::EntityName) titleOfDrawing.emplace(items.Ref(0), id);
    } else if (IsName(name, "DRAWING_SHEET_REVISION_USAGE")) {
        ParseInstance(id, e);
        const Args a = Args::Of(e, id);
        // Attribute 1 is the drawing revision and attribute 0 the sheet it is used on. A drawing
        // used on several sheets keeps the first.
        sheetOfDrawing.emplace(a.Ref(1), a.Ref(0));
    } else {
        return false;
    }
    return true;
}

// Returns true when the type is one of a code table, even if the instance adds no entry. Besides
// the entry it records the code under the instance number, in the map of its kind, so that a style
// can later be turned from a reference into a code.
bool Ap202Reader::NoteTable(std::string_view name, std::int64_t id, Found& f) {
    TableCodes& codes = f.codes;
    // Builds one entry: a struct of zeros, filled by the caller, then numbered by codes.Next. A
    // fill that throws or a code of 0 still appends the entry, with its error, so the failure
    // shows in the table at the place of the instance. The result is that entry's code.
    auto addTable = [&](int table, std::int64_t id, const auto& fill) {
        TableEntry entry;
        entry.instance = id;
        entry.bytes.assign(TableStructSize(table), '\0');
        try {
            fill(entry.bytes.data());
            std::string why;
            entry.code = codes.Next(table, entry.bytes.data(), why);
            if (entry.code == 0) entry.error = why;
        } catch (const Bad& b) {
            entry.error = b.text;
        }
        tables_[table].push_back(std::move(entry));
        // The code is read back from the table, since the local entry has been moved from.
        return tables_[table].back().code;
    };
    P21Entity e;
    if (IsName(name, "DRAUGHTING_PRE_DEFINED_COLOUR")) {
        ParseInstance(id, e);
        const std::string colour = Args::Of(e, id).Str(0);
        colourCode_[id] = addTable(kTablePredefinedColour, id, [&](char* s) {
            SetText(reinterpret_cast<PredefinedColourStruct*>(s)->name, colour);
        });
    } else if (IsName(name, "COLOUR_RGB")) {
        ParseInstance(id, e);
        const Args a = Args::Of(e, id);
        const std::string colour = a.Str(0);
        // A name with this mark carries the code itself in the digits after it. The code is used
        // as it stands and no table entry is made.
        if (colour.starts_with(kCodeMark)) {
            colourCode_[id] = ToInt(colour.substr(std::strlen(kCodeMark)), "色コード");
        } else if (colour.starts_with("$$SXF_") && PredefinedColourCode(colour.substr(6))) {
            // The prefix is six characters long, so "$$SXF_red" is looked up and stored as "red".
            // With the prefix but an unknown name after it, the colour falls through to the user
            // colours below.
            colourCode_[id] = addTable(kTablePredefinedColour, id, [&](char* s) {
                SetText(reinterpret_cast<PredefinedColourStruct*>(s)->name, colour.substr(6));
            });
        } else {
            colourCode_[id] = addTable(kTableUserColour, id, [&](char* s) {
                auto* u = reinterpret_cast<UserColourStruct*>(s);
                // The components are fractions from attribute 1 on, as attribute 0 is the name.
                // lround rounds halves away from zero: 1.0 gives 255 and 0.5, at 127.5, gives 128.
                // They are read inside the fill, so a component that does not read becomes this
                // entry's error.
                u->red = static_cast<int>(std::lround(a.Real(1) * 255));
                u->green = static_cast<int>(std::lround(a.Real(2) * 255));
                u->blue = static_cast<int>(std::lround(a.Real(3) * 255));
            });
        }
    } else if (IsName(name, "DRAUGHTING_PRE_DEFINED_CURVE_FONT")) {
        ParseInstance(id, e);
        const std::string font = Args::Of(e, id).Str(0);
        lineTypeCode_[id] = addTable(kTablePredefinedLineType, id, [&](char* s) {
            SetText(reinterpret_cast<PredefinedLineTypeStruct*>(s)->name, font);
        });
    } else if (IsName(name, "CURVE_STYLE_FONT")) {
        ParseInstance(id, e);
        const Args a = Args::Of(e, id);
        const std::string font = a.Str(0);
        if (font.starts_with(kCodeMark)) {
            lineTypeCode_[id] = ToInt(font.substr(std::strlen(kCodeMark)), "線種コード");
        } else {
            lineTypeCode_[id] = addTable(kTableUserLineType, id, [&](char* s) {
                auto* u = reinterpret_cast<UserLineTypeStruct*>(s);
                SetText(u->name, font);
                const Args patterns = a.List(1);
                // Each pattern takes two pitches, so the doubled count is held against the limit,
                // before the first write into the fixed array.
                if (patterns.Size() * 2 > kMaxPitches) throw Bad{"#" + std::to_string(id) + ": ピッチが多すぎます"};
                for (std::size_t k = 0; k < patterns.Size(); ++k) {
                    P21Entity p;
                    const std::int64_t pid = patterns.Ref(k);
                    ParseInstance(pid, p);
                    if (!IsName(p.name, "CURVE_STYLE_FONT_PATTERN")) throw Bad{"#" + std::to_string(pid) + " は CURVE_STYLE_FONT_PATTERN ではありません"};
                    const Args pa = Args::Of(p, pid);
                    // A pattern is a visible length followed by a gap: pattern 0 fills pitches 0
                    // and 1, pattern 1 fills 2 and 3.
                    u->pitch[2 * k] = pa.Real(0);
                    u->pitch[2 * k + 1] = pa.Real(1);
                }
                // The count is of pitches, not of patterns: three patterns give 6.
                u->segment = static_cast<std::int32_t>(patterns.Size() * 2);
            });
        }
    } else if (IsName(name, "LENGTH_MEASURE_WITH_UNIT")) {
        ParseInstance(id, e);
        const Args a = Args::Of(e, id);
        // Only a value typed as a positive length is a line width. Another length with a unit gets
        // no entry and no code, but still counts as handled.
        if (IsName(a.Keyword(0), "POSITIVE_LENGTH_MEASURE")) {
            widthCode_[id] = addTable(kTableLineWidth, id, [&](char* s) {
                reinterpret_cast<LineWidthStruct*>(s)->width = a.Real(0);
            });
        }
    } else if (IsName(name, "EXTERNALLY_DEFINED_TEXT_FONT")) {
        ParseInstance(id, e);
        const std::string font = Args::Of(e, id).Str(0);
        // A font name that carries a code gives it directly, as with colours and line types; any
        // other name becomes an entry of the font table.
        if (int code = 0; CodeOfMark(font, code)) {
            fontCode_[id] = code;
        } else {
            fontCode_[id] = addTable(kTableTextFont, id, [&](char* s) {
                SetText(reinterpret_cast<TextFontStruct*>(s)->name, font);
            });
        }
    } else {
        return false;
    }
    return true;
}

// Gives each layer its code and writes that code at the position of each item the layer lists. An
// item listed by two layers ends up with the code of the later one. Two readings follow, one from
// packed tokens and one from parsed attributes; a change to what a layer means has to be made in
// both.
void Ap202Reader::ReadLayers(Found& f) {
    auto& codes = f.codes;
    auto& invisible = f.invisible;
    auto& layerIds = f.layerIds;
    // The codes are allocated when the first layer is about to mark its items, and calloc leaves 0
    // at positions no layer marks. At least one element is asked for, because calloc of nothing
    // may return null, which would be taken for a lack of memory.
    auto haveCodes = [&] {
        if (layerAt_) return;
        layerAt_.reset(static_cast<int*>(std::calloc(std::max<std::size_t>(file_.Size(), 1), sizeof(int))));
        if (!layerAt_) throw std::bad_alloc();
    };
    for (std::int64_t id : layerIds) {
        P21Entity e;
        TableEntry entry;
        entry.instance = id;
        entry.bytes.assign(sizeof(LayerStruct), '\0');
        bool coded = false;
        try {
            auto* layer = reinterpret_cast<LayerStruct*>(entry.bytes.data());
            auto add = [&](const std::string& name) {
                SetText(layer->name, name);
                // The flag is 1 for a visible layer and 0 for one that an INVISIBILITY names.
                layer->lflag = invisible.count(id) ? 0 : 1;
                std::string why;
                entry.code = codes.Next(kTableLayer, layer, why);
            };
            // An occurrence that is not in the file is no feature: nothing to mark.
            Stepper find(file_);
            auto mark = [&](std::int64_t item) {
                const std::size_t at = find(item);
                // The code is read at the moment of marking, so CodeOfMark or add has to have set
                // it before the first item is passed in.
                if (at != npos) layerAt_[at] = entry.code;
            };
            // A layer holds a large share of the features: its list, of references alone,
            // and a name that decodes as it stands, are taken from the tokens the open packed.
            P21File::Packed tokens;
            const std::size_t at = file_.Find(id);
            if (at != npos &&
                PackedList(file_, at, "PRESENTATION_LAYER_ASSIGNMENT",
                           {kTokenAt(1, TokenKind::String), kTokenAt(1, TokenKind::String)}, {}, 0, tokens) &&
                PlainText(tokens.tokens[0].Text(tokens.start))) {
                const std::string_view name = tokens.tokens[0].Text(tokens.start);
                // The placement layer is dropped whole: it gets no entry and no code, and its
                // items stay unmarked.
                if (name == kPlacementLayerName) continue;
                coded = CodeOfMark(name, entry.code);
                if (!coded) add(std::string(name));
                haveCodes();
                // A number past INT32_MAX, which no instance has, marks nothing either way.
                for (const std::uint32_t item : tokens.refs) mark(item);
                // The continue below jumps past the push at the end of the loop, so this path
                // appends its own entry. It has to come after the marking, which still reads
                // entry.code.
                if (!coded) tables_[kTableLayer].push_back(std::move(entry));
                continue;
            }
            ParseInstance(id, e);
            const Args a = Args::Of(e, id);
            const std::string name = a.Str(0);
            if (name == kPlacementLayerName) continue;
            // A layer code used without a table entry, as this writer marks it: its items are
            // on that layer, and it is no entry of the table.
            coded = CodeOfMark(name, entry.code);
            if (!coded) add(name);
            // A trial run with an empty function: it tells whether the whole list is plain
            // references before any mark is made. If it is not, the list is read item by item
            // below.
            const bool plain = a.Size() > 2 && a.EachPlainRef(2, [](std::int64_t) {});
            if (plain) {
                haveCodes();
                a.EachPlainRef(2, mark);
            } else {
                const Args items = a.List(2);
                haveCodes();
                for (std::size_t k = 0; k < items.Size(); ++k) mark(items.Ref(k));
            }
        } catch (const Bad& b) {
            // Items marked before the failure keep their code. The entry goes into the table with
            // the error, unless the name carried a code, since such a layer has no entry at all.
            entry.error = b.text;
        }
        if (!coded) tables_[kTableLayer].push_back(std::move(entry));
    }
}

// What an assembly lists that is no feature of its own: a composite curve's occurrence,
// a composite figure's placement (its origin).
void Ap202Reader::Admit(const Found& f, Assembly& a, std::int64_t item, std::size_t at) const {
    // The set has to be filled before the symbols and sheets are read, or the curve occurrences in
    // it would be listed as features of their own. An item without a position is still admitted: a
    // sheet has thrown by then, a symbol has not.
    const auto& curveOwn = f.curveOwn;
    if (!curveOwn.empty() && curveOwn.count(item) != 0) return;
    if (at != npos && IsName(file_.NameAt(at), "AXIS2_PLACEMENT_2D")) return;
    a.members.push_back(item);
}

// Reads each composite figure's kind, name and members. The members are kept by number only; their
// own decoding is not done here.
void Ap202Reader::ReadSymbols(Found& f) {
    auto& symbols = f.symbols;
    for (std::int64_t id : symbols) {
        AddAssembly(kAssemblySymbol, id, [&](Assembly& a) {
            P21Entity e;
            ParseInstance(id, e);
            const Args args = Args::Of(e, id);
            std::string name;
            auto* symbol = reinterpret_cast<SfigorgStruct*>(a.bytes.data());
            // One string holds both the kind and the name: the kind is returned and the name
            // written to the second argument. A kind of 0 is unknown and throws before the name is
            // recorded in symbolNames_.
            symbol->flag = ParseSymbolName(args.Str(0), name);
            if (symbol->flag == 0) throw Bad{"#" + std::to_string(id) + ": 複合図形の種類がわかりません"};
            SetText(symbol->name, name);
            symbolNames_[id] = name;
            const Args items = args.List(1);
            for (std::size_t k = 0; k < items.Size(); ++k) {
                const std::int64_t item = items.Ref(k);
                Admit(f, a, item, file_.Find(item));
            }
            // Comes after the loop, so that the pairing sees the complete member list.
            PairCallouts(f, a);
        });
    }
}

void Ap202Reader::ReadSheets(Found& f) {
    auto& sheets = f.sheets;
    auto& boxes = f.boxes;
    for (std::int64_t id : sheets) {
        AddAssembly(kAssemblySheet, id, [&](Assembly& a) {
            // Only the sheet and its box: its members are read one by one.
            auto* sheet = reinterpret_cast<SheetStruct*>(a.bytes.data());
            Stepper find(file_);
            // A free size without orientation, as the output library names it, is oriented
            // by its box.
            bool freeSize = false;
            auto size = [&](std::string_view name) {
                // FREE alone leaves the orientation open until the box is known. Any other name
                // has to give both the type and the orientation, or the sheet fails.
                freeSize = name == "FREE";
                if (freeSize) sheet->type = 9;
                if (!freeSize && !ParseSheetSizeName(name, sheet->type, sheet->orient))
                    throw Bad{"#" + std::to_string(id) + ": 用紙サイズがわかりません"};
            };
            // Sorts one listed item: the box gives the sheet its size, and the rest goes through
            // Admit. Unlike a layer, a sheet that lists a missing instance fails as a whole.
            auto take = [&](std::int64_t item) {
                const std::size_t at = find(item);
                if (at == npos) throw Bad{"#" + std::to_string(id) + " が指すインスタンス #" + std::to_string(item) + " がありません"};
                // The box mostly stands after the features: most pass at the first look.
                if (!boxes.empty() && at >= boxes.front() && at <= boxes.back() &&
                    std::binary_search(boxes.begin(), boxes.end(), at)) {
                    P21Entity boxEntity;
                    ParseInstance(item, boxEntity);
                    const Args box = Args::Of(boxEntity, item);
                    // Width and height are rounded to whole units: a box of 840.6 by 594.2 gives
                    // 841 by 594. With more than one box in the list the last one counts.
                    sheet->x = static_cast<std::int32_t>(std::lround(box.Real(1)));
                    sheet->y = static_cast<std::int32_t>(std::lround(box.Real(2)));
                } else {
                    Admit(f, a, item, at);
                }
            };
            // The members, the size and the name.
            auto list = [&] {
                // The list of the sheet's features, of references alone, and texts that
                // decode as they stand, are taken from the tokens the open packed. A reference
                // past INT32_MAX takes the parsed reading, so that the message of the missing
                // instance names the number it always named.
                P21File::Packed tokens;
                const std::size_t at = file_.Find(id);
                if (at != npos &&
                    PackedList(file_, at, "DRAWING_SHEET_REVISION", {kTokenAt(1, TokenKind::String)},
                               {kTokenAt(1, TokenKind::EntityName), kTokenAt(1, TokenKind::String)}, 1, tokens) &&
                    std::find(tokens.refs.begin(), tokens.refs.end(), std::numeric_limits<std::uint32_t>::max()) ==
                        tokens.refs.end()) {
                    const std::string_view sizeName = tokens.tokens.front().Text(tokens.start),
                                           name = tokens.tokens.back().Text(tokens.start);
                    // Both texts are checked before anything is written. If either needs decoding,
                    // control falls through to the parsed reading with the sheet and its members
                    // still untouched, so no member is listed twice.
                    if (PlainText(sizeName) && PlainText(name)) {
                        size(sizeName);
                        SetText(sheet->name, std::string(name));
                        // The packed references include the one that follows the list. For
                        // ('A4',(#5,#6),#7,'1') they are 5, 6 and 7, and only 5 and 6 are members.
                        const std::span<const std::uint32_t> listed = tokens.refs.first(tokens.refs.size() - 1);
                        a.members.reserve(listed.size());
                        for (const std::uint32_t item : listed) take(item);
                        return;
                    }
                }
                P21Entity e;
                ParseInstance(id, e);
                const Args args = Args::Of(e, id);
                size(args.Str(0));
                SetText(sheet->name, args.Size() > 3 ? args.Str(3) : std::string());
                // The same list by way of the parsed attributes; items that are not all plain
                // references are read one by one, where a wrong one can be reported.
                if (!args.EachPlainRef(1, take)) {
                    const Args items = args.List(1);
                    for (std::size_t k = 0; k < items.Size(); ++k) take(items.Ref(k));
                }
            };
            list();
            // This has to wait for the whole list, since the box may be its last item. 420 by 297
            // gives 1, 297 by 420 gives 0, and a square gives 1.
            if (freeSize) sheet->orient = sheet->x >= sheet->y ? 1 : 0;
            PairCallouts(f, a);
        });
    }
}

// Runs after NoteInstances has filed the parts and ReadSheets has built the sheets, because it
// joins the first and inserts into the second.
void Ap202Reader::PlaceTitles(Found& f) {
    auto& titleOf = f.titleOf;
    auto& dateOf = f.dateOf;
    auto& titleOfDrawing = f.titleOfDrawing;
    auto& sheetOfDrawing = f.sheetOfDrawing;
    // Title blocks of the output library's form, which no sheet lists: each on the sheet its
    // drawing is used on (else the first), among the sheet's features by its number, where
    // it was written.
    for (auto& [revision, t] : titleOf) {
        t.revision = revision;
        if (const auto title = titleOfDrawing.find(revision); title != titleOfDrawing.end()) t.title = title->second;
        if (const auto date = dateOf.find(t.approved); t.approved != 0 && date != dateOf.end()) t.date = date->second;
        // The root stands for the whole block in a sheet's members. The contract comes first, then
        // the organization, then the approval: with no contract, organization #120 and approval
        // #130, the root is 120.
        const std::int64_t root = t.contract != 0 ? t.contract : t.organization != 0 ? t.organization : t.approval;
        // Recorded before the sheets are looked at, so a block can be decoded by its root even
        // when there is no sheet to put it on.
        titles_.emplace(root, t);
        std::vector<Assembly>& sheetList = assemblies_[kAssemblySheet];
        if (sheetList.empty()) continue;
        // The first sheet is the fallback, and it also stays when the drawing's usage names a
        // sheet that is not in the list.
        Assembly* sheet = &sheetList.front();
        if (const auto used = sheetOfDrawing.find(revision); used != sheetOfDrawing.end())
            for (Assembly& a : sheetList)
                if (a.instance == used->second) sheet = &a;
        // A sheet that failed to read is given no title block.
        if (!sheet->error.empty()) continue;
        std::vector<std::int64_t>& members = sheet->members;
        // A root already listed is not added again. Otherwise it goes before the first member with
        // a higher number: 30 put into 10, 20, 40 gives 10, 20, 30, 40. The other members keep
        // their order, sorted or not.
        if (std::find(members.begin(), members.end(), root) == members.end())
            members.insert(std::find_if(members.begin(), members.end(), [&](std::int64_t m) { return m > root; }), root);
    }
}

// Finds the features that no instance refers to and no assembly lists, in file order. It takes two
// passes, because a reference may stand after or before what it names. Run it when the assemblies
// and titles_ are complete; a member added later would be reported as unlisted.
std::vector<std::int64_t> Ap202Reader::UnlistedFeatures() const {
    const std::size_t size = file_.Size();
    std::vector<std::uint8_t> taken(size, 0);
    auto take = [&](std::int64_t id) {
        if (const std::size_t at = file_.Find(id); at != npos) taken[at] = 1;
    };
    P21Entity e;
    std::string why;
    for (std::size_t at = 0; at < size; ++at) {
        std::span<const std::uint32_t> refs;
        // An instance whose references cannot be had directly is parsed for them. One that does
        // not parse either takes nothing.
        if (file_.RefsAt(at, refs)) {
            for (const std::uint32_t id : refs) take(id);
        } else if (file_.ParseAt(at, e, why)) {
            for (const P21Param& p : e.params)
                if (p.token.kind == TokenKind::EntityName) take(IdOf(p.token));
        }
    }
    for (const std::vector<Assembly>& kind : assemblies_) {
        for (const Assembly& a : kind) {
            take(a.instance);
            for (const std::int64_t member : a.members) take(member);
        }
    }
    // A title block is read through its root alone.
    for (const auto& [root, t] : titles_)
        for (const std::int64_t part : {t.revision, t.contract, t.organization, t.approval, t.approved, t.date, t.title})
            if (part != root) take(part);
    // Of the rest, the types the decoding reads as features: not the curves and symbols of
    // a callout (a dimension curve, a terminator), whose callout the break cut off.
    static constexpr std::string_view kFeatureTypes[] = {
        "ANNOTATION_CURVE_OCCURRENCE", "ANNOTATION_SYMBOL_OCCURRENCE", "ANNOTATION_TEXT_OCCURRENCE",
        "ANNOTATION_SUBFIGURE_OCCURRENCE", "ANNOTATION_FILL_AREA_OCCURRENCE", "LINEAR_DIMENSION", "DIAMETER_DIMENSION",
        "RADIUS_DIMENSION", "ANGULAR_DIMENSION", "CURVE_DIMENSION", "LEADER_DIRECTED_CALLOUT",
        "DRAUGHTING_CONTRACT_ASSIGNMENT", "DRAUGHTING_ORGANIZATION_ASSIGNMENT", "DRAUGHTING_APPROVAL_ASSIGNMENT",
        "DRAUGHTING_TITLE"};
    std::vector<std::int64_t> features;
    for (std::size_t at = 0; at < size; ++at) {
        if (taken[at]) continue;
        std::string_view type = file_.EntityNameAt(at);
        // An instance made of several partial entities has no single name, so it is parsed to find
        // its type. Only such a one is also tested by kind, for the callouts drawn with dimension
        // curves.
        const bool complex = type.empty();
        if (complex) {
            if (!file_.ParseAt(at, e, why)) continue;
            type = TypeOf(e);
        }
        if (std::find(std::begin(kFeatureTypes), std::end(kFeatureTypes), type) != std::end(kFeatureTypes) ||
            (complex && IsKindOf(type, "DIMENSION_CURVE_DIRECTED_CALLOUT")))
            features.push_back(file_.IdAt(at));
    }
    return features;
}

// Sets how many degrees one angle unit of the file is worth. It returns true as soon as a plane
// angle unit is met, even when degreesPerUnit_ keeps its earlier value, and NoteInstances then
// stops asking.
bool Ap202Reader::ReadAngleUnit(std::int64_t context) {
    P21Entity e;
    std::string why;
    if (!file_.Parse(context, e, why) || !IsOfType(e, "GLOBAL_UNIT_ASSIGNED_CONTEXT")) return false;
    const Parts parts(e);
    const std::size_t k = parts.IndexOf("GLOBAL_UNIT_ASSIGNED_CONTEXT");
    if (k == npos) return false;
    // The unit is an instance of several parts, so the arguments are cut to those of its SI_UNIT
    // part, where attribute 1 is the unit's name.
    auto isRadian = [](const P21Entity& unit, std::int64_t id) {
        const Parts unitParts(unit);
        const std::size_t si = unitParts.IndexOf("SI_UNIT");
        if (si == npos) return false;
        const Args a(unit.params.data(), unitParts.from[si], unitParts.to[si], 2, id);
        return a.Size() > 1 && a.Tok(1).kind == TokenKind::Enumeration && IsName(a.Enum(1), "RADIAN");
    };
    try {
        const Args units = Args(e.params.data(), parts.from[k], parts.to[k], 2, context).List(0);
        for (std::size_t u = 0; u < units.Size(); ++u) {
            P21Entity unit;
            // The list also holds units of other quantities, such as length; these, and references
            // that do not parse, are passed over.
            if (units.Tok(u).kind != TokenKind::EntityName || !file_.Parse(units.Ref(u), unit, why) ||
                !IsOfType(unit, "PLANE_ANGLE_UNIT"))
                continue;
            // An SI unit is the radian (the output library's); a conversion-based unit counts
            // its factor's radians (the degree this writer declared before); any other, the
            // degree.
            if (isRadian(unit, units.Ref(u))) {
                // About 57.29578, so an angle of 1.5707963 reads as 90 degrees.
                degreesPerUnit_ = 180.0 / 3.14159265358979323846;
            } else if (const Parts unitParts(unit); unitParts.IndexOf("CONVERSION_BASED_UNIT") != npos) {
                const std::size_t c = unitParts.IndexOf("CONVERSION_BASED_UNIT");
                const Args a(unit.params.data(), unitParts.from[c], unitParts.to[c], 2, units.Ref(u));
                P21Entity factor, base;
                if (a.Size() > 1 && a.Tok(1).kind == TokenKind::EntityName && file_.Parse(a.Ref(1), factor, why) &&
                    IsName(factor.name, "PLANE_ANGLE_MEASURE_WITH_UNIT")) {
                    const Args f = Args::Of(factor, a.Ref(1));
                    // The factor is the unit's size in radians: 0.0174532925 gives about 1, the
                    // degree, and 0.0157079633 gives 0.9, the gradian.
                    const double degrees = f.Real(0) * 180.0 / 3.14159265358979323846;
                    // The degree's factor as a double comes back as 1 within rounding.
                    if (file_.Parse(f.Ref(1), base, why) && isRadian(base, f.Ref(1)) && std::isfinite(degrees) &&
                        degrees > 0 && std::abs(degrees - 1) > 1e-12)
                        degreesPerUnit_ = degrees;
                }
            }
            return true;
        }
    } catch (const Bad&) {
    }
    // Reached without a plane angle unit, or when the list failed to read; the next context then
    // gets its turn.
    return false;
}

// Decodes a block by the root that PlaceTitles chose. A root not among the titles throws, as its
// parts are known only through the drawing they are assigned to.
void* Decoder::AssignedTitle(std::int64_t root, Item& item) const {
    const auto title = titles.find(root);
    if (title == titles.end()) throw Bad{"#" + std::to_string(root) + ": 図面に割り当てられていません"};
    return Title(title->second, item);
}

// Decodes the form in which one instance lists all parts of the block. The parts are known by
// their place alone: drawing, contract, scale, date, contractor, owner. So at least six are
// required before the first is read.
void* Decoder::OwnTitle(const Args& r, Item& item) const {
    auto* s = Make<AttributeStruct>(Item::Attribute, item);
    const Args items = r.List(0);
    items.Need(6);
    const Args drawing = g.A(items.Ref(0), "DRAWING_DEFINITION");
    SetText(s->d_no, drawing.Str(0));
    SetText(s->d_type, drawing.Str(1));
    const Args contract = g.A(items.Ref(1), "CONTRACT");
    SetText(s->c_name, contract.Str(0));
    SetText(s->p_name, contract.Str(1));
    SetText(s->c_type, g.A(contract.Ref(2), "CONTRACT_TYPE").Str(0));
    SetText(s->d_scale, g.A(items.Ref(2), "DESCRIPTIVE_REPRESENTATION_ITEM").Str(1));
    const Args date = g.A(items.Ref(3), "CALENDAR_DATE");
    // A CALENDAR_DATE has the day before the month: (2004,15,3) is 15 March 2004.
    s->d_year = date.Int(0);
    s->d_day = date.Int(1);
    s->d_month = date.Int(2);
    // Contractor and owner are two organizations here, each giving its name. In the assigned form,
    // read by Title, they are two texts of a single organization.
    SetText(s->c_contractor, g.A(items.Ref(4), "ORGANIZATION").Str(1));
    SetText(s->c_owner, g.A(items.Ref(5), "ORGANIZATION").Str(1));
    SetText(s->d_name, r.Str(2));
    return s;
}

// Decodes a block from parts that PlaceTitles joined. The revision is always needed, as number,
// type and scale come from it and its definition. The other parts are optional: a part of 0 is
// skipped and its fields stay as Make left them.
void* Decoder::Title(const Ap202Reader::TitleParts& t, Item& item) const {
    auto* s = Make<AttributeStruct>(Item::Attribute, item);
    // Optional texts left unset read as empty.
    auto text = [](const Args& a, std::size_t i) { return a.IsUnset(i) ? std::string() : a.Str(i); };
    for (const std::int64_t part : {t.revision, t.contract, t.organization, t.approval, t.date, t.title})
        if (part != 0) g.Also(part);
    const Args revision = g.A(t.revision, "DRAWING_REVISION");
    const Args definition = g.A(revision.Ref(1), "DRAWING_DEFINITION");
    SetText(s->d_no, text(definition, 0));
    SetText(s->d_type, text(definition, 1));
    SetText(s->d_scale, text(revision, 2));
    if (t.title != 0) SetText(s->d_name, text(g.A(t.title, "DRAUGHTING_TITLE"), 2));
    if (t.contract != 0) {
        // Two steps: the part is the assignment, and its attribute 0 is the contract. The
        // organization and the date below are reached in the same way.
        const Args contract = g.A(g.A(t.contract, "DRAUGHTING_CONTRACT_ASSIGNMENT").Ref(0), "CONTRACT");
        SetText(s->c_name, text(contract, 0));
        SetText(s->p_name, text(contract, 1));
        SetText(s->c_type, text(g.A(contract.Ref(2), "CONTRACT_TYPE"), 0));
    }
    if (t.organization != 0) {
        const Args organization = g.A(g.A(t.organization, "DRAUGHTING_ORGANIZATION_ASSIGNMENT").Ref(0), "ORGANIZATION");
        // One organization serves for both: its name is the contractor and its description the
        // owner.
        SetText(s->c_contractor, text(organization, 1));
        SetText(s->c_owner, text(organization, 2));
    }
    if (t.date != 0) {
        const Args date = g.A(g.A(t.date, "APPROVAL_DATE_TIME").Ref(0), "CALENDAR_DATE");
        s->d_year = date.Int(0);
        s->d_day = date.Int(1);
        s->d_month = date.Int(2);
    }
    return s;
}

}  // namespace platform::sxf
