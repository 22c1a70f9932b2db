/*
 * Four box shapes, a graph, two sorts of bar code and a text frame, are written as keyword lines
 * and read back. WriteBlock lets Cfigbox put out its lines before the shape's own keywords and
 * ends with fig_closeblock; the first result other than 0 stops it. ReadKeyword finds one item in
 * reader->key and reader->value, takes the keys of its shape and hands the others to Cfigbox. The
 * version in the options decides which lines an older file gets. The text frame also holds a text
 * object, whose kind has to stay kFigTextFrame.
 */
#include "cad/pdfimport/figure/figframe.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/propfile.h"
#include "cad/pdfimport/figure/figblock.h"
#include "cad/pdfimport/figure/figserial.h"
#include "cad/pdfimport/pdf/wlog.h"

// The kind is the index of the unit, so the order of the table matters: 12.5 with kind 2 gives
// "12.500mm". Kind 0 and kinds outside 0 to 6 give the bare number.
std::string fig_fixedlength(const Ccomlength& length) {
    static const char* const units[] = {"", "inch", "mm", "cm", "m", "mm10", "mm100"};
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.3f%s", length.value,
                  length.kind >= 0 && length.kind <= 6 ? units[length.kind] : "");
    return buffer;
}

namespace {

// Compares the whole key with its case, so "d" does not match "dt" or "dts" and the order of the
// tests in ReadKeyword is free.
bool Is(const Cfigiodfile* reader, const char* key) { return std::strcmp(reader->key, key) == 0; }

// The key is passed with its "=", since the final 0 asks AddKeyValue not to supply one; the 1
// before it ends the line.
int Put(Cfigserialw* out, const char* key, const std::string& value) {
    return out->AddKeyValue(key, value.c_str(), 1, 0);
}

// n may be at most 4, the size of v. The numbers are stored after the full count has been read, so
// a faulty line leaves the fields as they were. out is an array of pointers because the targets,
// such as rows and columns, are separate fields.
int ReadInts(Cfigiodfile* reader, int n, std::int32_t* const* out) {
    long v[4];
    if (fig_scanints(reader->value, n, v) != n) return fig_readfault(reader, __LINE__);
    for (int i = 0; i < n; ++i) *out[i] = static_cast<std::int32_t>(v[i]);
    return 0;
}

// The address of the parameter serves as an array with one pointer in it.
int ReadInt(Cfigiodfile* reader, std::int32_t* out) { return ReadInts(reader, 1, &out); }

int ReadReal(Cfigiodfile* reader, double* out) {
    return fig_scanreals(reader->value, 1, out) == 1 ? 0 : fig_readfault(reader, __LINE__);
}

// "auto" sets the switch; anything else clears it and must give the integer.
int ReadAutoInt(Cfigiodfile* reader, std::int32_t* automatic, std::int32_t* value) {
    if (std::strcmp(reader->value, "auto") == 0) {
        *automatic = 1;
        // The number keeps its earlier value, which does no harm because WriteBlock writes "auto"
        // while the switch is set.
        return 0;
    }
    *automatic = 0;
    return ReadInt(reader, value);
}

std::string FixedLength(const Ccomlength& length) { return fig_fixedlength(length); }

// Returns 1 if a line was written and 0 otherwise, and Cfigtextframe::ListFiles relies on the 0 to
// end its loop. names must point to a Ccompropmem, since the cast from void* cannot check it. A
// shape without a name is left out, as the line begins with that name.
int WriteMerge(std::FILE* output, const Cfigcom& shape, const void* names, const char* key) {
    const auto* properties = static_cast<const Ccompropmem*>(names);
    if (output == nullptr || properties == nullptr || com_isempty(shape.name) || key == nullptr) return 0;
    const char* value = properties->FindValue(key, nullptr);
    if (value == nullptr) return 0;
    std::fprintf(output, "%s %s\n", shape.name, value);
    return 1;
}

// Called from the constructor bodies of both bar codes, thus after the base class has set its own
// pen and fill.
void SolidBlack(Cfigcom* shape) {
    shape->pen.visible = 0;
    shape->fill.kind = -2;
    shape->fill.colour.SetBlack();
}

}  // namespace

