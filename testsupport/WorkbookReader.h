/*
 * Constructing a reader does all the work: each XML part is taken out of the archive by its own
 * unzip run, then parsed in one forward pass into fields the tests look at. The shared strings
 * have to be read before the sheet, because a cell's string index is turned into text as the cell
 * is met. Styles are kept in file order and joined to a cell only on lookup, through the cell's
 * style number. A part that is missing or breaks off as XML raises no error: its fields keep their
 * defaults or what was read up to there.
 */
#pragma once
// Reads a written .xlsx back for the tests: the archive is unpacked with unzip and its XML parsed into
// the sheet name, the frozen row, the cells (value, type, style), the merged ranges, the columns'
// widths and hidden marks, the ignored-error ranges and each style's number format, alignment and font.

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace TestSupport {

class WorkbookReader {
public:
    // One xf entry of cellXfs, with its font and number format ids already looked up.
    struct Style {
        QString numberFormat;  // the format code ("@", "HHMM", "General" ...)
        QString align;         // "left", "center", "right" or ""
        bool bold = false;
        bool underline = false;
        QString font;
        double size = 0;
    };
    // For a cell of type "s" the value is the text itself, not the index the sheet holds.
    struct Cell {
        QString type;  // "n" number, "s" shared text, "inlineStr", "str"
        QString value; // the number as written, or the text
        int style = 0;
    };
    struct Column {
        double width = 0;
        bool hidden = false;
    };

    // Tells only that the workbook and sheet1 parts had content; missing styles or shared strings
    // leave it true.
    bool ok = false;
    QString sheetName;
    bool frozenRow1 = false;
    QMap<QString, Cell> cells;  // by reference, "A1"
    // The highest row among the listed cells, counting those with a style but no value.
    int lastRow = 0;
    QStringList merges;
    QMap<int, Column> columns;  // from 1
    QStringList ignoredNumberAsText;
    QList<Style> styles;

    explicit WorkbookReader(const QString& path)
    {
        const QString book = Part(path, "xl/workbook.xml");
        const QString sheet = Part(path, "xl/worksheets/sheet1.xml");
        const QString styleXml = Part(path, "xl/styles.xml");
        const QString shared = Part(path, "xl/sharedStrings.xml");
        ok = !book.isEmpty() && !sheet.isEmpty();
        ReadBook(book);
        QStringList strings = SharedStrings(shared);
        ReadSheet(sheet, strings);
        ReadStyles(styleXml);
    }

    // A cell the sheet does not list gives the same empty text as a blank one; Has() tells them
    // apart.
    QString Text(const QString& ref) const { return cells.value(ref).value; }
    bool Has(const QString& ref) const { return cells.contains(ref); }
    // An unlisted cell counts as style 0, and a style number past the list gives a default Style.
    Style StyleOf(const QString& ref) const { return styles.value(cells.value(ref).style); }

    // One part of the archive as text ("xl/styles.xml"); empty when missing.
    static QString Part(const QString& path, const char* name)
    {
        QProcess unzip;
        // With -p the part goes to standard output without the messages about it, so a missing
        // part reads as empty.
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, QString::fromLatin1(name)});
        unzip.waitForFinished(30000);
        return QString::fromUtf8(unzip.readAllStandardOutput());
    }

