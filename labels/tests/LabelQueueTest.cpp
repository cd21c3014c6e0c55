// The label queue files: the bytes of a record, the lines of each kind of label, where each type's
// labels go, deleting, and the messages of a bad queue line.

#include "labels/tests/LabelsFixture.h"
#include "testsupport/StuckFifo.h"
#include "testsupport/TestSupport.h"

#include "callbook/LookupForm.h"

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <cerrno>

namespace {

using LabelQueue = LabelsFixture;

QByteArray Bytes(const QString& path) { return TestSupport::ReadBytes(path); }

QStringList Texts(const std::vector<LabelsServer::Line>& lines)
{
    QStringList texts;
    for (const auto& l : lines)
        texts << (l.bold.isEmpty() ? l.text : l.text + QStringLiteral("||") + l.bold);
    return texts;
}

}  // namespace

TEST_F(LabelQueue, StandardQSLRecordBytes)
{
    LogEntry e = Qso(QStringLiteral("dl1abc"));
    e.x_qslrcvd = QStringLiteral("02/01/99");
    ASSERT_TRUE(LabelsServer::Get().LabelFileAdd(2, &e, 1));
    EXPECT_EQ(Bytes(DataFile("Labels.out")),
              QByteArray("Layout=\r\nLabelType=QSL\r\nDate=01/15/99\r\nTime=1234\r\nCall=dl1abc\r\nPrefix=dl\r\n"
                         "Line1=QSL 2xCW QSO with ||DL1ABC\r\nLine3=Date: 15-Jan-99  Time: 1234\r\n"
                         "Line4=Mhz: 14.025  Sent: 599  QSL: ||Tnx\r\n------\r\n"));
    EXPECT_FALSE(QFile::exists(DataFile("Mailing.out")));
    EXPECT_TRUE(Boxes().isEmpty());
}

TEST_F(LabelQueue, StandardQSLLinesForOddValues)
{
    struct Case {
        QString call, date, time, rcvd, frequency;
        QStringList lines;  // Line1, Line3, Line4
    } cases[] = {
        {"K1A", "?", "?", "", "14.025",
         {"Line1=QSL 2xCW QSO with ||K1A", "Line3=Date: ?" + QString(10, ' ') + "Time: ????",
          "Line4=Mhz: 14.025  Sent: 599  QSL: ||Pse"}},
        {"K1A", "13/01/99", "", "x", "14.025",
         {"Line1=QSL 2xCW QSO with ||K1A", "Line3=Date: 01-?\?\?-99  Time: ",
          "Line4=Mhz: 14.025  Sent: 599  QSL: ||Tnx"}},
        {"", "", "0100", "", "14.025",
         {"Line1=QSL 2xCW QSO with ", "Line3=Date:" + QString(11, ' ') + "Time: 0100",
          "Line4=Mhz: 14.025  Sent: 599  QSL: ||Pse"}},
        // An unknown frequency is not printed as 0.000.
        {"K1A", "01/15/99", "0100", "", "?",
         {"Line1=QSL 2xCW QSO with ||K1A", "Line3=Date: 15-Jan-99  Time: 0100", "Line4=Mhz: ?  Sent: 599  QSL: ||Pse"}},
        {"K1A", "01/15/99", "0100", "", "",
         {"Line1=QSL 2xCW QSO with ||K1A", "Line3=Date: 15-Jan-99  Time: 0100", "Line4=Mhz:   Sent: 599  QSL: ||Pse"}},
    };
    for (const Case& c : cases) {
        LogEntry e = Qso(c.call, c.date, c.time);
        e.x_qslrcvd = c.rcvd;
        e.x_frequency = c.frequency;
        EXPECT_EQ(Texts(LabelsServer::RecordLines(QString(), e, 1)).mid(6), c.lines) << c.date.toStdString();
    }
}

