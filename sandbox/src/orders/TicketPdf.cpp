/*
 * Writes a minimal PDF byte by byte: one text stream with the title in 18-point and each line in
 * 12-point Helvetica, five numbered objects, and a cross-reference table of their byte offsets
 * that readers use to locate each object.
 */
#include "orders/TicketPdf.h"

#include <QList>

namespace {

// PDF strings are bytes: keep printable ASCII, escape the delimiters, replace the rest.
QByteArray pdfText(const QString &text)
{
    QByteArray out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'(' || u == u')' || u == u'\\') {
            out += '\\';
            out += char(u);
        } else if (u >= 0x20 && u < 0x7f) {
            out += char(u);
        } else {
            out += '?';
        }
    }
    return out;
}

} // namespace

QByteArray ticketPdf(const QString &title, const QStringList &lines)
{
    // Text starts at 56,780 on an A4 MediaBox of 595 by 842 points; each Td is relative, so every
    // line sits 22 points below the one before.
    QByteArray content = "BT /F1 18 Tf 56 780 Td (" + pdfText(title) + ") Tj /F1 12 Tf";
    for (const QString &line : lines) {
        content += " 0 -22 Td (" + pdfText(line) + ") Tj";
    }
    content += " ET";

    // /Length counts content bytes, which equal its characters because pdfText emits ASCII only.
    const QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R"
        " /Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    // Objects are numbered from 1 in list order, matching the "2 0 R"-style references inside
    // them, and each offset is taken before its object is appended.
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // The table has one entry more than the objects: entry 0 is the free-list head, and each
    // offset is zero-padded to ten digits to keep entries fixed-width.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets) {
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    }
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}
