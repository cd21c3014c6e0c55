// A label taken from the main window's fields: trimmed, day-first dates turned month first, and the
// question about a field a QSL label needs.

#include "labels/LabelsServer.h"
#include "logwindow/tests/LogFormFixture.h"

#include <QFile>

namespace {

using LabelFromFields = LogFormTest;

}  // namespace

TEST_F(LabelFromFields, TrimmedMonthFirstAndAskedAboutTheFirstMissingField)
{
    LogForm& form = Load();
    form.iLogMode = 8;  // adding: no stored entry needed
    TavoInfo::Current().bEuroDate = true;
    form.Field(QStringLiteral("DateText"))->setText(QStringLiteral(" 15/01/99 "));
    form.Field(QStringLiteral("TimeText"))->setText(QStringLiteral("1234"));
    form.Field(QStringLiteral("FreqText"))->setText(QStringLiteral("7.01"));
    form.Field(QStringLiteral("QSLSentText"))->setText(QStringLiteral("20/01/99"));
    form.Field(QStringLiteral("AddressText"), 2)->setText(QStringLiteral("  Main St "));
    scope.ui.ClearRecords();

    // Call and mode are both empty: only the call is named. No keeps the queue as it was.
    scope.ui.PushNo();
    EXPECT_FALSE(LabelsServer::Get().LabelFileAdd(1, nullptr, 1));
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].title, QStringLiteral("Add QSL Label"));
    EXPECT_EQ(scope.ui.Records()[0].text, QStringLiteral("Call field not set.  Add label anyway?"));
    EXPECT_FALSE(QFile::exists(DataPath("Labels.out")));

    form.Field(QStringLiteral("CallText"))->setText(QStringLiteral("dl1abc "));
    form.Field(QStringLiteral("ModeText"))->setText(QStringLiteral("?"));  // "?" counts as set
    ASSERT_TRUE(LabelsServer::Get().LabelFileAdd(1, nullptr, 1));
    const QByteArray bytes = TestSupport::ReadBytes(DataPath("Labels.out"));
    EXPECT_TRUE(bytes.contains("Date=01/15/99\r\nTime=1234\r\nCall=dl1abc\r\n"));
    EXPECT_TRUE(bytes.contains("Line1=QSL 2x? QSO with ||DL1ABC\r\n"));
    EXPECT_TRUE(bytes.contains("Line4=Mhz: 7.010  Sent:   QSL: ||Pse\r\n"));

    // A mailing label keeps the address numbers of the fields.
    ASSERT_TRUE(LabelsServer::Get().LabelFileAdd(1, nullptr, 2));
    EXPECT_TRUE(TestSupport::ReadBytes(DataPath("Mailing.out")).contains("Prefix=\r\nLine2=Main St\r\n------"));
    EXPECT_EQ(scope.ui.Records().size(), 1);
}