TEST_F(LabelQueue, MailingLinesFollowTheAddressNumbers)
{
    LogEntry e = Qso(QStringLiteral("W1AW"));
    e.x_address(1, QStringLiteral("  Hiram Percy  "));
    e.x_address(3, QStringLiteral("Newington CT"));
    EXPECT_EQ(Texts(LabelsServer::RecordLines(QString(), e, 2)).mid(1),
              QStringList({"LabelType=Mail", "Date=01/15/99", "Time=1234", "Call=W1AW", "Prefix=W1",
                           "Line1=Hiram Percy", "Line3=Newington CT"}));

    TavoInfo::Current().bLabelAddCallSign = true;
    EXPECT_EQ(Texts(LabelsServer::RecordLines(QString(), e, 2)).at(6), QStringLiteral("Line1=W1AW, Hiram Percy"));
    e.x_address(1, QString());
    EXPECT_EQ(Texts(LabelsServer::RecordLines(QString(), e, 2)).at(6), QStringLiteral("Line1=W1AW"));

    TavoInfo::Current().bLabelAddCallSign = false;
    LogEntry bare = Qso(QStringLiteral("W1AW"));
    EXPECT_EQ(LabelsServer::RecordLines(QString(), bare, 2).size(), 6u);  // no text line, still a record
}

TEST_F(LabelQueue, CustomRecordSkipsEmptyFieldsAndAMultiLineNoteStaysOneLine)
{
    TavoInfo::Current().oLayoutPageInfo(1).sLayoutName = QStringLiteral("Card");
    LogEntry e = Qso(QStringLiteral("G3XYZ"));
    e.x_notes = QStringLiteral("first\r\nsecond\x07third");  // a control character is a blank too
    e.x_address(2, QStringLiteral(" 1 High St "));
    ASSERT_TRUE(LabelsServer::Get().LabelFileAdd(2, &e, 1));
    EXPECT_EQ(Bytes(DataFile("Labels.out")),
              QByteArray("Layout=Card\r\nLabelType=QSL\r\nDate=01/15/99\r\nTime=1234\r\nCall=G3XYZ\r\n"
                         "Freq=14.025\r\nRSTOut=599\r\nMode=CW\r\nPrefix=G3\r\nNotes=first second third\r\n"
                         "Address2=1 High St\r\n------\r\n"));
}

TEST_F(LabelQueue, WhereEachTypeGoesAndDeleting)
{
    LogEntry e = Qso(QStringLiteral("W1AW"));
    e.x_address(1, QStringLiteral("Box 1"));
    ASSERT_TRUE(LabelsServer::Get().LabelFileAdd(2, &e, 2));
    EXPECT_TRUE(QFile::exists(DataFile("Mailing.out")));
    EXPECT_FALSE(QFile::exists(DataFile("Labels.out")));

    TavoInfo::Current().bLabelCombineMailAndQSL = true;
    ASSERT_TRUE(LabelsServer::Get().LabelFileAdd(2, &e, 2));
    EXPECT_TRUE(Bytes(DataFile("Labels.out")).startsWith("Layout=\r\nLabelType=Mail\r\n"));
    EXPECT_TRUE(LabelsServer::Get().LabelFileDelete(2));
    EXPECT_FALSE(QFile::exists(DataFile("Labels.out")));
    EXPECT_TRUE(QFile::exists(DataFile("Mailing.out")));
    EXPECT_TRUE(LabelsServer::Get().LabelFileDelete(2));  // nothing to delete: still fine
    EXPECT_TRUE(Boxes().isEmpty());
}

