// The conflict editor, the own-call chooser and the own-call rule.

#include "lotw/LOTWCallsigns.h"
#include "lotw/LOTWEdit.h"
#include "lotw/LoTWRecord.h"
#include "lotw/MLoTW.h"
#include "lotw/tests/LoTWFixture.h"
#include "platform/Twips.h"

#include <QCheckBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace LoTWTest {
namespace {

using namespace LoTWRecord;

class Edit : public Fixture {
protected:
    // An editor set up with a problem word; log values first, LoTW values second.
    void FillDialog(LOTWEdit& e, int32_t problems, QString prefix = "W", QString zone = "05")
    {
        e.SetupInfo("K1ABC", "03/05/24", "1200", "14.025", "CW");
        e.SetupFields(problems, prefix, "K", zone, "41", "", "FN42", "NA-046", "NA-005", "MA", "IL", "Middlesex",
                      "Cook", "", "old notes");
        prefixOut = prefix;
    }
    QString Harvest(const LOTWEdit& e)
    {
        QString p, z, g, i, s, c, q, n;
        e.HarvestFields(p, z, g, i, s, c, q, n);
        return QStringList{p, z, g, i, s, c, q, n}.join('|');
    }
    QString prefixOut;
};

TEST_F(Edit, FramesFollowTheProblemWord)
{
    LOTWEdit e;
    FillDialog(e, CountyConflict);
    EXPECT_TRUE(e.Shown(LOTWEdit::County));
    EXPECT_TRUE(e.Shown(LOTWEdit::State));
    EXPECT_FALSE(e.Shown(LOTWEdit::Prefix));
    EXPECT_EQ(e.Frame(LOTWEdit::County)->title(), "County value conflict");
    EXPECT_EQ(e.Frame(LOTWEdit::State)->title(), "State/Province");
    EXPECT_EQ(e.LogButton(LOTWEdit::County)->text(), "Log: Middlesex, MA");
    EXPECT_EQ(e.windowTitle(), "Edit LoTW Data - K1ABC 03/05/24 1200 14.025 CW");
    // The LoTW county button fills county and state and selects the state's LoTW side too.
    e.LoTWButton(LOTWEdit::County)->click();
    EXPECT_EQ(e.Text(LOTWEdit::County)->text(), "Cook");
    EXPECT_EQ(e.Text(LOTWEdit::State)->text(), "IL");
    EXPECT_TRUE(e.LoTWButton(LOTWEdit::State)->isChecked());
    // Typing clears both buttons of the field.
    QTest::keyClick(e.Text(LOTWEdit::County), Qt::Key_X);
    EXPECT_FALSE(e.LogButton(LOTWEdit::County)->isChecked());
    EXPECT_FALSE(e.LoTWButton(LOTWEdit::County)->isChecked());

    LOTWEdit prefixOnly;
    FillDialog(prefixOnly, PrefixConflict, "");
    EXPECT_EQ(prefixOut, "?");
    EXPECT_EQ(prefixOnly.Text(LOTWEdit::Prefix)->text(), "K");  // absent log prefix: LoTW preselected
    EXPECT_EQ(prefixOnly.LogButton(LOTWEdit::Prefix)->text(), "Log: ?");
    EXPECT_EQ(prefixOnly.Frame(LOTWEdit::Prefix)->y(), Twips::ToPixelsY(100));
    // Hidden frames hand back nothing, whatever they were given; the QTH never.
    EXPECT_EQ(Harvest(prefixOnly), "K|||||||old notes");
}

TEST_F(Edit, ApplyChecksEachShownField)
{
    const struct {
        int32_t problems;
        const char* frame;  // Text object name to fill
        const char* value;
        const char* refusal;  // caption of the failing frame, or nothing
        const char* harvest;
        const char* prefix = "W";  // the entry's entity
        const char* county = nullptr;  // typed into the county frame, with "46" into the state frame
    } cases[] = {
        {ZoneError, "ZoneText", "7", nullptr, "|07||||||old notes"},
        {ZoneError, "ZoneText", "41", "Bad Zone, use 1-40 or ? for unknown", nullptr},
        {ZoneError, "ZoneText", "", "Bad Zone, use 1-40 or ? for unknown", nullptr},
        {PrefixConflict, "PrefixText", "?", nullptr, "?|||||||old notes"},
        {PrefixConflict, "PrefixText", "ZZZ", "Prefix - Bad prefix, use ? for unknown", nullptr},
        {GridConflict, "GridText", "", nullptr, "|||||||old notes"},
        {CountyConflict, "StateText", "", "State - No state provided for county", nullptr},
        {CountyConflict, "CountyText", "Nowhere", nullptr, "||||MA|Nowhere||old notes"},
        {StateConflict, "StateText", "qc", nullptr, "||||QC|||old notes"},
        // a pasted line end or control character is a blank
        {StateConflict, "StateText", "qc\x1b\r\n", nullptr, "||||QC|||old notes"},
        {CountyConflict, "CountyText", "No\x07where", nullptr, "||||MA|No where||old notes"},
        {StateConflict, "StateText", "Atlantis", "State/Province - Bad value", nullptr},
        {StateConflict, "StateText", "13", nullptr, "||||13|||old notes", "JA"},  // a prefecture: no list
        {StateConflict, "StateText", "dc", nullptr, "||||DC|||old notes", "?"},
        // A county is looked up in a US state only for a country of the county list (or none known);
        // another country's county and state are kept as given, the state not required.
        {CountyError, "StateText", "46", nullptr, "||||46|4601||old notes", "JA", "4601"},
        {CountyError, "StateText", "", nullptr, "|||||4601||old notes", "JA", "4601"},
        {CountyError, "StateText", "46", "State - Bad state value", nullptr, "W", "4601"},
        {CountyError, "StateText", "46", "State - Bad state value", nullptr, "?", "4601"},
        // the country chosen in the editor decides
        {PrefixConflict | CountyError, "PrefixText", "ja", nullptr, "JA||||46|4601||old notes", "W", "4601"},
    };
    for (const auto& c : cases) {
        LOTWEdit e;
        FillDialog(e, c.problems, QString::fromLatin1(c.prefix));
        if (c.county) {
            e.findChild<QLineEdit*>("CountyText")->setText(QLatin1String(c.county));
            e.findChild<QLineEdit*>("StateText")->setText(QStringLiteral("46"));
        }
        e.findChild<QLineEdit*>(c.frame)->setText(QLatin1String(c.value));
        e.findChild<QPushButton*>("CmdApply")->click();
        if (c.refusal) {
            EXPECT_FALSE(e.bOKFlag) << c.value;
            bool found = false;
            for (QGroupBox* frame : e.findChildren<QGroupBox*>())
                found = found || frame->title() == QLatin1String(c.refusal);
            EXPECT_TRUE(found) << c.refusal;
        } else {
            EXPECT_TRUE(e.bOKFlag) << c.value;
            EXPECT_EQ(Harvest(e), QLatin1String(c.harvest)) << c.value;
        }
    }
    // Closing the window is Stop.
    LOTWEdit e;
    FillDialog(e, ZoneError);
    e.reject();
    EXPECT_TRUE(e.bStopFlag);
    EXPECT_FALSE(e.bOKFlag || e.bSkipFlag);
}

TEST_F(Fixture, CallChooserLayoutAndAnswer)
{
    LOTWCallsigns chooser;
    chooser.SetCalls({"", "K1A", "K1A/M", "W1B", "N1C", "AA1D"});
    chooser.show();  // the call list is laid out in its scroll area when shown
    const auto* box1 = chooser.findChild<QCheckBox*>("CallCheckbox1");
    const auto* box4 = chooser.findChild<QCheckBox*>("CallCheckbox4");
    const auto* box5 = chooser.findChild<QCheckBox*>("CallCheckbox5");
    EXPECT_EQ(box4->x(), box1->x());
    EXPECT_EQ(box4->y() - box1->y(), Twips::ToPixelsY(280 + 100));
    EXPECT_GT(box5->x(), box4->x());
    EXPECT_TRUE(chooser.findChild<QCheckBox*>("CallCheckbox6")->isHidden());
    EXPECT_EQ(chooser.findChild<QWidget*>("FrameButtons")->y(),
              box4->mapTo(&chooser, QPoint()).y() + Twips::ToPixelsY(280 + 100));

    chooser.findChild<QCheckBox*>("CallCheckbox2")->setChecked(false);
    chooser.findChild<QCheckBox*>("CallCheckbox4")->setChecked(false);
    chooser.findChild<QPushButton*>("CmdOK")->click();
    EXPECT_TRUE(chooser.bOKFlag);
    QStringList calls;
    chooser.GetCalls(calls);
    EXPECT_EQ(calls, QStringList({"", "K1A/M", "N1C"}));

    LOTWCallsigns none;
    none.SetCalls({"", "K1A", "W1B"});
    for (int i = 1; i <= 2; ++i)
        none.findChild<QCheckBox*>(QStringLiteral("CallCheckbox%1").arg(i))->setChecked(false);
    none.findChild<QPushButton*>("CmdOK")->click();
    EXPECT_FALSE(none.bOKFlag);
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].text, "No Callsign(s) selected.");

    QStringList thirty{""};
    for (int i = 1; i <= 30; ++i)
        thirty << QStringLiteral("K%1A").arg(i);
    // Thirty calls: every one is offered, ten rows in a list that scrolls by eight in view, and
    // an unticked call beyond the 24th is handed back.
    LOTWCallsigns many;
    many.SetCalls(thirty);
    many.show();
    EXPECT_EQ(many.CallsShown(), 30);
    auto* box30 = many.findChild<QCheckBox*>("CallCheckbox30");
    ASSERT_TRUE(box30);
    EXPECT_FALSE(box30->isHidden());
    EXPECT_EQ(box30->text(), "K30A");
    const auto* area = many.findChild<QScrollArea*>("CallArea");
    ASSERT_TRUE(area);
    EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(area->viewport()->height(), 8 * Twips::ToPixelsY(280 + 100));
    many.findChild<QCheckBox*>("CallCheckbox27")->setChecked(false);
    many.findChild<QPushButton*>("CmdOK")->click();
    many.GetCalls(calls);
    EXPECT_EQ(calls, QStringList({"", "K27A"}));
}

TEST_F(Fixture, OwnCallStripping)
{
    const struct {
        const char *own, *stripped;
    } cases[] = {
        {" k1abc ", "K1ABC"}, {"K1ABC/P", "K1ABC"},   {"P/K1ABC", "K1ABC"}, {"K1ABC/3", "K1ABC"},
        {"K1ABC/QRP", "K1ABC"}, {"K1ABC/M", "K1ABC/M"}, {"K1ABC/MM", "K1ABC/MM"}, {"VE3/K1ABC", "VE3/K1ABC"},
        {"", ""},
    };
    for (const auto& c : cases) {
        LogEntry e;
        e.x_oStationInfo.sMyCallsign = QLatin1String(c.own);
        EXPECT_EQ(MLoTW::OwnCallStrip(e), QLatin1String(c.stripped)) << c.own;
    }
}

}  // namespace
}  // namespace LoTWTest
