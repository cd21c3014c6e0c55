/*
 * Tests the page reader on a page generated from the real country tables, so that the entities and
 * the tables cannot drift apart. The fixture turns each country into an Entity, and Page renders
 * these as HTML in the order the reader expects. One test reads a good page, one breaks the page
 * in a different way per case and compares the message, and the last runs the checklist report
 * from a page on disk. Expected columns come from Col and the marks to set from MarkAt, which
 * differ by the unused mark cell.
 */
#include "awards/MLoTWTotalsCheck.h"
#include "awards/tests/AwardsFixture.h"

namespace {

// The shipped country tables and ARRL translation, and a saved status page made from them: one row per
// country, the deleted ones with "*" after their prefix, Abu Ail first and Walvis Bay last.
class ARRLFixture : public AwardsTest::Fixture {
protected:
    ARRLFixture()
    {
        // The data files must be in the install directory before the tables are reset and loaded
        // below, or the load would not find them.
        for (const char* name : {"Prefixes", "Prefixes-ARRL.TXT"})
            TestSupport::WriteBytes(install.filePath(QString::fromLatin1(name)),
                                    TestSupport::ReadBytes(TestSupport::SourceDir() + "/data/" + name));
        // Drops tables left by an earlier test, so that the load below reads the files just
        // written.
        MPrefixes::TablesReset();
        prefixesLoaded = MPrefixes::PrefixFileLoad() && MPrefixes::ARRLPrefixFileLoad();
        MAwards::AwardsStatusReset();
    }

    struct Entity {
        QString prefix;
        QString name;
        QString marks = QString(15, QLatin1Char('-'));  // cells 4 to 18
    };

    // Each country under an ARRL prefix and name that lead back to it.
    std::vector<Entity> Entities()
    {
        const MPrefixes::Tables& t = MPrefixes::Table();
        // Indexed by country number like the tables, so entry 0 is only a placeholder.
        std::vector<Entity> entities(size_t(t.iCountryCount + 1));
        for (int row = 1; row <= t.iCountryCount; ++row) {
            Entity& e = entities[size_t(row)];
            // The table has the "*" of a deleted country in front, while the page has it behind
            // the prefix. It is taken off here and RowHtml adds it again at the other end.
            e.prefix = t.sCountryPrefix[size_t(row)].mid(t.sCountryPrefix[size_t(row)].startsWith('*') ? 1 : 0);
            e.name = t.sCountryName[size_t(row)].toUpper();
            // Takes the first translation entry that belongs to the country and leads back to it.
            // A country without such an entry keeps its own prefix and name.
            for (int i = 1; i <= t.iARRLCount; ++i) {
                if (t.iARRLCountry[i] == row && MPrefixes::ARRLNameToIndex(t.sARRLPrefix[i], t.sARRLNameStart[i] + e.name) == row) {
                    e.prefix = t.sARRLPrefix[i];
                    if (!t.sARRLNameStart[i].isEmpty())
                        e.name = t.sARRLNameStart[i] + QLatin1Char(' ') + e.name;
                    break;
                }
            }
            // Checks the generated data itself, so a fault in the tables shows here and not as a
            // puzzling scan failure later.
            EXPECT_EQ(MPrefixes::ARRLNameToIndex(e.prefix, e.name), row) << qPrintable(e.prefix + " " + e.name);
        }
        return entities;
    }

    // Makes the 19 cells that RowScan demands: prefix, name and one unread cell, then the 15
    // marks, then one more unread cell. The tags are in lower case, so the reader's upper-casing
    // is exercised as well.
    static QString RowHtml(const Entity& e, bool deleted)
    {
        QString html = QStringLiteral("<tr><td>") + e.prefix + (deleted ? "*" : "") + "</td><td>" + e.name +
                       "</td><td>&nbsp;</td>";
        for (QChar mark : e.marks)
            html += mark == '-' ? QStringLiteral("<td>&nbsp;</td>") : QStringLiteral("<td>") + mark + "</td>";
        return html + "<td>&nbsp;</td></tr>";
    }

    QStringList Page(const std::vector<Entity>& entities)
    {
        const MPrefixes::Tables& t = MPrefixes::Table();
        // The reader takes the rows from Abu Ail to Walvis Bay, so these two are pulled out of
        // table order to enclose the others. The two heading lines come before the start and are
        // not scanned; they also put Abu Ail at index 2 of the page.
        QStringList first, middle, last;
        for (int row = 1; row <= t.iCountryCount; ++row) {
            const QString line = RowHtml(entities[size_t(row)], t.sCountryPrefix[size_t(row)].startsWith('*'));
            (line.contains("ABU AIL") ? first : line.contains("WALVIS BAY") ? last : middle) << line;
        }
        return QStringList{"<html><body><table>", "<tr><th>Prefix</th><th>Entity</th></tr>"} + first + middle + last +
               QStringList{"</table></body></html>"};
    }