// A label that cannot be queued whole (no room for its first line, for part of a line, for its end
// line) leaves the queue as it was, a queue it would have begun included, and says why once, with the
// queue already as it was while the box is up (a program ended then leaves no half label). The labels
// queued before and after it all print.
TEST_F(LabelQueue, ALabelThatCannotBeWrittenWholeLeavesTheQueueAsItWas)
{
    const QString queue = DataFile("Labels.out");
    const LogEntry failing = Qso(QStringLiteral("K1X"));
    ASSERT_TRUE(LabelsServer::Get().LabelFileAdd(2, &failing, 1));
    const qint64 record = Bytes(queue).size();
    const struct {
        bool queued;  // labels already in the queue
        qint64 room;  // bytes the queue may still grow
    } cases[] = {{true, 0}, {true, 20}, {true, record - 3}, {false, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.room);
        QFile::remove(queue);
        ui.ui.ClearRecords();
        for (const char* call : {"K1A", "K1B"}) {
            LogEntry e = Qso(QString::fromLatin1(call));
            ASSERT_TRUE(!c.queued || LabelsServer::Get().LabelFileAdd(2, &e, 1));
        }
        const QByteArray before = Bytes(queue);
        QByteArray boxes;
        const int added = TestSupport::WithFileSizeLimit(before.size() + c.room, [&](QByteArray& out) {
            bool wholeAtBox = false;
            ui.ui.atBox = [&](const QString&, const QString&) {
                wholeAtBox = Bytes(queue) == before && QFile::exists(queue) == c.queued;
            };
            const bool result = LabelsServer::Get().LabelFileAdd(2, &failing, 1);
            out = Boxes().join(QChar(0x1e)).toUtf8();
            return result ? 1 : wholeAtBox ? 0 : 2;
        }, &boxes);
        EXPECT_EQ(added, 0) << "1: queued, 2: the queue was not as it was while the box was up";
        EXPECT_EQ(QString::fromUtf8(boxes), QStringLiteral("Add Label|Can't write to label file.\r\n(57) ") +
                                                TestSupport::SystemErrorText(EFBIG) + QLatin1Char('.'));
        EXPECT_EQ(Bytes(queue), before);
        EXPECT_EQ(QFile::exists(queue), c.queued);

        LogEntry after = Qso(QStringLiteral("K1C"));
        ASSERT_TRUE(LabelsServer::Get().LabelFileAdd(2, &after, 1));
        ui.ui.PushNo();
        ASSERT_TRUE(LabelsServer::Get().LabelPrintAll(1));
        EXPECT_EQ(Boxes().size(), 1) << Boxes().join(" / ").toStdString();  // the erase question alone
        EXPECT_EQ(Find(QStringLiteral("K1C")).size(), 1);
        EXPECT_EQ(Find(QStringLiteral("K1A")).size(), c.queued ? 1 : 0);
        EXPECT_TRUE(Find(QStringLiteral("K1X")).isEmpty());
    }
}

TEST_F(LabelQueue, DayFirstDatesAndTheSelectionCheck)
{
    TavoInfo::Current().bEuroDate = true;
    LogEntry e = Qso(QStringLiteral("W1AW"), QStringLiteral("15/01/99"));
    e.x_qslsent = QStringLiteral("20/01/99");
    e.x_address(1, QStringLiteral("Box 1"));
    TavoInfo::Current().oLayoutPageInfo(2).sLayoutName = QStringLiteral("Env");
    ASSERT_TRUE(LabelsServer::Get().LabelFileAdd(2, &e, 2));
    const QByteArray bytes = Bytes(DataFile("Mailing.out"));
    EXPECT_TRUE(bytes.contains("Date=01/15/99\r\n"));
    EXPECT_TRUE(bytes.contains("QSLSent=20/01/99\r\n"));  // QSL dates of a given entry stay as they are

    LogForm::MainSelection().lRecordMax = 0;
    EXPECT_FALSE(LabelsServer::Get().LabelFileAdd(2, &e, 2));
    EXPECT_EQ(Boxes(), QStringList{"Add Label|No entry selected."});
}

