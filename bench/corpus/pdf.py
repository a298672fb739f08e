"""Simple text PDFs with the standard library: a catalog, a page tree, the
standard Helvetica font (WinAnsiEncoding), one deflated content stream of Tj
lines per page, and a correct cross-reference table."""

import zlib

LINES_PER_PAGE = 60


def _pdf_string(text):
    raw = text.encode("cp1252", errors="replace")
    out = bytearray(b"(")
    for b in raw:
        if b in b"\\()":
            out += b"\\" + bytes([b])
        elif b < 32 or b > 126:
            out += b"\\%03o" % b
        else:
            out.append(b)
    return bytes(out + b")")


def _page_stream(lines):
    ops = [b"BT /F1 10 Tf 12 TL 56 770 Td"]
    for line in lines:
        ops.append(_pdf_string(line) + b" Tj T*")
    ops.append(b"ET")
    return zlib.compress(b"\n".join(ops), 6)


def write_pdf(path, lines, title):
    pages = [lines[i:i + LINES_PER_PAGE] for i in range(0, len(lines), LINES_PER_PAGE)] or [[]]
    objects = {}  # number -> body
    page_numbers = []
    next_number = 5
    for page_lines in pages:
        stream = _page_stream(page_lines)
        content = next_number
        page = next_number + 1
        next_number += 2
        objects[content] = (b"<< /Length %d /Filter /FlateDecode >>\nstream\n" % len(stream) + stream +
                            b"\nendstream")
        objects[page] = (b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> "
                         b">> /Contents %d 0 R >>" % content)
        page_numbers.append(page)
    objects[1] = b"<< /Type /Catalog /Pages 2 0 R >>"
    objects[2] = (b"<< /Type /Pages /Kids [" + b" ".join(b"%d 0 R" % n for n in page_numbers) +
                  b"] /Count %d >>" % len(page_numbers))
    objects[3] = b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"
    objects[4] = b"<< /Title " + _pdf_string(title) + b" /Producer (ScovadocCorpus 1.0) >>"

    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = {}
    for number in sorted(objects):
        offsets[number] = len(out)
        out += b"%d 0 obj\n" % number + objects[number] + b"\nendobj\n"
    xref = len(out)
    size = max(objects) + 1
    out += b"xref\n0 %d\n0000000000 65535 f \n" % size
    for number in range(1, size):
        out += b"%010d 00000 n \n" % offsets[number]
    out += b"trailer\n<< /Size %d /Root 1 0 R /Info 4 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (size, xref)
    with open(path, "wb") as f:
        f.write(out)
