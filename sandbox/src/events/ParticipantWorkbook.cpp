/*
 * Turns a list of rows into the bytes of a one-sheet .xlsx workbook by writing a file in a
 * temporary folder and reading it back. The build picks one of two writers: libxlsxwriter when
 * TIVORA_SANDBOX_XLSXWRITER is defined, or else hand-built SpreadsheetML parts zipped with libzip.
 * Both writers classify cells through isNumber, so output matches across builds: numeric cells for
 * Int, LongLong and Double, inline text for any other non-null value, and nothing for null. The
 * temporary folder and its file are removed when participantWorkbook returns.
 */
#include "events/ParticipantWorkbook.h"

#include <QFile>
#include <QTemporaryDir>

#ifdef TIVORA_SANDBOX_XLSXWRITER
#include <xlsxwriter.h>
#else
#include <QRegularExpression>
#include <zip.h>
#endif

namespace {

// Only these three metatypes count as numbers, so a bool, an unsigned int or a numeric string goes
// out as text (for example, true becomes "true").
bool isNumber(const QVariant &cell)
{
    const int type = cell.typeId();
    return type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Double;
}

#ifdef TIVORA_SANDBOX_XLSXWRITER

bool write(const QString &path, const QList<QVariantList> &rows)
{
    lxw_workbook *workbook = workbook_new(QFile::encodeName(path).constData());
    if (!workbook)
        return false;
    // The sheet is named Participants, the same name the zip writer puts in workbook.xml. Row and
    // column indexes pass through unchanged from zero, so rows[0][0] lands in A1.
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, "Participants");
    for (qsizetype r = 0; r < rows.size(); ++r) {
        for (qsizetype c = 0; c < rows.at(r).size(); ++c) {
            const QVariant &cell = rows.at(r).at(c);
            if (isNumber(cell))
                worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), cell.toDouble(), nullptr);
            else if (!cell.isNull())
                worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c),
                                       cell.toString().toUtf8().constData(), nullptr);
        }
    }
    // Individual cell writes are not checked. Only the result of workbook_close, which writes the
    // file to disk, decides success.
    return workbook_close(workbook) == LXW_NO_ERROR;
}

#else

// Tab, LF and CR (0x09, 0x0A, 0x0D) are left out of the class and kept. Stripping happens before
// escaping, so "a\x01b<" becomes "ab&lt;".
QByteArray xmlText(const QString &text)
{
    // XML 1.0 has no place for most control characters.
    static const QRegularExpression controls(QStringLiteral("[\\x00-\\x08\\x0B\\x0C\\x0E-\\x1F]"));
    return QString(text).remove(controls).toHtmlEscaped().toUtf8();
}

// Row r gets r="r+1" because spreadsheet rows count from 1. Cells carry no reference, so a cell's
// column is its position in the row. That is why a null still writes an empty <c/>: without it,
// every later cell would shift one column left.
QByteArray sheetXml(const QList<QVariantList> &rows)
{
    QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    for (qsizetype r = 0; r < rows.size(); ++r) {
        xml += "<row r=\"" + QByteArray::number(r + 1) + "\">";
        for (const QVariant &cell : rows.at(r)) {
            if (isNumber(cell))
                xml += "<c><v>" + QByteArray::number(cell.toDouble(), 'g', 17) + "</v></c>";
            else if (!cell.isNull())
                xml += "<c t=\"inlineStr\"><is><t xml:space=\"preserve\">" + xmlText(cell.toString()) +
                       "</t></is></c>";
            else
                xml += "<c/>";
        }
        xml += "</row>";
    }
    return xml + "</sheetData></worksheet>";
}

bool write(const QString &path, const QList<QVariantList> &rows)
{
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    const QByteArray relationships = "http://schemas.openxmlformats.org/package/2006/relationships";
    const QByteArray officeRelationships =
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    // The five parts are content types, package relationships, workbook, workbook relationships
    // and the sheet. Each rId1 is scoped to its own relationships file, so the two do not clash.
    const QList<std::pair<const char *, QByteArray>> parts{
        {"[Content_Types].xml",
         head + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                "<Default Extension=\"rels\" "
                "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
                "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/"
                "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/></Types>"},
        {"_rels/.rels", head + "<Relationships xmlns=\"" + relationships +
                            "\"><Relationship Id=\"rId1\" Type=\"" + officeRelationships +
                            "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml",
         head + "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"" +
             officeRelationships +
             "\"><sheets><sheet name=\"Participants\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels", head + "<Relationships xmlns=\"" + relationships +
                                           "\"><Relationship Id=\"rId1\" Type=\"" + officeRelationships +
                                           "/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", sheetXml(rows)},
    };
    int error = 0;
    // ZIP_TRUNCATE empties any file already at the path, so the archive holds only the parts added
    // below.
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    for (const auto &[name, bytes] : parts) {
        // The bytes stay alive in `parts` until the archive is closed.
        zip_source_t *source = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        if (!source || zip_file_add(archive, name, source, ZIP_FL_ENC_UTF_8) < 0) {
            // After a failed add the source is still ours to free, and zip_discard drops the
            // archive without writing it.
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
    }
    // libzip reads the buffers only now, while it writes the file. That is why parts must outlive
    // this call.
    return zip_close(archive) == 0;
}

#endif

} // namespace

// Returns nullopt if the temporary folder cannot be created, the writer fails, or the file cannot
// be reopened. An empty rows list still gives a valid workbook with an empty sheet.
std::optional<QByteArray> participantWorkbook(const QList<QVariantList> &rows)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("participants.xlsx"));
    if (!folder.isValid() || !write(path, rows))
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The file and then the folder are destroyed after readAll, which deletes both from disk.
    return file.readAll();
}
