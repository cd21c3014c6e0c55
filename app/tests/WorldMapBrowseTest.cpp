// The world map beside the main window while the operator browses the log: the map follows the QSO on
// show, its caption naming that QSO's own entity, bearing and distance. Two QSOs in a row with one call
// but different locators are two places, whether reached by the keys or from the QSOs window, and a QSO
// given a new locator moves when it is saved.

#include "app/tests/ComposedTavo.h"
#include "core/MCommon.h"
#include "platform/Dao.h"
#include "worldmap/WorldMapForm.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

class WorldMapBrowse : public ComposedTavo {
protected:
    struct Qso {
        const char* call;
        const char* prefix;
        const char* grid;
    };

    // Stores QSOs with their entities and locators, a minute apart, in the log start-up opened.
    static void EntitiesAdd(const QList<Qso>& qsos)
    {
        Dao::Database& db = *TavoDB::Get().oLogDatabase;
        int minute = 0;
        for (const Qso& qso : qsos) {
            const QString prefix = QString::fromLatin1(qso.prefix);
            const int row = MPrefixes::PrefixToIndex(prefix, QString());
            ASSERT_GT(row, 0) << qso.prefix;
            db.Execute(QStringLiteral("INSERT INTO [Tavo] ([Date], [When], [Time], [Call], [Frequency], [Mhz], [Mode], "
                                      "[Prefix], [Country], [Grid]) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {20240301, 20240301.0 * 100000 + minute, minute, QString::fromLatin1(qso.call), 14025, 14,
                        QStringLiteral("CW"), prefix, MPrefixes::Table().sCountryName[size_t(row)],
                        QString::fromLatin1(qso.grid)});
            ++minute;
        }
    }

    // The caption the map gives a QSO: "call bearing°/reciprocal° distance miles  (prefix - entity)", the
    // station placed by its locator when it has one, else by its call.
    static QString CaptionOf(const Qso& qso)
    {
        const QString call = QString::fromLatin1(qso.call);
        const QString prefix = QString::fromLatin1(qso.prefix);
        int country = 0;
        float bearing = 0, distance = 0, latitude = 0, longitude = 0;
        CallbookInfoRef callbook;
        if (!MBearing::BearingFromCall(call, country, bearing, distance, false, callbook, latitude, longitude,
                                       QString::fromLatin1(qso.grid), QString()))
            return {};
        const QString entity = MPrefixes::Table().sCountryName[size_t(MPrefixes::PrefixToIndex(prefix, QString()))];
        return QStringLiteral(" %1 %2°/%3° %4 miles  (%5 - %6)")
            .arg(call)
            .arg(qint64(bearing))
            .arg(qint64(MBearing::ReciprocalBearing(bearing)))
            .arg(qint64(distance))
            .arg(prefix, entity);
    }

    // Double-clicks the QSOs window's row of the QSO logged at a time ("hhmm").
    static void QsoRowDoubleClick(const QString& time)
    {
        auto* list = QSOsForm::Loaded()->findChild<QListWidget*>(QStringLiteral("QSOList"));
        for (int row = 0; row < list->count(); ++row) {
            if (!list->item(row)->text().contains(QStringLiteral("  ") + time))
                continue;
            // As the desktop delivers it: a click, then the double click.
            const QPoint at = list->visualItemRect(list->item(row)).center();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            return;
        }
        ADD_FAILURE() << "no row of " << time.toStdString();
    }
};

}  // namespace

TEST_F(WorldMapBrowse, TheMapNamesEachBrowsedQsosOwnEntityAndBearing)
{
    OptionLines(QStringLiteral("World Map Window"), QStringLiteral("WorldMapEnabled=True"));
    ASSERT_TRUE(Start());
    WorldMapForm* map = WorldMapForm::Loaded();
    ASSERT_NE(map, nullptr);
    const Qso ja{"JA1ABC", "JA", ""}, north{"DL1XYZ", "DL", "JO31"}, south{"DL1XYZ", "DL", "JN58"};
    EntitiesAdd({ja, north, south});
    ASSERT_NE(CaptionOf(north), CaptionOf(south));

    // Search for all entries: Select, with every field empty, and Select again.
    LogForm& main = Main();
    auto* select = main.findChild<QPushButton*>(QStringLiteral("CommandSelect"));
    select->click();
    ASSERT_EQ(main.iLogMode, 5);
    select->click();
    ASSERT_EQ(main.iLogMode, 3);
    ASSERT_EQ(LogForm::MainSelection().lRecordMax, 3);

    const struct {
        Qt::Key key;
        Qso qso;
    } steps[] = {
        {Qt::Key_End, south}, {Qt::Key_Up, north}, {Qt::Key_Up, ja}, {Qt::Key_Down, north}, {Qt::Key_Down, south},
    };
    for (const auto& step : steps) {
        QTest::keyClick(&main, step.key);
        ASSERT_EQ(main.Field(QStringLiteral("CallText"))->text(), QLatin1String(step.qso.call));
        ASSERT_EQ(main.Field(QStringLiteral("GridText"))->text(), QLatin1String(step.qso.grid));
        const QString caption = CaptionOf(step.qso);
        ASSERT_FALSE(caption.isEmpty()) << step.qso.call;
        EXPECT_EQ(map->windowTitle(), caption) << step.qso.call << " " << step.qso.grid;
    }

    // From the QSOs window: the first DL1XYZ (0001) while the second (0002) shows, and back.
    MCommon::QSOsWindowDisplay(true, QStringLiteral("DL1XYZ"));
    ASSERT_NE(QSOsForm::Loaded(), nullptr);
    const struct {
        const char* time;
        Qso qso;
    } clicks[] = {{"0001", north}, {"0002", south}};
    for (const auto& click : clicks) {
        QsoRowDoubleClick(QLatin1String(click.time));
        ASSERT_EQ(main.Field(QStringLiteral("GridText"))->text(), QLatin1String(click.qso.grid));
        EXPECT_EQ(map->windowTitle(), CaptionOf(click.qso)) << click.time;
    }

    // A new locator for the QSO on show: the map goes with the QSO saved.
    main.SetEditMode();  // what a click into a field or the Modify button starts
    ASSERT_EQ(main.iLogMode, 6);
    QLineEdit* grid = main.Field(QStringLiteral("GridText"));
    grid->setText(QLatin1String(north.grid));
    select->click();
    ASSERT_EQ(main.iLogMode, 3) << Boxes().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(map->windowTitle(), CaptionOf(north));
}
