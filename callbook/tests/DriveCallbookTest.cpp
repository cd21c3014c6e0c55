// The three callbooks on a drive, read through stand-ins of their makers' libraries that answer from
// canned files; the drive letter of the options reaches them through the drive map.

#include "callbook/tests/CallbookFixture.h"
#include "platform/DriveLibrary.h"

#include <QDir>
#include <dlfcn.h>

namespace {

class DriveTest : public CallbookTest {
protected:
    void SetUp() override
    {
        CallbookTest::SetUp();
        DriveLibrary::Folder() = QStringLiteral(BREVON_FAKELIB_DIR);
        TestSupport::WriteBytes(DataPath("Drives.ini"), "[Drives]\r\nD=" + drive.path().toUtf8() + "\r\n");
    }
    void TearDown() override
    {
        DriveLibrary::Folder().clear();
        QFile::remove(DataPath("Drives.ini"));
        CallbookTest::TearDown();
    }

    // A canned answer: status line, then the buffer's bytes.
    void Answer(const QString& relative, int status, const QByteArray& bytes = {})
    {
        const QString path = drive.path() + '/' + relative;
        QDir().mkpath(QFileInfo(path).path());
        // The status is written as decimal digits: -2 gives the line "-2", and the bytes after it
        // go out raw, control characters included.
        TestSupport::WriteBytes(path, QByteArray::number(status) + "\n" + bytes);
    }

    static QString FakeLastPath(const char* library)
    {
        // The library must export a FakeLastPath that takes no arguments and returns a C string,
        // since the pointer is called unchecked.
        auto fn = reinterpret_cast<const char* (*)()>(DriveLibrary::Function(library, "FakeLastPath"));
        return QString::fromUtf8(fn());
    }

    QTemporaryDir drive;
};

QByteArray Tag(int tag, const QByteArray& text)
{
    // Tags above 127 keep their bit pattern in the cast: 184 becomes the byte B8, followed by the
    // text.
    return QByteArray(1, char(tag)) + text;
}

TEST_F(DriveTest, BuckmasterFieldsAndPath)
{
    Info().sCallbookType = QStringLiteral("BUCK");
    Info().sCallbookLocation = QStringLiteral("D:");
    Tavo::Get().iMyCountryIndex = MPrefixes::CallsignToPrefixIndex(QStringLiteral("G4ABC"));
    Answer("ham0/K1ABC.ans", 1,
           "  " + Tag(184, "JOHN") + Tag(186, "Q") + Tag(187, "PUBLIC (EX K1XX)") + Tag(183, "c") +
               Tag(191, "ANYTOWN") + Tag(192, "NY") + Tag(193, "12345") + Tag(201, "75.5") + Tag(200, "41.2") +
               Tag(198, "Albany") + Tag(250, "ignored") + "|");
    CallbookInfoRef r = Lookup("K1ABC");
    ASSERT_TRUE(r);
    // The drive folder's "HAM0" is found whatever its case.
    EXPECT_EQ(FakeLastPath("hamcal32"), drive.path() + "/ham0/");
    // The name is cut at the parenthesis but keeps the blank before it: "PUBLIC (EX K1XX)" leaves
    // "PUBLIC ".
    EXPECT_EQ(Lines(*r), (QStringList{"JOHN Q PUBLIC ", "ANYTOWN, NY - 12345", "USA"}));
    // West is negative in the record, while the answer gives 75.5 without a sign.
    EXPECT_FLOAT_EQ(r->xLongitude, -75.5f);
    EXPECT_FLOAT_EQ(r->xLatitude, 41.2f);
    EXPECT_EQ(r->sCounty, "Albany");

    // Not in the callbook: True, and the call still gives country and bearing.
    r = Lookup("K1ZZZ");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->iAddressCount(), 0);
    EXPECT_GT(r->iPrefixIndex, 0);
    EXPECT_GE(r->xHeading, 0.0f);

    Answer("ham0/K1BAD.ans", -2);
    EXPECT_FALSE(Lookup("K1BAD"));
    // Nothing clears the records in this test, so a count of one also shows that the missing K1ZZZ
    // raised no box.
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].text, "Callbook not found in D:\\HAM0\\.");
    EXPECT_EQ(scope.ui.Records()[0].title, "Buckmaster Callbook Search");
}