private:

    // Returns at the first sheet element, so with several sheets the name is that of the first one
    // listed.
    void ReadBook(const QString& xml)
    {
        QXmlStreamReader r(xml);
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && r.name() == QLatin1String("sheet")) {
                sheetName = r.attributes().value(QLatin1String("name")).toString();
                return;
            }
        }
    }

    // Formatted text is split into runs, each with its own t; they are joined under their si so
    // that list positions match the indexes in the cells. An si with the runs "Ab" and "c" becomes
    // the one entry "Abc".
    static QStringList SharedStrings(const QString& xml)
    {
        QStringList strings;
        QXmlStreamReader r(xml);
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && r.name() == QLatin1String("si"))
                strings << QString();
            else if (r.isStartElement() && r.name() == QLatin1String("t") && !strings.isEmpty())
                strings.last() += r.readElementText();
        }
        return strings;
    }

    // Skips the column letters: "AB12" gives 12, and a reference without digits gives 0.
    static int RowOf(const QString& ref)
    {
        int i = 0;
        while (i < ref.size() && ref[i].isLetter())
            ++i;
        return ref.mid(i).toInt();
    }

    void ReadSheet(const QString& xml, const QStringList& strings)
    {
        QXmlStreamReader r(xml);
        // The v and t elements carry no reference of their own; they belong to the last c element
        // met, remembered here.
        QString ref;
        Cell cell;
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement()) {
                const auto a = r.attributes();
                const auto name = r.name();
                // Only a frozen pane split after exactly one row counts.
                if (name == QLatin1String("pane"))
                    frozenRow1 = a.value(QLatin1String("state")) == QLatin1String("frozen") &&
                                 a.value(QLatin1String("ySplit")) == QLatin1String("1");
                else if (name == QLatin1String("col")) {
                    // One col element covers a span: min 2 and max 4 give columns 2, 3 and 4 the
                    // same width and mark.
                    for (int c = a.value(QLatin1String("min")).toInt(); c <= a.value(QLatin1String("max")).toInt(); ++c)
                        columns[c] = Column{a.value(QLatin1String("width")).toDouble(),
                                            a.value(QLatin1String("hidden")) == QLatin1String("1")};
                } else if (name == QLatin1String("c")) {
                    ref = a.value(QLatin1String("r")).toString();
                    // A cell without t is a number, and one without s converts to style 0.
                    cell = Cell{a.hasAttribute(QLatin1String("t")) ? a.value(QLatin1String("t")).toString() : QStringLiteral("n"),
                                QString(), a.value(QLatin1String("s")).toInt()};
                    lastRow = std::max(lastRow, RowOf(ref));
                    cells[ref] = cell;
                } else if (name == QLatin1String("v")) {
                    const QString v = r.readElementText();
                    // For type "s" the content is an index from 0: "3" picks the fourth shared
                    // string, and an index past the list gives empty text.
                    cells[ref].value = cells[ref].type == QLatin1String("s") ? strings.value(v.toInt()) : v;
                } else if (name == QLatin1String("t")) {
                    // Inline text may come in several runs, so each is appended.
                    cells[ref].value += r.readElementText();
                } else if (name == QLatin1String("mergeCell")) {
                    merges << a.value(QLatin1String("ref")).toString();
                } else if (name == QLatin1String("ignoredError") &&
                           a.value(QLatin1String("numberStoredAsText")) == QLatin1String("1")) {
                    ignoredNumberAsText << a.value(QLatin1String("sqref")).toString();
                }
            }
        }
    }

    void ReadStyles(const QString& xml)
    {
        // Built-in formats need no numFmt element in the part, so these are entered beforehand; an
        // id found in neither place gives an empty format code.
        QMap<int, QString> formats{{0, QStringLiteral("General")}, {1, QStringLiteral("0")}, {49, QStringLiteral("@")}};
        struct Font { bool bold = false; bool underline = false; QString name; double size = 0; };
        QList<Font> fonts;
        QXmlStreamReader r(xml);
        // Elements named font and xf also occur in other sections of a styles part. Counting those
        // would shift the positions that fontId and a cell's style number refer to.
        enum { None, Fonts, Xfs } section = None;
        while (!r.atEnd()) {
            r.readNext();
            const auto name = r.name();
            if (r.isEndElement() && (name == QLatin1String("fonts") || name == QLatin1String("cellXfs")))
                section = None;
            if (!r.isStartElement())
                continue;
            const auto a = r.attributes();
            if (name == QLatin1String("numFmt"))
                formats[a.value(QLatin1String("numFmtId")).toInt()] = a.value(QLatin1String("formatCode")).toString();
            else if (name == QLatin1String("fonts"))
                section = Fonts;
            else if (name == QLatin1String("cellXfs"))
                section = Xfs;
            else if (section == Fonts && name == QLatin1String("font"))
                fonts << Font();
            else if (section == Fonts && name == QLatin1String("b"))
                fonts.last().bold = true;
            else if (section == Fonts && name == QLatin1String("u"))
                fonts.last().underline = true;
            else if (section == Fonts && name == QLatin1String("sz"))
                fonts.last().size = a.value(QLatin1String("val")).toDouble();
            else if (section == Fonts && name == QLatin1String("name"))
                fonts.last().name = a.value(QLatin1String("val")).toString();
            else if (section == Xfs && name == QLatin1String("xf")) {
                // The ids are resolved at once, which relies on numFmts and fonts standing before
                // cellXfs, as the format orders them.
                const Font font = fonts.value(a.value(QLatin1String("fontId")).toInt());
                styles << Style{formats.value(a.value(QLatin1String("numFmtId")).toInt()), QString(), font.bold,
                                font.underline, font.name, font.size};
            } else if (section == Xfs && name == QLatin1String("alignment") && !styles.isEmpty())
                styles.last().align = a.value(QLatin1String("horizontal")).toString();
        }
    }
};

}  // namespace TestSupport
