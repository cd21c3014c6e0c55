// The world map beside the main window while the operator browses the log: the map follows the QSO on
// show, its caption naming that QSO's own entity, bearing and distance.

#include "app/tests/ComposedTavo.h"
#include "platform/Dao.h"
#include "worldmap/WorldMapForm.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {

class WorldMapBrowse : public ComposedTavo {
protected:
    // Stores QSOs with their entities, a minute apart, in the log start-up opened.
    static void EntitiesAdd(const QList<std::pair<QString, QString>>& callsAndPrefixes)
    {
        Dao::Database& db = *TavoDB::Get().oLogDatabase;
        int minute = 0;
        for (const auto& [call, prefix] : callsAndPrefixes) {
            const int row = MPrefixes::PrefixToIndex(prefix, QString());
            ASSERT_GT(row, 0) << prefix.toStdString();
            db.Execute(QStringLiteral("INSERT INTO [Tavo] ([Date], [When], [Time], [Call], [Frequency], [Mhz], [Mode], "
                                      "[Prefix], [Country]) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {20240301, 20240301.0 * 100000 + minute, minute, call, 14025, 14, QStringLiteral("CW"), prefix,
                        MPrefixes::Table().sCountryName[size_t(row)]});
            ++minute;
        }
    }

    // "bearing°/reciprocal° distance miles" of a call as the main window's own heading text gives it.
    static QString BearingOf(const QString& call)
    {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("\\d+°/\\d+° \\d+ miles")).match(MBearing::HeadingText(call));
        return m.captured(0);
    }
};

}  // namespace

TEST_F(WorldMapBrowse, TheMapNamesEachBrowsedQsosOwnEntityAndBearing)
{
    OptionLines(QStringLiteral("World Map Window"), QStringLiteral("WorldMapEnabled=True"));
    ASSERT_TRUE(Start());
    WorldMapForm* map = WorldMapForm::Loaded();
    ASSERT_NE(map, nullptr);
    EntitiesAdd({{QStringLiteral("JA1ABC"), QStringLiteral("JA")}, {QStringLiteral("DL1XYZ"), QStringLiteral("DL")}});

    // Search for all entries: Select, with every field empty, and Select again.
    LogForm& main = Main();
    auto* select = main.findChild<QPushButton*>(QStringLiteral("CommandSelect"));
    select->click();
    ASSERT_EQ(main.iLogMode, 5);
    select->click();
    ASSERT_EQ(main.iLogMode, 3);
    ASSERT_EQ(LogForm::MainSelection().lRecordMax, 2);

    const struct {
        Qt::Key key;
        const char* call;
        const char* prefix;
    } steps[] = {
        {Qt::Key_End, "DL1XYZ", "DL"},
        {Qt::Key_Up, "JA1ABC", "JA"},
        {Qt::Key_Down, "DL1XYZ", "DL"},
    };
    for (const auto& step : steps) {
        QTest::keyClick(&main, step.key);
        const QString call = QString::fromLatin1(step.call);
        const QString prefix = QString::fromLatin1(step.prefix);
        ASSERT_EQ(main.Field(QStringLiteral("CallText"))->text(), call);
        const QString bearing = BearingOf(call);
        ASSERT_FALSE(bearing.isEmpty()) << MBearing::HeadingText(call).toStdString();
        const QString entity = MPrefixes::Table().sCountryName[size_t(MPrefixes::PrefixToIndex(prefix, QString()))];
        EXPECT_EQ(map->windowTitle(), QStringLiteral(" %1 %2  (%3 - %4)").arg(call, bearing, prefix, entity));
    }
}