// ---- Graph ----

Cfiggraph::Cfiggraph() {
    // The base constructor has already run, so these values replace the ones it set.
    kind = kFigGraph;
    pen.visible = 0;
}

// The base part is copied first, whatever the class of the target. If the target is not a graph,
// the cast gives null and the copy ends there with the base result. Copying onto itself also ends
// there, before the pattern list would be copied from itself.
int Cfiggraph::CopyTo(Cfigcom* target, const Cfigcopytoopt* options) const {
    const int r = Cfigbox::CopyTo(target, options);
    auto* t = dynamic_cast<Cfiggraph*>(target);
    if (t == nullptr || t == this) return r;
    t->graphKind = graphKind;
    t->dataType = dataType;
    t->scaleAuto = scaleAuto;
    t->scaleMin = scaleMin;
    t->scaleMax = scaleMax;
    t->itemsAuto = itemsAuto;
    t->itemCount = itemCount;
    t->patternsAuto = patternsAuto;
    t->gridAuto = gridAuto;
    t->gridCount = gridCount;
    return t->patterns.CopyFrom(patterns) < 0 ? -201 : r;
}

Cfigcom* Cfiggraph::Clone() const { return fig_clone(*this); }

int Cfiggraph::ListFiles(std::FILE* output, void* names) { return WriteMerge(output, *this, names, "g_title"); }

int Cfiggraph::WriteBlock(Cfigwopt* options, Cfigserialw* output) {
    int r = Cfigbox::WriteBlock(options, output);
    if (r == 0) r = output->AddInt("gk=", graphKind, 1);
    // 1 is written as "integer" and other values as "double", which ReadKeyword turns back into 1
    // and 2.
    if (r == 0) r = Put(output, "dt=", dataType == 1 ? "integer" : "double");
    if (r == 0) r = Put(output, "sc=", scaleAuto ? std::string("auto") : fig_realtext(scaleMin) + " " + fig_realtext(scaleMax));
    if (r == 0) r = Put(output, "itm=", itemsAuto ? std::string("auto") : std::to_string(itemCount));
    if (r == 0) r = Put(output, "grd=", gridAuto ? std::string("auto") : std::to_string(gridCount));
    if (r == 0) {
        std::string value = "auto";
        // The count goes ahead of the values so that the reader knows how many to expect: patterns
        // 4, 5 and 9 give "pat=3 4 5 9".
        if (!patternsAuto) {
            value = std::to_string(patterns.GetCount());
            for (int i = 0; i < patterns.GetCount(); ++i)
                value += " " + std::to_string(static_cast<long>(patterns.GetValue(i, nullptr)));
        }
        r = Put(output, "pat=", value);
    }
    if (r == 0) r = fig_closeblock(*this, kFigGraph, output);
    return r;
}