TEST_F(LabelQueue, BadQueueLinesAreReportedExactly)
{
    struct Case {
        QString line;
        bool stored;
        QString box;  // empty: no box
    } cases[] = {
        {"Call=K1A", true, {}},
        {"Line10=x", true, {}},
        {"Address5=x", true, {}},
        {"NoEquals", false, {}},
        {"=value", false, {}},
        {"Line11=x", false, "Read Labels File|Bad line value in labels file:\r\n\r\nLine11=x."},
        {"Line=x", false, "Read Labels File|Bad line value in labels file:\r\n\r\nLine=x."},
        {"Address6=x", false, "Read Labels File|Bad address value in labels file:\r\n\r\nAddress6=x."},
        {"Date =01/01/99", false, "Read Labels File|Unrecognized line in labels file:\r\n\r\nDate =01/01/99."},
    };
    for (const Case& c : cases) {
        ui.ui.ClearRecords();
        LabelInfo label;
        EXPECT_EQ(LabelsServer::LabelLineParse(label, c.line), c.stored) << c.line.toStdString();
        EXPECT_EQ(Boxes(), c.box.isEmpty() ? QStringList() : QStringList{c.box}) << c.line.toStdString();
    }

    LabelInfo label;
    ASSERT_TRUE(LabelsServer::LabelLineParse(label, QStringLiteral("LABELTYPE=mAiL")));
    EXPECT_EQ(label.iLabelType, 2);
    ASSERT_TRUE(LabelsServer::LabelLineParse(label, QStringLiteral("notes=a=b ") + QString(1200, 'x')));
    EXPECT_EQ(label.oLogEntry->x_notes, QStringLiteral("a=b ") + QString(995, 'x'));
}

// A label list that is no regular file (a FIFO, whose open would wait for a writer) is refused at once,
// without being opened, and nothing is printed.
TEST_F(LabelQueue, AListThatIsNoRegularFileIsRefusedUnopened)
{
    const StuckFifo fifo(DataFile("Labels.out"));
    ASSERT_FALSE(fifo.Path().isEmpty());
    EXPECT_FALSE(LabelsServer::Get().LabelPrintAll(1));
    EXPECT_EQ(Boxes(), QStringList{"Print Labels|Can't open labels file " + fifo.Path() + ".\r\n(75) '" + fifo.Path() +
                                   "' is not a regular file."});
    EXPECT_FALSE(fifo.Opened());
    EXPECT_FALSE(QFile::exists(Pdf()));
}

TEST_F(LabelQueue, MailingLabelFromTheLookupWindow)
{
    LookupForm& lookup = LookupForm::Show();
    lookup.findChild<QLineEdit*>("Callsign")->setText(QStringLiteral(" w1aw "));
    auto* info = lookup.findChild<QPlainTextEdit*>("CallInfo");
    info->setPlainText(QStringLiteral("US County: Hartford\r\nGrid Square: FN31\r\n"));
    EXPECT_FALSE(LabelsServer::Get().LabelFileAdd(3, nullptr, 2));
    EXPECT_FALSE(QFile::exists(DataFile("Mailing.out")));

    info->setPlainText(QStringLiteral("ARRL HQ\r\n\r\n  225 Main St  \r\nGrid Square: FN31\r\nNewington, CT 06111\r\n"));
    LogForm::MainSelection().lRecordMax = 0;  // the lookup window needs no entry of the log
    ASSERT_TRUE(LabelsServer::Get().LabelFileAdd(3, nullptr, 2));
    EXPECT_EQ(TestSupport::ReadBytes(DataFile("Mailing.out")),
              QByteArray("Layout=\r\nLabelType=Mail\r\nDate=\r\nTime=\r\nCall=w1aw\r\nPrefix=\r\nLine1=ARRL HQ\r\n"
                         "Line2=225 Main St\r\nLine3=Newington, CT 06111\r\n------\r\n"));
    EXPECT_TRUE(Boxes().isEmpty());
    delete &lookup;
}