TEST_F(DriveTest, CallbookIncAddressesIslandsAndManagers)
{
    // The type is matched whatever its case; the next test writes it in capitals.
    Info().sCallbookType = QStringLiteral("horse");
    Info().sCallbookLocation = drive.path() + "/books";
    Answer("books/data/thedata.dat", 0);
    // Two manager records of 53 bytes. The second starts at offset 53 with the length 5, then
    // "W1QSL". The answer's manager number counts from 1, so "2" leads to (2 - 1) * 53 = 53, and
    // the "0" of G4ABC means no manager.
    QByteArray managers(2 * 53, '\0');
    managers[53] = char(5);
    managers.replace(54, 5, "W1QSL");
    TestSupport::WriteBytes(drive.path() + "/books/data/qslmgr.dat", managers);
    // The literals are split where a hex escape would swallow the next character: "\x02APT" would
    // read the A as a third digit.
    Answer("books/data/K2ABC.ans", 0,
           QByteArray("\x02") + "APT 4\x02" + "12 MAIN ST\x02" + "ANYTOWN\x05" + "12345\x06NY\x19JOHN\x03PUBLIC\x12" +
               "2\x0D" + "Albany\x00");
    CallbookInfoRef r = Lookup("K2ABC");
    ASSERT_TRUE(r);
    EXPECT_EQ(Lines(*r), (QStringList{"APT 4", "12 MAIN ST", "ANYTOWN, NY  -  12345", "USA"}));
    EXPECT_EQ(r->sName, "JOHN PUBLIC");
    EXPECT_EQ(r->sQSLVia, "W1QSL");
    EXPECT_EQ(FakeLastPath("RACCD32A"), drive.path() + "/books/");

    Answer("books/data/G4ABC.ans", 0, QByteArray("\x02PO BOX 7\x02LONDON\x02W1\x12") + "0\x00");
    r = Lookup("G4ABC");
    ASSERT_TRUE(r);
    // This answer has no name fields, so the first address line serves as the name too.
    EXPECT_EQ(r->sName, "PO BOX 7");
    EXPECT_EQ(Lines(*r).mid(0, 2), (QStringList{"PO BOX 7", "LONDON, W1"}));
    EXPECT_EQ(r->sQSLVia, "");

    Answer("books/data/3D2AB.ans", 0, QByteArray("\x10" "FIJI ISLANDS\x00"));
    r = Lookup("3D2AB");
    ASSERT_TRUE(r);
    // The island text in the answer, not the call alone, settles on the prefix 3D2/F.
    EXPECT_EQ(r->iPrefixIndex, MPrefixes::PrefixToIndex(QStringLiteral("3D2/F")));

    Answer("books/data/K2BAD.ans", 5);
    EXPECT_FALSE(Lookup("K2BAD"));
    EXPECT_EQ(scope.ui.Texts().last(), "Callbook database access denied.");
}

TEST_F(DriveTest, CallbookIncLocationMustBeAFolderWithItsData)
{
    Info().sCallbookType = QStringLiteral("HORSE");
    TestSupport::WriteBytes(drive.path() + "/afile", "x");
    Info().sCallbookLocation = drive.path() + "/afile";
    EXPECT_FALSE(Lookup("K2ABC"));
    EXPECT_TRUE(scope.ui.Texts().last().endsWith(QLatin1String("' must specify a folder, not a file name.\r\n\r\n"
                                                               "Use Options/Callbook to change callbook location.")));
    // A refused location must not be remembered as the callbook drive.
    EXPECT_TRUE(MCallbook::CallbookDriveCache().isEmpty());
    Info().sCallbookLocation = drive.path();
    EXPECT_FALSE(Lookup("K2ABC"));
    EXPECT_TRUE(scope.ui.Texts().last().startsWith(QLatin1String("Can't find callbook data file '")));
}

TEST_F(DriveTest, QRZOnADrive)
{
    Info().sCallbookType = QStringLiteral("QRZ");
    Info().sCallbookLocation = QStringLiteral("d:");
    // The character goes in as an int, so the status line reads 68.
    Answer("init.ans", 'D');
    Answer("W3ABC.ans", 1, "  John Doe, W3ABC, ex W3AAA\r\n\r\n1 Elm St\r\nBoston MA\r\n");
    CallbookInfoRef r = Lookup("W3ABC");
    ASSERT_TRUE(r);
    // The name ends at the first comma, and the empty line of the answer is dropped from the
    // address.
    EXPECT_EQ(r->sName, "John Doe");
    EXPECT_EQ(Lines(*r), (QStringList{"John Doe", "1 Elm St", "Boston MA", "USA"}));
    EXPECT_EQ(MCallbook::CallbookDriveCache(), "D:");

    r = Lookup("W3ZZZ");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->iAddressCount(), 0);  // nothing found: no lines, not even the country's
}

TEST_F(DriveTest, AMissingLibraryCannotSearch)
{
    // The drive map still holds, so only the library is absent: this folder exists but contains
    // none.
    DriveLibrary::Folder() = drive.path();
    Info().sCallbookType = QStringLiteral("BUCK");
    Info().sCallbookLocation = QStringLiteral("D:");
    EXPECT_FALSE(Lookup("K1ABC"));
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].title, "Callbook Search");
    EXPECT_TRUE(scope.ui.Records()[0].text.startsWith(QLatin1String("Can't search callbook database.\r\n(48) ")))
        << scope.ui.Records()[0].text.toStdString();
}

}  // namespace