int Cfiggraph::ReadKeyword(Cfigiodfile* reader, Cfigropt* options) {
    if (Is(reader, "gk")) return ReadInt(reader, &graphKind);
    if (Is(reader, "dt")) {
        // The words must match exactly; other text is a read fault and leaves dataType unchanged.
        if (std::strcmp(reader->value, "double") == 0) dataType = 2;
        else if (std::strcmp(reader->value, "integer") == 0) dataType = 1;
        else return fig_readfault(reader, __LINE__);
        return 0;
    }
    if (Is(reader, "sc")) {
        if (std::strcmp(reader->value, "auto") == 0) {
            scaleAuto = 1;
            return 0;
        }
        scaleAuto = 0;
        // Read into a local pair first, so that a line with one number does not change the minimum
        // alone.
        double v[2];
        if (fig_scanreals(reader->value, 2, v) != 2) return fig_readfault(reader, __LINE__);
        scaleMin = v[0];
        scaleMax = v[1];
        return 0;
    }
    if (Is(reader, "itm")) return ReadAutoInt(reader, &itemsAuto, &itemCount);
    if (Is(reader, "grd")) return ReadAutoInt(reader, &gridAuto, &gridCount);
    if (Is(reader, "pat")) {
        if (std::strcmp(reader->value, "auto") == 0) {
            patternsAuto = 1;
            return 0;
        }
        patternsAuto = 0;
        long count = 0;
        const char* p = reader->value;
        char* end = nullptr;
        // strtol leaves end behind the number it read, and the loop goes on from there. With "3 4
        // 5 9" the count is 3 and the three calls in the loop give 4, 5 and 9. If a number is
        // missing, end stays equal to p and the line is refused. The limit of 4096 keeps a damaged
        // count from driving the loop.
        count = std::strtol(p, &end, 10);
        if (end == p || count < 0 || count > 4096) return fig_readfault(reader, __LINE__);
        for (long i = 0; i < count; ++i) {
            p = end;
            const long v = std::strtol(p, &end, 10);
            if (end == p) return fig_readfault(reader, __LINE__);
            if (patterns.Add(v) < 0) return -201;
        }
        return 0;
    }
    return Cfigbox::ReadKeyword(reader, options);
}

// ---- One-dimensional bar code ----

Cfigbar1d::Cfigbar1d() {
    kind = kFigBar1d;
    SolidBlack(this);
}

int Cfigbar1d::CopyTo(Cfigcom* target, const Cfigcopytoopt* options) const {
    const int r = Cfigbox::CopyTo(target, options);
    auto* t = dynamic_cast<Cfigbar1d*>(target);
    if (t == nullptr || t == this) return r;
    t->barKind = barKind;
    t->checkDigit = checkDigit;
    t->showDigits = showDigits;
    t->scale = scale;
    t->fixedWidthOn = fixedWidthOn;
    t->fixedWidth = fixedWidth;
    // The font is a string whose copy can fail, and that failure takes the place of the base
    // result.
    return t->font.Set(font.GetStr()) < 0 ? -201 : r;
}

Cfigcom* Cfigbar1d::Clone() const { return fig_clone(*this); }

int Cfigbar1d::ListFiles(std::FILE* output, void* names) {
    static const char* const keys[] = {"b_janstd", "b_janshort", "b_code39", "b_nw7",        "b_nw7hex",
                                       "b_itf",    "b_cust",     "b_code128", "b_ean128cvs"};
    // barKind is the index into keys, so 5 looks up "b_itf". The check keeps a number read from a
    // file from reaching outside the nine entries, whose order must follow the kinds.
    if (barKind < 0 || barKind > 8) return 0;
    return WriteMerge(output, *this, names, keys[barKind]);
}

int Cfigbar1d::WriteBlock(Cfigwopt* options, Cfigserialw* output) {
    if (options == nullptr || output == nullptr) return -11;
    // The convenience-store form came with 4.8: older files have no place for it.
    if (barKind == 8 && options->version < 480) return 0;
    // Leaving a shape out above returns 0 like a success, so the caller does not take it for an
    // error.
    int r = Cfigbox::WriteBlock(options, output);
    if (r == 0) r = output->AddInt("bk=", barKind, 1);
    if (r == 0) r = output->AddInt("cd=", checkDigit, 1);
    if (r == 0) r = output->AddInt("sd=", showDigits, 1);
    if (r == 0) r = output->AddDouble("sc=", scale, 1);
    // Written when the switch is on, for example "fw=1 12.500mm". The length text contains no
    // blank, which the reader needs because it takes the length as one word.
    if (r == 0 && fixedWidthOn) r = Put(output, "fw=", std::to_string(fixedWidthOn) + " " + FixedLength(fixedWidth));
    // Versions are the number times 100, so 480 is 4.8. An empty font or empty data gets no line,
    // and the reader then keeps the value it has.
    if (r == 0 && options->version >= 480 && !font.IsEmpty()) r = Put(output, "font=", font.GetStr());
    if (r == 0 && options->version >= 500 && !barData.IsEmpty()) r = Put(output, "bdt=", barData.GetStr());
    if (r == 0) r = fig_closeblock(*this, kFigBar1d, output);
    return r;
}