    // The position in the list is the column number, with an empty name holding place 0. "20"
    // gives column 9, and MarkAt gives marks[9], which is cell 13. "Phone" gives column 2 but
    // marks[1], cell 5, because the unused cell comes only after RTTY.
    static int Col(const char* band)
    {
        const QStringList names{"", "Mixed", "Phone", "CW", "RTTY", "160", "80", "40", "30", "20", "17", "15", "12", "10", "6"};
        return int(names.indexOf(QString::fromLatin1(band)));
    }
    // The mark cell (0-based in marks) of a column: Mixed to RTTY, then one unused cell, then 160 to 6.
    static int MarkAt(const char* band) { return Col(band) <= 4 ? Col(band) - 1 : Col(band); }

    // Text of the latest recorded message, or an empty string when there is none.
    QString LastBox() const { return scope.ui.Records().isEmpty() ? QString() : scope.ui.Records().last().text; }
};

}  // namespace

TEST_F(ARRLFixture, PageReadIntoAcceptedCells)
{
    std::vector<Entity> entities = Entities();
    const int w = MPrefixes::PrefixToIndex("W");
    // Deleted countries are looked up with the "*" in front, as the country table writes them.
    const int walvis = MPrefixes::PrefixToIndex("*ZS9");
    entities[size_t(w)].marks[MarkAt("20")] = 'x';  // upper-cased before reading
    entities[size_t(w)].marks[MarkAt("Phone")] = 'X';
    entities[size_t(w)].marks[4] = 'X';  // the unused cell: checked, no column
    entities[size_t(walvis)].marks[MarkAt("6")] = 'X';
    QStringList page = Page(entities);
    // This line has no cells, so a scan that began here would fail on the field count.
    page.insert(1, "<p>ABU AIL appears in the notes too</p>");  // the list starts at the last such line

    std::unique_ptr<AwardsStatus> arrl;
    ASSERT_TRUE(MLoTWTotalsCheck::ARRLStatusScan(MLoTWTotalsCheck::ARRLStatusSplit(page.join("\r\n")), arrl))
        << qPrintable(LastBox());
    EXPECT_EQ(arrl->GetStatus(w, Col("20")), 7);
    EXPECT_EQ(arrl->GetStatus(w, Col("Phone")), 7);
    // RTTY is the column just before the unused cell; it must keep its starting value of 1
    // although that cell holds an X.
    EXPECT_EQ(arrl->GetStatus(w, Col("RTTY")), 1);
    EXPECT_EQ(arrl->GetStatus(walvis, Col("6")), 7);  // "ZS9*" looked up as ZS9
    // No CW mark was set for any country, so a total above 0 would mean that a mark had slipped
    // into the wrong column.
    EXPECT_EQ(arrl->GetTotal(Col("CW"), AwardsStatus::TotalAccepted), 0);
}

TEST_F(ARRLFixture, MalformedPagesStopWithTheirMessage)
{
    const std::vector<Entity> entities = Entities();
    const QStringList good = Page(entities);
    const int firstRow = 2;  // Abu Ail
    const int secondRow = 3;
    // Splitting at the cell borders gives the name as section 1; section 0 still has the opening
    // tags in front of the prefix.
    const QString secondName = QString(good[secondRow]).section("</td><td>", 1, 1).trimmed();
    // The first mark cell of the second row made something else.
    auto firstMark = [](QString& row, const char* cell) {
        // The first place where two blank cells follow a cell border is cell 3 with cell 4, so
        // replacing the second of them changes the Mixed mark. This needs a row whose first mark
        // is still blank.
        const QString blankMarks = QStringLiteral("</td><td>&nbsp;</td><td>&nbsp;</td>");
        row.replace(row.indexOf(blankMarks), blankMarks.size(), "</td><td>&nbsp;</td><td>" + QString::fromLatin1(cell) + "</td>");
    };
    // mid(8) skips "<tr><td>", and the cut at "*" removes the sign of a deleted country, as
    // RowScan does.
    const QString secondPrefix = QString(good[secondRow]).section("</td><td>", 0, 0).mid(8).section('*', 0, 0);

    // Each change breaks one rule and leaves the others intact, so that only the intended check
    // can fail. The unknown entity, for example, has 2 + 17 = 19 cells and passes the field count.
    // The messages are beginnings only, because some go on with the row or the entity.
    const struct {
        const char* what;
        std::function<void(QStringList&)> change;
        QString message;
    } cases[] = {
        {"no start", [](QStringList& p) { p.removeAt(2); },
         "Error scanning ARRL DXCC info, can't find start of list (ABU AIL)"},
        {"no end", [](QStringList& p) { p.removeAt(p.size() - 2); },
         "Error scanning ARRL DXCC info, can't find end of list (WALVIS BAY)"},
        {"18 cells", [=](QStringList& p) { p[secondRow].replace("<td>&nbsp;</td></tr>", "</tr>"); },
         "Error scanning ARRL DXCC info, bad field count for line:\r\n\r\n" + secondPrefix},
        {"status Y", [=](QStringList& p) { firstMark(p[3], "Y"); },
         "Error scanning ARRL DXCC info\r\n\r\nUnknown status field (Y) for: " + secondPrefix + ", " + secondName},
        {"empty cell", [=](QStringList& p) { firstMark(p[3], ""); },
         "Error scanning ARRL DXCC info\r\n\r\nUnknown status field () for: " + secondPrefix + ", " + secondName},
        {"unknown entity", [](QStringList& p) { p.insert(3, "<tr><td>QQ9</td><td>NOWHERE</td>" + QString("<td>&nbsp;</td>").repeated(17) + "</tr>"); },
         "Error scanning ARRL DXCC info\r\n\r\nUnknown prefix/country: QQ9 - NOWHERE"},
        {"twice", [](QStringList& p) { p.insert(3, p[3]); },
         "Error scanning ARRL DXCC info\r\n\r\nPrefix/Country found more than once in ARRL data: "},
        {"missing", [](QStringList& p) { p.removeAt(3); },
         "Error scanning ARRL DXCC info\r\n\r\nPrefix/Country not found in ARRL data: "},
    };
    for (const auto& c : cases) {
        // Each case changes its own copy, so the damage does not add up from case to case.
        QStringList page = good;
        c.change(page);
        scope.ui.ClearRecords();
        std::unique_ptr<AwardsStatus> arrl;
        // Joined by a bare line feed here and by CR LF in the test above, so both line ends go
        // through ARRLStatusSplit.
        EXPECT_FALSE(MLoTWTotalsCheck::ARRLStatusScan(MLoTWTotalsCheck::ARRLStatusSplit(page.join("\n")), arrl)) << c.what;
        EXPECT_EQ(arrl, nullptr) << c.what;
        // Exactly one message: a failure reported inside RowScan must not be reported again by
        // ARRLStatusScan.
        ASSERT_EQ(scope.ui.Records().size(), 1) << c.what;
        EXPECT_TRUE(LastBox().startsWith(c.message)) << c.what << "\n" << qPrintable(LastBox());
    }
    (void)firstRow;
}

