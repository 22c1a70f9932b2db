#!/usr/bin/env python3
"""Writes the PDF reader's fixtures into a folder: a small document written here, a hybrid
file, its forms made by qpdf (object streams, QDF, linearized, an appended update), mutool clean,
ps2pdf and pdftocairo, a LibreOffice drawing, and for each a summary of its objects by
`qpdf --json` (number, kind, /Type, /Length), one line an object: "n kind type length".
Encrypted forms (RC4 40 and 128 bits, AES-128, AES-256) come with their decrypted copies.
Tools that are missing are skipped."""
import json, os, shutil, subprocess, sys, zlib

def base_pdf(pages):
    objs = {}
    objs[1] = b"<< /Type /Catalog /Pages 2 0 R >>"
    kids = " ".join(f"{3 + 2 * i} 0 R" for i in range(pages))
    objs[2] = f"<< /Type /Pages /Kids [{kids}] /Count {pages} >>".encode()
    font = 3 + 2 * pages
    for i in range(pages):
        content = f"BT /F1 12 Tf 72 {700 - i} Td (Page {i + 1} \\(text\\)) Tj ET 0 0 m 100 100 l S".encode()
        data = zlib.compress(content)
        objs[3 + 2 * i] = (f"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents {4 + 2 * i} 0 R "
                           f"/Resources << /Font << /F1 {font} 0 R >> >> >>").encode()
        objs[4 + 2 * i] = b"<< /Length " + str(len(data)).encode() + b" /Filter /FlateDecode >>\nstream\n" + data + b"\nendstream"
    objs[font] = b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"
    info = font + 1
    title = "\u56f3\u9762 A".encode("utf-16-be")
    objs[info] = b"<< /Title <FEFF" + title.hex().upper().encode() + b"> /Producer (a \\(b\\) \\101) >>"
    return write_objects(objs, extra=f"/Info {info} 0 R ".encode(), header=b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")

def hybrid_pdf():
    """A table for the plain objects, and a cross-reference stream named by /XRefStm for
    the two objects kept in an object stream (which the table leaves out)."""
    out = bytearray(b"%PDF-1.5\n")
    offsets = {}
    def obj(n, body):
        offsets[n] = len(out)
        out.extend(f"{n} 0 obj\n".encode() + body + b"\nendobj\n")
    obj(1, b"<< /Type /Catalog /Pages 2 0 R >>")
    obj(2, b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
    obj(3, b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Resources << /Font << /F1 5 0 R >> >> /Annots [6 0 R] >>")
    members = [b"<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>", b"<< /Type /Annot /Subtype /Text /Rect [0 0 9 9] >>"]
    head = f"5 0 6 {len(members[0]) + 1} ".encode()
    data = head + members[0] + b" " + members[1]
    packed = zlib.compress(data)
    obj(4, f"<< /Type /ObjStm /N 2 /First {len(head)} /Filter /FlateDecode /Length {len(packed)} >>\nstream\n".encode() + packed + b"\nendstream")
    rows = bytearray()
    def row(t, f2, f3):
        rows.extend(bytes([t, f2 >> 8, f2 & 255, f3]))
    row(2, 4, 0)
    row(2, 4, 1)
    stm = len(out)
    row(1, stm, 0)
    obj(7, f"<< /Type /XRef /Size 8 /W [1 2 1] /Index [5 3] /Length {len(rows)} >>\nstream\n".encode() + bytes(rows) + b"\nendstream")
    xref = len(out)
    out.extend(b"xref\n0 5\n0000000000 65535 f \n")
    for n in range(1, 5):
        out.extend(f"{offsets[n]:010d} 00000 n \n".encode())
    out.extend(f"trailer\n<< /Size 8 /Root 1 0 R /XRefStm {stm} >>\nstartxref\n{xref}\n%%EOF\n".encode())
    return bytes(out)

def append_objects(out, objs):
    """The objects in number order appended to out; their offsets."""
    offsets = {}
    for n in sorted(objs):
        offsets[n] = len(out)
        out += f"{n} 0 obj\n".encode() + objs[n] + b"\nendobj\n"
    return offsets

def write_objects(objs, root=1, extra=b"", header=b"%PDF-1.4\n"):
    """The objects in number order, a cross-reference table (missing numbers free) and
    the trailer."""
    out = bytearray(header)
    offsets = append_objects(out, objs)
    xref = len(out)
    size = max(objs) + 1
    out += f"xref\n0 {size}\n".encode() + b"0000000000 65535 f \n"
    for n in range(1, size):
        out += (f"{offsets[n]:010d} 00000 n \n" if n in offsets else "0000000000 00001 f \n").encode()
    out += f"trailer\n<< /Size {size} /Root {root} 0 R ".encode() + extra + f">>\nstartxref\n{xref}\n%%EOF\n".encode()
    return bytes(out)

def tree_pdf():
    """A page tree of two levels whose pages inherit boxes, rotation and one shared
    resource dictionary, with reversed, clipped and unnormalised values."""
    objs = {}
    objs[1] = b"<< /Type /Catalog /Pages 2 0 R >>"
    objs[2] = (b"<< /Type /Pages /Kids [3 0 R 6 0 R 7 0 R] /Count 4 /MediaBox [0 0 612 792] /Rotate 90 "
               b"/Resources 10 0 R >>")
    objs[3] = b"<< /Type /Pages /Parent 2 0 R /Kids [4 0 R 5 0 R] /Count 2 /MediaBox [0 0 595 842] /CropBox [10 10 600 700] /Rotate 180 >>"
    objs[4] = b"<< /Type /Page /Parent 3 0 R /Contents 8 0 R >>"
    objs[5] = b"<< /Type /Page /Parent 3 0 R /MediaBox [612 792 0 0] /CropBox [-10 -10 700 900] /Rotate -90 /Contents 8 0 R >>"
    objs[6] = b"<< /Type /Page /Parent 2 0 R /Rotate 450 /Resources 10 0 R /Contents 8 0 R >>"
    objs[7] = b"<< /Type /Page /Parent 2 0 R /Rotate 0 /CropBox [100 100 300 400] /Contents 8 0 R /Resources << /Font << /F1 11 0 R >> >> >>"
    content = b"BT /F1 12 Tf 72 72 Td (Tree) Tj ET"
    objs[8] = b"<< /Length " + str(len(content)).encode() + b" >>\nstream\n" + content + b"\nendstream"
    objs[10] = b"<< /Font << /F1 11 0 R >> /ProcSet [/PDF /Text] >>"
    objs[11] = b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"
    return write_objects(objs)

def with_layers(data):
    """An appended update of a file: three optional content groups, one with an /Intent
    array and one with an intent of a later version, and a catalog naming them with a
    default configuration and an /Order tree."""
    import re
    trailer = data[data.rfind(b"trailer"):]
    root = int(re.search(rb"/Root (\d+) 0 R", trailer).group(1))
    size = int(re.search(rb"/Size (\d+)", trailer).group(1))
    prev = int(data[data.rfind(b"startxref") + 9:].split()[0])
    body = re.search(rb"\n%d 0 obj(.*?)endobj" % root, data, re.S).group(1)
    pages = re.search(rb"/Pages (\d+ \d+ R)", body).group(1).decode()
    a, b, c, cat = size, size + 1, size + 2, size + 3
    objs = {
        a: b"<< /Type /OCG /Name (Walls) /Intent /View >>",
        b: b"<< /Type /OCG /Name <FEFF0044006F006F00720073> /Intent [/View /Design] >>",
        c: b"<< /Type /OCG /Name (Notes) /Intent /Future /Usage << /View << /ViewState /OFF >> /Print << /PrintState /ON >> >> >>",
        cat: (f"<< /Type /Catalog /Pages {pages} /OCProperties << /OCGs [{a} 0 R {b} 0 R {c} 0 R] "
              f"/D << /Name (Default) /BaseState /ON /OFF [{b} 0 R] /Locked [{c} 0 R] "
              f"/Order [(Building) [{a} 0 R {b} 0 R]] >> >> >>").encode(),
    }
    out = bytearray(data)
    offsets = append_objects(out, objs)
    xref = len(out)
    out += f"xref\n{a} 4\n".encode()
    for n in sorted(objs):
        out += f"{offsets[n]:010d} 00000 n \n".encode()
    out += f"trailer\n<< /Size {cat + 1} /Root {cat} 0 R /Prev {prev} >>\nstartxref\n{xref}\n%%EOF\n".encode()
    return bytes(out)

def gradient_pdf():
    """A page of 100 x 40: an axial red-green-blue gradient across the upper band as a
    pattern fill, and below it a form XObject that paints through a half-transparent
    graphics state."""
    objs = {}
    objs[1] = b"<< /Type /Catalog /Pages 2 0 R >>"
    objs[2] = b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>"
    objs[3] = (b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 40] /Contents 4 0 R /Resources << "
               b"/Pattern << /P0 5 0 R >> /XObject << /Fm0 7 0 R >> >> >>")
    content = b"/Pattern cs /P0 scn 0 20 100 20 re f /Fm0 Do"
    objs[4] = b"<< /Length " + str(len(content)).encode() + b" >>\nstream\n" + content + b"\nendstream"
    objs[5] = (b"<< /PatternType 2 /Shading << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] "
               b"/Extend [true true] /Function 6 0 R >> >>")
    objs[6] = (b"<< /FunctionType 3 /Domain [0 1] /Bounds [0.5] /Encode [0 1 0 1] /Functions ["
               b"<< /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 1 0] /N 1 >> "
               b"<< /FunctionType 2 /Domain [0 1] /C0 [0 1 0] /C1 [0 0 1] /N 1 >> ] >>")
    form = b"/GS0 gs 0 0 1 rg 10 2 30 6 re f"
    objs[7] = (b"<< /Type /XObject /Subtype /Form /BBox [0 0 50 10] /Resources << /ExtGState << /GS0 8 0 R >> >> "
               b"/Length " + str(len(form)).encode() + b" >>\nstream\n" + form + b"\nendstream")
    objs[8] = b"<< /Type /ExtGState /ca 0.5 /CA 0.75 /BM /Multiply >>"
    return write_objects(objs)

def graphics_keys(path, out):
    """The patterns, shadings, form XObjects and graphics-state dictionaries of a file as
    qpdf reads them, one line each: "n pattern type", "n shading type", "n form x0 y0 x1
    y1" (the box normalised), "n gstate ca CA blend" (a missing value "-")."""
    try:
        js = json.loads(subprocess.run(["qpdf", "--json=2", "--json-key=qpdf", path], capture_output=True, check=False).stdout)
    except Exception:
        return False
    objects = js["qpdf"][1]
    def resolve(v):
        while isinstance(v, str) and v.endswith(" R"):
            v = objects.get("obj:" + v, {}).get("value")
        return v
    lines = []
    for key, value in objects.items():
        if not key.startswith("obj:"):
            continue
        n = int(key.split()[0][4:])
        d = value["stream"]["dict"] if "stream" in value else value.get("value")
        if not isinstance(d, dict):
            continue
        if "/PatternType" in d:
            lines.append(f"{n} pattern {resolve(d['/PatternType'])}")
        elif "/ShadingType" in d:
            lines.append(f"{n} shading {resolve(d['/ShadingType'])}")
        elif d.get("/Subtype") == "/Form" and "stream" in value:
            box = [float(resolve(x)) for x in resolve(d.get("/BBox", [0, 0, 0, 0]))]
            box = [min(box[0], box[2]), min(box[1], box[3]), max(box[0], box[2]), max(box[1], box[3])]
            lines.append(f"{n} form " + " ".join(f"{x:g}" for x in box))
        elif d.get("/Type") == "/ExtGState" or any(k in d for k in ("/ca", "/CA", "/BM", "/SMask")):
            vals = [resolve(d.get(k, "-")) for k in ("/ca", "/CA", "/BM")]
            lines.append(f"{n} gstate " + " ".join(str(v) for v in vals))
    with open(out, "w") as f:
        f.write("\n".join(sorted(lines, key=lambda l: int(l.split()[0]))) + "\n")
    return True

def summary(path, out, skip=()):
    try:
        js = json.loads(subprocess.run(["qpdf", "--json=2", "--json-key=qpdf", path], capture_output=True, check=False).stdout)
    except Exception:
        return False
    lines = []
    for key, value in js["qpdf"][1].items():
        if not key.startswith("obj:"):
            continue
        n = int(key.split()[0][4:])
        kind, typ, length = "other", "-", -1
        if "stream" in value:
            d = value["stream"]["dict"]
            kind = "dict"
            typ = d.get("/Type", "-")
            length = d.get("/Length", -1)
        elif isinstance(value.get("value"), dict):
            kind = "dict"
            typ = value["value"].get("/Type", "-")
        if not isinstance(typ, str):
            typ = "-"
        if isinstance(length, str) and length.endswith(" R"):
            length = js["qpdf"][1].get("obj:" + length, {}).get("value", -1)
        if not isinstance(length, int):
            length = -1
        if n in skip:
            continue
        lines.append(f"{n} {kind} {typ} {length}")
    with open(out, "w") as f:
        f.write("\n".join(sorted(lines, key=lambda l: int(l.split()[0]))) + "\n")
    return True

def annots_pdf():
    """A page of links and form fields: go-to (explicit, and named through the name tree),
    remote go-to, launch and a URI action whose /Next chain holds three actions; a text
    field with two widgets, a radio group, a check box, a combo box with an /Opt pair, a
    signature field with its dictionary, and a pop-up note."""
    objs = {}
    objs[1] = (b"<< /Type /Catalog /Pages 2 0 R /Names << /Dests 40 0 R >> "
               b"/AcroForm << /Fields [20 0 R 23 0 R 26 0 R 27 0 R 28 0 R] /DA (/Helv 0 Tf 0 g) >> >>")
    objs[2] = b"<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>"
    annots = " ".join(f"{n} 0 R" for n in (10, 11, 12, 13, 14, 15, 21, 22, 24, 25, 26, 27, 28))
    objs[3] = f"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [{annots}] >>".encode()
    objs[4] = b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>"
    objs[10] = b"<< /Type /Annot /Subtype /Link /Rect [72 700 200 720] /Border [0 0 1] /Dest [4 0 R /XYZ 72 720 0] >>"
    objs[11] = b"<< /Type /Annot /Subtype /Link /Rect [72 670 200 690] /A << /S /GoTo /D (chapter2) >> >>"
    objs[12] = (b"<< /Type /Annot /Subtype /Link /Rect [72 640 200 660] /A << /S /GoToR "
                b"/F << /Type /Filespec /F (other.pdf) >> /D [0 /Fit] /NewWindow true >> >>")
    objs[13] = b"<< /Type /Annot /Subtype /Link /Rect [72 610 200 630] /A << /S /Launch /F (setup.exe) >> >>"
    objs[14] = b"<< /Type /Annot /Subtype /Link /Rect [72 580 200 600] /A 30 0 R >>"
    objs[15] = b"<< /Type /Annot /Subtype /Text /Rect [300 700 320 720] /Contents (note) /Open true /Popup 16 0 R >>"
    objs[16] = b"<< /Type /Annot /Subtype /Popup /Rect [320 600 500 700] /Parent 15 0 R >>"
    objs[20] = b"<< /T (name) /FT /Tx /Ff 4096 /V (Taro) /Kids [21 0 R 22 0 R] >>"
    for n, y in ((21, 500), (22, 470)):
        objs[n] = f"<< /Type /Annot /Subtype /Widget /Parent 20 0 R /Rect [72 {y} 200 {y + 20}] /P 3 0 R >>".encode()
    objs[23] = b"<< /T (size) /FT /Btn /Ff 49152 /V /L /Kids [24 0 R 25 0 R] >>"
    for n, state, x in ((24, b"S", 72), (25, b"L", 120)):
        objs[n] = (b"<< /Type /Annot /Subtype /Widget /Parent 23 0 R /Rect [" + str(x).encode() + b" 440 " +
                   str(x + 12).encode() + b" 452] /AS /" + (state if state == b"L" else b"Off") +
                   b" /AP << /N << /" + state + b" 50 0 R /Off 51 0 R >> >> /P 3 0 R >>")
    objs[26] = (b"<< /Type /Annot /Subtype /Widget /FT /Btn /T (agree) /V /Yes /AS /Yes /Rect [72 410 84 422] "
                b"/AP << /N 52 0 R >> /P 3 0 R >>")
    objs[27] = (b"<< /Type /Annot /Subtype /Widget /FT /Ch /Ff 131072 /T (city) /Opt [(Tokyo) [(osk) (Osaka)]] "
                b"/V (Tokyo) /I [0] /Rect [72 380 200 400] /P 3 0 R >>")
    objs[28] = b"<< /Type /Annot /Subtype /Widget /FT /Sig /T (sig) /V 29 0 R /Rect [72 300 200 340] /P 3 0 R >>"
    objs[29] = (b"<< /Type /Sig /Filter /Adobe.PPKLite /SubFilter /adbe.pkcs7.detached /Name (Taro) /Reason (check) "
                b"/M (D:20240401120000+09'00') /ByteRange [0 840 960 240] /Contents <" + b"30" * 64 + b"> >>")
    objs[30] = b"<< /S /URI /URI (https://example.jp/a) /Next 31 0 R >>"
    objs[31] = b"<< /S /GoTo /D [3 0 R /FitH 792] /Next [32 0 R] >>"
    objs[32] = b"<< /S /Named /N /NextPage >>"
    objs[40] = b"<< /Names [(chapter2) << /D [4 0 R /Fit] >>] >>"
    for n in (50, 51):
        objs[n] = b"<< /Type /XObject /Subtype /Form /BBox [0 0 12 12] /Length 0 >>\nstream\n\nendstream"
    objs[52] = b"<< /Yes 50 0 R /Off 51 0 R >>"
    return write_objects(objs)

def functions_pdf():
    """Functions of every type: sampled at 8 and 16 bits, exponential, stitching (with a
    zero-width subdomain) and a calculator program with its stack operators."""
    objs = {1: b"<< /Type /Catalog /Pages 2 0 R >>", 2: b"<< /Type /Pages /Kids [8 0 R] /Count 1 >>",
            8: b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>"}
    def stream(n, head, data):
        objs[n] = head + b" /Length " + str(len(data)).encode() + b" >>\nstream\n" + data + b"\nendstream"
    stream(3, b"<< /FunctionType 0 /Domain [0 1] /Range [0 1 0 1 0 1] /Size [4] /BitsPerSample 8", bytes(range(0, 240, 20)))
    stream(4, b"<< /FunctionType 0 /Domain [0 1 0 1] /Range [0 1] /Size [2 2] /BitsPerSample 16 /Encode [0 1 0 1]",
           bytes([0, 0, 0x40, 0, 0x80, 0, 0xFF, 0xFF]))
    objs[5] = b"<< /FunctionType 2 /Domain [0 1] /C0 [0 0 1] /C1 [1 0 0] /N 2 >>"
    objs[6] = b"<< /FunctionType 3 /Domain [0 1] /Functions [5 0 R 5 0 R 5 0 R] /Bounds [0.5 0.5] /Encode [0 1 0 1 1 0] >>"
    stream(7, b"<< /FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1]",
           b"{ 2 copy add 2 div 3 1 roll exch pop dup 0.5 gt { 1 sub } { 0.5 add } ifelse }")
    return write_objects(objs)

def flat_document(folder, name, kind, body):
    """A LibreOffice flat XML document of the kind ("graphics", "text") with the body."""
    path = os.path.join(folder, name)
    with open(path, "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>'
                f'<office:document office:mimetype="application/vnd.oasis.opendocument.{kind}" office:version="1.2"'
                ' xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"'
                ' xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"'
                ' xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"'
                ' xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"'
                ' xmlns:xlink="http://www.w3.org/1999/xlink">'
                '<office:body>' + body + '</office:body></office:document>')
    return path

def libreoffice_links(folder):
    """A LibreOffice drawing with a hyperlinked shape."""
    return flat_document(folder, "libreoffice-links.fodg", "graphics",
                         '<office:drawing><draw:page draw:name="p1">'
                         '<draw:a xlink:type="simple" xlink:href="https://example.jp/guide">'
                         '<draw:rect svg:x="1cm" svg:y="1cm" svg:width="4cm" svg:height="1cm"><text:p>guide</text:p>'
                         '</draw:rect></draw:a></draw:page></office:drawing>')

def writer_links(folder):
    """A LibreOffice text document with a web link and a link to a bookmark."""
    return flat_document(folder, "writer-links.fodt", "text",
                         '<office:text><text:p>See <text:a xlink:type="simple" xlink:href="https://example.jp/guide">'
                         'the guide</text:a> and <text:a xlink:type="simple" xlink:href="#part2">part two</text:a>.</text:p>'
                         '<text:h text:outline-level="1"><text:bookmark text:name="part2"/>Part two</text:h></office:text>')

def rc4(key, data):
    s, j, out = list(range(256)), 0, bytearray()
    for i in range(256):
        j = (j + s[i] + key[i % len(key)]) % 256
        s[i], s[j] = s[j], s[i]
    i = j = 0
    for byte in data:
        i = (i + 1) % 256
        j = (j + s[i]) % 256
        s[i], s[j] = s[j], s[i]
        out.append(byte ^ s[(s[i] + s[j]) % 256])
    return bytes(out)

def crypt_filters(source, target):
    """qpdf's AES document with its page contents behind /Crypt stream filters: the first
    by a second, RC4 filter added to /CF, the second by /Identity (its data stored
    decrypted), the third by qpdf's own StdCF. qpdf's decrypted copy is the oracle."""
    import hashlib, re
    data = open(source, "rb").read()
    start = int(data[data.rindex(b"startxref") + 9:].split()[0])
    count = int(data[start:].split()[2])
    entries = data[start:].split(b"\n")[3:3 + count - 1]
    offsets = {n + 1: int(e[:10]) for n, e in enumerate(entries)}
    bodies = {}
    for n, at in offsets.items():
        head = b"%d 0 obj\n" % n
        assert data[at:at + len(head)] == head
        bodies[n] = data[at + len(head):data.index(b"\nendobj", at)]
    trailer = data[data.rindex(b"trailer"):data.rindex(b"startxref")]
    ident = bytes.fromhex(re.search(rb"/ID \[<([0-9a-f]+)>", trailer).group(1).decode())
    encrypt = int(re.search(rb"/Encrypt (\d+) 0 R", trailer).group(1))
    enc = bodies[encrypt]
    owner = bytes.fromhex(re.search(rb"/O <([0-9a-f]+)>", enc).group(1).decode())
    permissions = int(re.search(rb"/P (-?\d+)", enc).group(1))
    pad = bytes.fromhex("28BF4E5E4E758A4164004E56FFFA01082E2E00B6D0683E802F0CA9FE6453697A")
    digest = hashlib.md5(b"user" + pad[:28] + owner[:32] + (permissions & 0xFFFFFFFF).to_bytes(4, "little") + ident).digest()
    for _ in range(50):
        digest = hashlib.md5(digest[:16]).digest()
    key = digest[:16]
    bodies[encrypt] = enc.replace(b"/CF << ", b"/CF << /RC4F << /CFM /V2 /Length 16 >> ", 1)
    contents = [int(m) for m in re.findall(rb"/Contents (\d+) 0 R", b" ".join(bodies[n] for n in sorted(bodies)))]
    for n, name in zip(contents, (b"/RC4F", b"/Identity", b"/StdCF")):
        body = bodies[n]
        at = body.index(b"stream\n") + 7
        stored = body[at:at + int(re.search(rb"/Length (\d+)", body).group(1))]
        raw = subprocess.run(["qpdf", "--password=user", "--show-object=%d" % n, "--raw-stream-data", source],
                             capture_output=True, check=True).stdout
        if name == b"/RC4F":
            stored = rc4(hashlib.md5(key + n.to_bytes(3, "little") + b"\0\0").digest(), raw)
        elif name == b"/Identity":
            stored = raw
        bodies[n] = (b"<< /Filter [/Crypt /FlateDecode] /DecodeParms [<< /Type /CryptFilterDecodeParms /Name " + name +
                     b" >> null] /Length %d >>\nstream\n" % len(stored) + stored + b"\nendstream")
    out = bytearray(data[:offsets[1]])
    for n in sorted(bodies):
        offsets[n] = len(out)
        out += b"%d 0 obj\n" % n + bodies[n] + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % count + b"".join(b"%010d 00000 n \n" % offsets[n] for n in sorted(bodies))
    out += trailer + b"startxref\n%d\n%%%%EOF\n" % xref
    open(target, "wb").write(out)

def run(args):
    return subprocess.run(args, capture_output=True).returncode in (0, 3)

def main(folder, pages):
    os.makedirs(folder, exist_ok=True)
    made = []
    base = os.path.join(folder, "plain.pdf")
    with open(base, "wb") as f:
        f.write(base_pdf(pages))
    made.append("plain.pdf")
    with open(os.path.join(folder, "hybrid.pdf"), "wb") as f:
        f.write(hybrid_pdf())
    made.append("hybrid.pdf")
    with open(os.path.join(folder, "tree.pdf"), "wb") as f:
        f.write(tree_pdf())
    made.append("tree.pdf")
    if shutil.which("qpdf") and run(["qpdf", "--object-streams=generate", os.path.join(folder, "tree.pdf"),
                                     os.path.join(folder, "tree-objstm.pdf")]):
        made.append("tree-objstm.pdf")
    if shutil.which("mutool"):
        page_files = []
        for i, (box, rotate) in enumerate([("0 0 500 300", 0), ("0 0 420 595", 90), ("0 0 200 100", 270)]):
            page = os.path.join(folder, f"mutool-page{i}.txt")
            with open(page, "w") as f:
                f.write(f"%%MediaBox {box}\n%%Rotate {rotate}\n0 0 m 100 100 l S\n")
            page_files.append(page)
        if run(["mutool", "create", "-o", os.path.join(folder, "mutool-create.pdf")] + page_files):
            made.append("mutool-create.pdf")
            with open(os.path.join(folder, "mutool-create.pdf"), "rb") as f:
                layered = with_layers(f.read())
            with open(os.path.join(folder, "layers.pdf"), "wb") as f:
                f.write(layered)
            made.append("layers.pdf")
    if shutil.which("qpdf"):
        for name, args in [("objstm.pdf", ["--object-streams=generate"]), ("qdf.pdf", ["--qdf"]), ("qpdf.pdf", []),
                           ("linear.pdf", ["--linearize", "--object-streams=generate"])]:
            if run(["qpdf"] + args + [base, os.path.join(folder, name)]):
                made.append(name)
        # An appended update: page 1's contents replaced, the font object freed.
        data = open(base, "rb").read()
        start = data.rfind(b"startxref")
        prev = int(data[start + 9:].split()[0])
        size = 2 * pages + 5
        new = b"BT /F1 20 Tf 72 72 Td (Updated) Tj ET"
        update = bytearray()
        off = len(data)
        update += f"4 0 obj\n<< /Length {len(new)} >>\nstream\n".encode() + new + b"\nendstream\nendobj\n"
        xref = len(data) + len(update)
        update += f"xref\n0 1\n0000000000 65535 f \n4 1\n{off:010d} 00000 n \n{size - 1} 1\n0000000000 00001 f \n".encode()
        update += f"trailer\n<< /Size {size} /Root 1 0 R /Prev {prev} >>\nstartxref\n{xref}\n%%EOF\n".encode()
        with open(os.path.join(folder, "update.pdf"), "wb") as f:
            f.write(data + bytes(update))
        made.append("update.pdf")
    with open(os.path.join(folder, "functions.pdf"), "wb") as f:
        f.write(functions_pdf())
    made.append("functions.pdf")
    with open(os.path.join(folder, "annots.pdf"), "wb") as f:
        f.write(annots_pdf())
    made.append("annots.pdf")
    if shutil.which("qpdf"):
        # The same page as qpdf lays it out: renumbered objects, and in object streams.
        for name, args in [("annots-qdf.pdf", ["--qdf"]), ("annots-objstm.pdf", ["--object-streams=generate"])]:
            if run(["qpdf"] + args + [os.path.join(folder, "annots.pdf"), os.path.join(folder, name)]):
                made.append(name)
        # Encrypted with the empty user password (not listed): the signature's /Contents
        # stays as written, every other string is encrypted.
        run(["qpdf", "--encrypt", "", "owner", "128", "--use-aes=y", "--", os.path.join(folder, "annots.pdf"),
             os.path.join(folder, "annots-enc.pdf")])
    if shutil.which("mutool") and run(["mutool", "clean", "-gg", "-d", base, os.path.join(folder, "mutool.pdf")]):
        made.append("mutool.pdf")
    if shutil.which("pdftocairo") and run(["pdftocairo", "-pdf", base, os.path.join(folder, "cairo.pdf")]):
        made.append("cairo.pdf")
    # The gradient as cairo and ghostscript write it, the graphics keys of both, and the
    # cairo file rendered at 72 dpi (one pixel a unit).
    gradient = os.path.join(folder, "gradient.pdf")
    with open(gradient, "wb") as f:
        f.write(gradient_pdf())
    for name, args in [("gradient-cairo.pdf", ["pdftocairo", "-pdf", gradient]), ("gradient-gs.pdf", ["ps2pdf", gradient])]:
        target = os.path.join(folder, name)
        if shutil.which(args[0]) and shutil.which("qpdf") and run(args + [target]) and os.path.exists(target):
            graphics_keys(target, target + ".keys")
    cairo = os.path.join(folder, "gradient-cairo.pdf")
    if shutil.which("pdftoppm") and os.path.exists(cairo):
        run(["pdftoppm", "-r", "72", "-singlefile", cairo, os.path.join(folder, "gradient-cairo")])
    if shutil.which("ps2pdf"):
        ps = os.path.join(folder, "drawing.ps")
        with open(ps, "w") as f:
            f.write("%!PS\n/Helvetica findfont 12 scalefont setfont\n")
            for i in range(pages):
                f.write(f"72 {700 - i} moveto (Page {i + 1}) show 0 0 moveto 200 {300 + i} lineto stroke showpage\n")
        if run(["ps2pdf", ps, os.path.join(folder, "ps2pdf.pdf")]):
            made.append("ps2pdf.pdf")
    if shutil.which("soffice"):
        svg = os.path.join(folder, "libreoffice.svg")
        with open(svg, "w", encoding="utf-8") as f:
            f.write('<svg xmlns="http://www.w3.org/2000/svg" width="200mm" height="100mm" viewBox="0 0 200 100">'
                    '<rect x="10" y="10" width="80" height="40" fill="none" stroke="black"/>'
                    '<text x="20" y="80" font-size="10">\u56f3\u9762 LibreOffice</text>'
                    '<line x1="0" y1="0" x2="200" y2="100" stroke="red"/></svg>')
        # A drawing with a Japanese title, which LibreOffice writes as a UTF-16 /Title.
        titled = os.path.join(folder, "libreoffice-title.fodg")
        with open(titled, "w", encoding="utf-8") as f:
            f.write('<?xml version="1.0" encoding="UTF-8"?>'
                    '<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"'
                    ' xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"'
                    ' xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"'
                    ' xmlns:dc="http://purl.org/dc/elements/1.1/" office:version="1.2"'
                    ' office:mimetype="application/vnd.oasis.opendocument.graphics">'
                    '<office:meta><dc:title>\u56f3\u9762 \u8868\u984c \u2460</dc:title></office:meta>'
                    '<office:body><office:drawing><draw:page draw:name="p1">'
                    '<draw:rect svg:x="1cm" svg:y="1cm" svg:width="3cm" svg:height="2cm"/>'
                    '</draw:page></office:drawing></office:body></office:document>')
        # A profile of its own, so that parallel runs do not share one.
        profile = "file://" + os.path.abspath(os.path.join(folder, "soffice-profile"))
        try:
            subprocess.run(["soffice", "-env:UserInstallation=" + profile, "--headless", "--convert-to", "pdf",
                            "--outdir", folder, svg, titled, libreoffice_links(folder),
                            writer_links(folder)], capture_output=True, timeout=120)
        except subprocess.TimeoutExpired:
            pass
        shutil.rmtree(os.path.join(folder, "soffice-profile"), ignore_errors=True)
        for name in ("libreoffice.pdf", "libreoffice-title.pdf", "libreoffice-links.pdf", "writer-links.pdf"):
            if os.path.exists(os.path.join(folder, name)):
                made.append(name)
    if shutil.which("qpdf"):
        # qpdf still lists the object that the update frees; the reader finds it absent.
        skips = {"update.pdf": (2 * pages + 4,)}
        made = [m for m in made if summary(os.path.join(folder, m), os.path.join(folder, m + ".objects"), skips.get(m, ()))]
    if shutil.which("qpdf"):
        # Encrypted forms of the small document, each with qpdf's decrypted copy beside it
        # ("-plain"); not listed, as qpdf summarises them only with a password.
        for name, user, args in [("enc-r2", "user", ["40"]), ("enc-r3", "user", ["128", "--use-aes=n"]),
                                 ("enc-r4", "user", ["128", "--use-aes=y"]),
                                 ("enc-r4-meta", "user", ["128", "--use-aes=y", "--cleartext-metadata"]),
                                 ("enc-r3-empty", "", ["128", "--use-aes=n"]), ("enc-r6", "user", ["256"]),
                                 ("enc-r4-objstm", "user", ["128", "--use-aes=y"])]:
            out = os.path.join(folder, name + ".pdf")
            first = ["--object-streams=generate"] if name.endswith("objstm") else []
            if run(["qpdf", "--allow-weak-crypto"] + first + ["--encrypt", user, "owner"] + args + ["--", base, out]):
                run(["qpdf", "--decrypt", "--password=owner", out, os.path.join(folder, name + "-plain.pdf")])
        crypt = os.path.join(folder, "enc-r4-crypt.pdf")
        if os.path.exists(os.path.join(folder, "enc-r4.pdf")):
            crypt_filters(os.path.join(folder, "enc-r4.pdf"), crypt)
            run(["qpdf", "--decrypt", "--password=owner", crypt, os.path.join(folder, "enc-r4-crypt-plain.pdf")])
    print("\n".join(made))

if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 3)