int Cfigbar1d::ReadKeyword(Cfigiodfile* reader, Cfigropt* options) {
    if (Is(reader, "bk")) return ReadInt(reader, &barKind);
    if (Is(reader, "cd")) return ReadInt(reader, &checkDigit);
    if (Is(reader, "sd")) return ReadInt(reader, &showDigits);
    if (Is(reader, "sc")) return ReadReal(reader, &scale);
    if (Is(reader, "fw")) {
        // Room for the 399 characters that the format below allows and the terminator.
        char word[400] = {};
        int on = 0;
        // Both parts must be there, even if the switch is 0 and the length is then cleared.
        if (std::sscanf(reader->value, "%d %399s", &on, word) != 2) return fig_readfault(reader, __LINE__);
        fixedWidthOn = on;
        if (on != 0) fixedWidth.Parse(word);
        else fixedWidth.Clear();
        return 0;
    }
    if (Is(reader, "font")) return font.Set(reader->value) < 0 ? -201 : 0;
    if (Is(reader, "bdt")) return barData.Set(reader->value) < 0 ? -201 : 0;
    return Cfigbox::ReadKeyword(reader, options);
}

// ---- Two-dimensional bar code ----

Cfigbar2d::Cfigbar2d() {
    kind = kFigBar2d;
    SolidBlack(this);
}