// Names in any script are queued whole (UTF-8) and print as they were typed, beside a label that an
// earlier build queued in Windows-1252 in the same file.
TEST_F(LabelQueue, NamesInAnyScriptPrintBesideOlderWindows1252Labels)
{
    TestSupport::WriteBytes(DataFile("Mailing.out"), "Layout=\r\nLabelType=Mail\r\nDate=01/15/99\r\nTime=1234\r\n"
                                                     "Call=OZ1AA\r\nPrefix=OZ\r\nLine1=J\xF8rgen \xC6r\xF8\r\n------\r\n");
    const QStringList names = {QString::fromUtf8("Иван Петров"), QString::fromUtf8("Łukasz Żółć"),
                               QString::fromUtf8("山田太郎")};
    for (const QString& name : names) {
        LogEntry e = Qso(QStringLiteral("UA1AA"));
        e.x_address(1, name);
        ASSERT_TRUE(LabelsServer::Get().LabelFileAdd(2, &e, 2));
        EXPECT_TRUE(Bytes(DataFile("Mailing.out")).contains("\r\nLine1=" + name.toUtf8() + "\r\n"));
    }

    ASSERT_TRUE(LabelsServer::Get().LabelPrintAll(2));
    QStringList printed;
    for (const Word& w : PdfWords())
        printed << w.text;
    for (const char* word : {"Jørgen", "Ærø", "Иван", "Петров", "Łukasz", "Żółć", "山田太郎"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(word))) << word << " in " << printed.join(' ').toStdString();
}

// A queue that a DOS editor saved ends with ^Z, which ends a text file: a label added after that goes in
// its place. Queues joined byte for byte keep the first one's ^Z between them, which ends nothing: a label
// added goes after all of them and leaves every byte before it. Each queue prints every label it holds.
TEST_F(LabelQueue, ALabelAddedToAQueueWithADosEndOfFileByteIsPrintedWithAllItHeld)
{
    const auto record = [](const char* call, const char* name) {
        return "Layout=\r\nLabelType=Mail\r\nDate=01/15/99\r\nTime=1234\r\nCall=" + QByteArray(call) +
               "\r\nPrefix=OZ\r\nLine1=" + name + "\r\n------\r\n";
    };
    const QByteArray ole = record("OZ1AA", "Ole Hansen"), per = record("OZ2AA", "Per Holm");
    const struct {
        const char* name;
        QByteArray bytes;
        QByteArray kept;  // what the queue begins with after the label is added
        QStringList words;
    } cases[] = {
        {"ended", ole + "\x1A", ole, {"Ole", "Hansen"}},
        {"padded", ole.chopped(2) + QByteArray(20, '\x1A'), ole, {"Ole", "Hansen"}},
        {"joined", ole + "\x1A" + per + "\x1A", ole + "\x1A" + per, {"Ole", "Hansen", "Per", "Holm"}},
        {"joined unended", ole.chopped(2) + "\x1A" + per + "\x1A\r\n", ole.chopped(2) + "\x1A" + per,
         {"Ole", "Hansen", "Per", "Holm"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.ui.ClearRecords();
        TestSupport::WriteBytes(DataFile("Mailing.out"), c.bytes);
        LogEntry e = Qso(QStringLiteral("UA1AA"));
        e.x_address(1, QStringLiteral("Ivan Petrov"));
        ASSERT_TRUE(LabelsServer::Get().LabelFileAdd(2, &e, 2));
        const QByteArray queued = Bytes(DataFile("Mailing.out"));
        EXPECT_TRUE(queued.startsWith(c.kept)) << queued.constData();
        EXPECT_FALSE(queued.mid(c.kept.size()).contains('\x1A')) << queued.constData();
        EXPECT_TRUE(Boxes().isEmpty());

        ASSERT_TRUE(LabelsServer::Get().LabelPrintAll(2));
        QStringList printed;
        for (const Word& w : PdfWords())
            printed << w.text;
        for (const QString& word : c.words + QStringList{"Ivan", "Petrov"})
            EXPECT_TRUE(printed.contains(word)) << word.toStdString() << " in " << printed.join(' ').toStdString();
    }
}