TEST_F(ARRLFixture, ChecklistListsTheMismatchingEntities)
{
    const int w = MPrefixes::PrefixToIndex("W");
    const int ve = MPrefixes::PrefixToIndex("VE");
    Insert(20200101, 14025, "CW", "W", {{"ADate2", 20210101}});  // accepted: 20 m, CW, Mixed
    Insert(20200101, 7025, "CW", "VE", {{"ADate1", 20210101}});  // submitted: 40 m, CW, Mixed
    std::vector<Entity> entities = Entities();
    for (const char* band : {"20", "CW", "Mixed"})
        entities[size_t(w)].marks[MarkAt(band)] = 'X';
    // Mixed stays blank for VE although the log has it as submitted, and the report must not count
    // that as a mismatch either.
    for (const char* band : {"40", "CW"})
        entities[size_t(ve)].marks[MarkAt(band)] = 'X';  // submitted here, accepted there: no mismatch
    const QString page = DataPath("status.html");

    // Captures entities by reference, so a mark set between two runs reaches the next page. Old
    // reports are closed first, so that the first window is the one from this run, and the answers
    // are queued before the report asks for them.
    auto run = [&] {
        TestSupport::WriteBytes(page, Page(entities).join("\r\n").toUtf8());
        MReports::ReportsCloseAll();
        scope.ui.PushOK();
        scope.ui.PushText(page);
        EXPECT_TRUE(MAwards::ChecklistReport(1, QString(), true)) << qPrintable(scope.ui.Texts().join('\n'));
        const QList<ReportForm*> windows = Windows();
        return windows.isEmpty() ? QString() : windows.first()->PageLines().join('\n');
    };
    QString shown = run();
    EXPECT_TRUE(shown.contains("Found 0 ARRL/Brevon status mismatches")) << qPrintable(shown);
    EXPECT_FALSE(shown.contains("***"));

    entities[size_t(ve)].marks[MarkAt("80")] = 'X';  // credited at ARRL, not worked here
    shown = run();
    // The two alternatives pin the singular: the text has to end, or its line has to end, right
    // after "mismatch", which "mismatches" would not satisfy.
    EXPECT_TRUE(shown.contains("Found 1 ARRL/Brevon status mismatch\n") || shown.endsWith("Found 1 ARRL/Brevon status mismatch"))
        << qPrintable(shown);
    // The fifth mark is the submitted 40 m, so the "***" in fourth place in the next check stands
    // for 80 m, the cell credited only on the page.
    EXPECT_TRUE(shown.contains("VE     --- sub --- --- sub")) << qPrintable(shown);
    EXPECT_TRUE(shown.contains("       --- --- --- *** --- ")) << qPrintable(shown);
    // W agrees with the page in its marked cells, so it must not be listed.
    EXPECT_FALSE(shown.contains("\nW ")) << qPrintable(shown);
}