// Copies the bytes into the shape's own buffer, so the caller keeps its array. Null or a length of
// 0 or less empties the data by setting dataLength to 0. The buffer is not released then, so
// dataLength is what tells whether there is data.
int Cfigbar2d::SetData(const unsigned char* bytes, int length) {
    if (length <= 0 || bytes == nullptr) {
        dataLength = 0;
        return 0;
    }
    int status = 0;
    void* at = data.Alloc(static_cast<std::size_t>(length), &status);
    if (at == nullptr) {
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    std::memcpy(at, bytes, static_cast<std::size_t>(length));
    dataLength = length;
    return 0;
}

int Cfigbar2d::CopyTo(Cfigcom* target, const Cfigcopytoopt* options) const {
    const int r = Cfigbox::CopyTo(target, options);
    auto* t = dynamic_cast<Cfigbar2d*>(target);
    if (t == nullptr || t == this) return r;
    t->barKind = barKind;
    t->dSwitch = dSwitch;
    t->version = version;
    t->rows = rows;
    t->columns = columns;
    t->errorCorrection = errorCorrection;
    t->oValue = oValue;
    return r;
}

Cfigcom* Cfigbar2d::Clone() const { return fig_clone(*this); }

// One property name serves all kinds here, unlike the one-dimensional code with its table.
int Cfigbar2d::ListFiles(std::FILE* output, void* names) { return WriteMerge(output, *this, names, "b_bar2d"); }

int Cfigbar2d::WriteBlock(Cfigwopt* options, Cfigserialw* output) {
    if (options == nullptr || output == nullptr) return -11;
    // Files before 4.2 get no lines for this shape. The result is 0, so writing goes on, and the
    // trace log notes the omission if it is enabled.
    if (options->version < 420) {
        if (Cwlog* log = GetFileTraceLog(); log->IsEnabled()) log->Print("Barcode(2d) isn't output(Ver >= 4.2).\n");
        return 0;
    }
    int r = Cfigbox::WriteBlock(options, output);
    if (r == 0) r = output->AddInt("bk=", barKind, 1);
    if (r == 0 && dSwitch == 1) r = output->AddInt("d=", 1, 1);
    // Kind 0 has a version, kind 1 has rows and columns, and both have an error correction value.
    // Other kinds get none of these lines.
    if (r == 0 && barKind == 0) r = output->AddInt("v=", version, 1);
    if (r == 0 && barKind == 1) r = output->AddInt2("rc=", rows, columns, 1);
    if (r == 0 && (barKind == 0 || barKind == 1)) r = output->AddInt("e=", errorCorrection, 1);
    if (r == 0 && oValue != 0) r = output->AddInt("o=", oValue, 1);
    // The length has to come before the data, since the raw bytes may contain line feeds or "}"
    // and lines could not show where they end. Three bytes give "dts=3", "b2dt={", the bytes with
    // a line feed, and "}".
    if (r == 0 && options->version >= 500 && dataLength > 0) {
        r = output->AddInt("dts=", dataLength, 1);
        if (r == 0) r = output->AddKeyValue("b2dt=", "{", 1, 0);
        if (r == 0) r = output->AddBytes(GetData(), dataLength, 1);
        if (r == 0) r = output->AddKeyValue("}", nullptr, 1, 0);
    }
    if (r == 0) r = fig_closeblock(*this, kFigBar2d, output);
    return r;
}

int Cfigbar2d::ReadKeyword(Cfigiodfile* reader, Cfigropt* options) {
    if (Is(reader, "bk")) return ReadInt(reader, &barKind);
    if (Is(reader, "d")) return ReadInt(reader, &dSwitch);
    if (Is(reader, "v")) return ReadInt(reader, &version);
    if (Is(reader, "e")) return ReadInt(reader, &errorCorrection);
    if (Is(reader, "o")) return ReadInt(reader, &oValue);
    if (Is(reader, "rc")) {
        std::int32_t* both[2] = {&rows, &columns};
        return ReadInts(reader, 2, both);
    }
    if (Is(reader, "dts")) {
        long n = 0;
        // The length comes from the file, so it is checked against kFigMaxBlock before memory is
        // requested for it.
        if (fig_scanints(reader->value, 1, &n) != 1 || n <= 0 || n > kFigMaxBlock)
            return fig_readfault(reader, __LINE__);
        // The "b2dt" line must come next, because ReadRaw continues directly behind the last item
        // read.
        int r = fig_expectkey(reader, "b2dt");
        if (r < 0) return r;
        int status = 0;
        auto* at = static_cast<unsigned char*>(data.Alloc(static_cast<std::size_t>(n), &status));
        if (at == nullptr) return -201;
        if ((r = reader->ReadRaw(static_cast<int>(n), at)) < 0) {
            // The buffer no longer holds complete data after a failed read, so it is marked as
            // empty.
            dataLength = 0;
            return r;
        }
        // The "}" has to be consumed here, or the block reader would take it for the end of the
        // shape. NextItem passes over the line feed left behind the raw bytes, as it does with
        // empty lines.
        dataLength = static_cast<std::int32_t>(n);
        // The "}" after the data.
        if (reader->NextItem() < 0) return fig_readfault(reader, __LINE__);
        return 0;
    }
    return Cfigbox::ReadKeyword(reader, options);
}

// ---- Text frame ----

Cfigtextframe::Cfigtextframe() {
    kind = kFigTextFrame;
    // The text object inside takes the kind of the frame. CopyTo and ReadBlock set it again after
    // they have copied other text values into it.
    text.kind = kFigTextFrame;
    pen.visible = 0;
}

int Cfigtextframe::CopyTo(Cfigcom* target, const Cfigcopytoopt* options) const {
    const int r = Cfigbox::CopyTo(target, options);
    auto* t = dynamic_cast<Cfigtextframe*>(target);
    if (t == nullptr || t == this) return r;
    text.CopyTo(&t->text, nullptr);
    t->text.kind = kFigTextFrame;
    t->linePitch = linePitch;
    t->pitch.Copy(pitch);
    t->marginSides = marginSides;
    t->margin = margin;
    t->marginFrame = marginFrame;
    return r;
}

Cfigcom* Cfigtextframe::Clone() const { return fig_clone(*this); }

// Looks up "tf_1", "tf_2" and so on until a number is missing. With "tf_1" and "tf_3" present, one
// line is written and the third is not reached. A null output or a frame without a name ends the
// loop at the first step.
int Cfigtextframe::ListFiles(std::FILE* output, void* names) {
    int written = 0;
    for (int i = 1;; ++i) {
        const std::string key = "tf_" + std::to_string(i);
        if (WriteMerge(output, *this, names, key.c_str()) == 0) break;
        written = 1;
    }
    return written;
}

// The sides are bits: 1 left, 2 top, 4 right, 8 bottom, and a call may combine them. Side 0 clears
// the whole set whatever on says. From 5, left and right, the call (4, 0) leaves 1.
void Cfigtextframe::SetMarginSide(int side, int on) {
    if (side == 0) marginSides = 0;
    else if (on) marginSides |= side;
    else marginSides &= ~side;
}

// The buffer needs at least 5 bytes, for four letters and the terminator. Sides 5 give "lr", and
// no sides give an empty string.
char* Cfigtextframe::GetMarginLetters(char* buffer) const {
    char* p = buffer;
    if (marginSides & 1) *p++ = 'l';
    if (marginSides & 2) *p++ = 't';
    if (marginSides & 4) *p++ = 'r';
    if (marginSides & 8) *p++ = 'b';
    *p = '\0';
    return buffer;
}

// Adds sides to those already set and does not clear them first. Setting bit 0x20 turns capitals
// into small letters, so "LR" and "lr" both add 5. Null adds nothing, and other characters are
// skipped.
void Cfigtextframe::ParseMarginLetters(const char* letters) {
    for (const char* p = letters != nullptr ? letters : ""; *p != '\0'; ++p) {
        switch (*p | 0x20) {
        case 'l': marginSides |= 1; break;
        case 't': marginSides |= 2; break;
        case 'r': marginSides |= 4; break;
        case 'b': marginSides |= 8; break;
        default: break;
        }
    }
}

void Cfigtextframe::GetInnerRect(Cwbrect* out) const {
    if (out == nullptr) return;
    out->Assign(rect);
    // The rectangle is normalized before the margins are taken off, because left and top must be
    // the smaller edges for the signs below to be right. A frame from x 0 with width 100, margin
    // 10 and sides 5 gives x 10 and width 80. If the margins are larger than the frame, the width
    // or height turns negative, which the second Normalize is there for.
    out->Normalize();
    double left = out->x, top = out->y, right = out->x + out->width, bottom = out->y + out->height;
    if (marginSides & 1) left += margin;
    if (marginSides & 2) top += margin;
    if (marginSides & 4) right -= margin;
    if (marginSides & 8) bottom -= margin;
    out->x = left;
    out->y = top;
    out->width = right - left;
    out->height = bottom - top;
    out->Normalize();
}

void Cfigtextframe::ToGrey16() {
    Cfigcom::ToGrey16();
    // The text colour belongs to the contained object, so it is converted separately from the
    // frame's own colours.
    text.textColour.ToGrey16();
}

void Cfigtextframe::ToGrey256() {
    Cfigcom::ToGrey256();
    text.textColour.ToGrey256();
}

int Cfigtextframe::ReadBlock(Cfigiodfile* reader, Cfigropt* options) {
    if (reader == nullptr || options == nullptr) return -11;
    // From version 4.5 the text starts with the values of the attribute stack, so the version must
    // be known before this call. Older files give the font in the frame's own lines, such as "tuf"
    // and "ts".
    if (options->version >= 450) {
        // Naming the class calls the Cfigtcom copy itself, even if the stack's class overrides it.
        options->stack.Cfigtcom::CopyTo(&text, nullptr);
        text.kind = kFigTextFrame;
    }
    return Cfigcom::ReadBlock(reader, options);
}

int Cfigtextframe::WriteBlock(Cfigwopt* options, Cfigserialw* output) {
    if (options == nullptr || output == nullptr) return -11;
    int r = 0;
    const bool modern = options->version >= 450;
    // In the newer form the text object writes its lines ahead of the frame. The older form below
    // puts the font into keywords of the frame instead, and it has no lines for margins or pitch.
    if (modern) r = text.WriteBlock(options, output);
    if (r == 0) r = Cfigbox::WriteBlock(options, output);
    if (r != 0) return r;
    if (!modern) {
        r = output->AddInt("tuf=", text.fontFamily, 1);
        if (r == 0) r = output->AddDouble("ts=", text.height, 1);
        if (r == 0 && text.singleByteFace[0] != '\0') r = Put(output, "twh=", text.singleByteFace.c_str());
        if (r == 0 && text.doubleByteFace[0] != '\0') r = Put(output, "twz=", text.doubleByteFace.c_str());
        if (r == 0 && text.halfWidthFace[0] != '\0') r = Put(output, "twk=", text.halfWidthFace.c_str());
        if (r == 0 && !text.textColour.IsBlack())
            r = output->AddInt3("tc=", text.textColour.red, text.textColour.green, text.textColour.blue, 1);
        if (r == 0 && linePitch != 0) r = output->AddDouble("lp=", linePitch, 1);
    } else {
        // Enough for the four side letters and the terminator.
        char letters[8];
        if (r == 0 && linePitch != 0) r = output->AddDouble("lp=", linePitch, 1);
        if (r == 0 && marginSides != 0) r = Put(output, "mp=", GetMarginLetters(letters));
        if (r == 0 && margin != 0) r = output->AddDouble("mv=", margin, 1);
        if (r == 0 && marginFrame != 0) r = output->AddInt("mf=", marginFrame, 1);
        if (r == 0) r = pitch.WriteKeywords(options->version, output);
    }
    if (r == 0) r = fig_closeblock(*this, kFigTextFrame, output);
    return r;
}

int Cfigtextframe::ReadKeyword(Cfigiodfile* reader, Cfigropt* options) {
    if (Is(reader, "tuf")) return ReadInt(reader, &text.fontFamily);
    if (Is(reader, "ts")) return ReadReal(reader, &text.height);
    // The comma drops the result of SetCut and returns 0, so a face name does not make the read
    // fail.
    if (Is(reader, "twh")) return text.singleByteFace.SetCut(reader->value), 0;
    if (Is(reader, "twz")) return text.doubleByteFace.SetCut(reader->value), 0;
    if (Is(reader, "twk")) return text.halfWidthFace.SetCut(reader->value), 0;
    if (Is(reader, "tc")) {
        long v[3];
        if (fig_scanints(reader->value, 3, v) != 3) return fig_readfault(reader, __LINE__);
        text.textColour.Set(static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]));
        return 0;
    }
    if (Is(reader, "lp")) return ReadReal(reader, &linePitch);
    if (Is(reader, "mv")) return ReadReal(reader, &margin);
    if (Is(reader, "mp")) {
        ParseMarginLetters(reader->value);
        return 0;
    }
    if (Is(reader, "mf")) {
        marginFrame = com_parsebool(reader->value);
        return 0;
    }
    // Both keys belong to the pitch object, which reads them itself, just as it writes its own
    // lines in WriteBlock.
    if (Is(reader, "pc") || Is(reader, "cs")) return pitch.ReadKeywords(reader);
    return Cfigbox::ReadKeyword(reader, options);
}
