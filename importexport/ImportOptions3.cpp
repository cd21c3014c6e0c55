/*
 * Collects the duplicate, country guess and contest choices and checks the contest before Next may
 * close the page. The contest buttons come from two tables, kContests for names, captions and type
 * numbers and kGrid for the places. The constructor creates the contest frame hidden; Initialize
 * decides whether it shows, and getType_ carries that decision to NextAccept. The results stand in
 * the public members, while TavoInfo only supplies the starting state.
 */
#include "importexport/ImportOptions3.h"

#include "core/MMsgBox.h"
#include "core/TavoInfo.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The name is the button's object name and the key used in kGrid, the caption is both button text
// and resulting contest name, and the type ends up in iContestType. Each row needs a button made
// in the constructor, because NextAccept dereferences what Control finds for it.
struct Contest {
    const char* name;
    const char* caption;
    int type;
};

// In the order Next looks at them.
const Contest kContests[] = {
    {"Other", "Other", 12},     {"CQWW", "CQ WW", 1},     {"CQWPX", "CQ WPX", 2},      {"CQ160", "CQ 160", 3},
    {"ARRLDX", "ARRL DX", 5},   {"ARRL10m", "ARRL 10m", 4}, {"ARRLSS", "ARRL SS", 8}, {"ARRLFD", "ARRL FD", 7},
    {"ARRL160", "ARRL 160", 6}, {"ARRLVHF", "ARRL VHF", 9},
};

// Their places in the frame: three rows of three, then Other.
const char* const kGrid[3][3] = {
    {"CQWW", "CQWPX", "CQ160"}, {"ARRLDX", "ARRLSS", "ARRL160"}, {"ARRL10m", "ARRLFD", "ARRLVHF"}};

void Refuse(const QString& message)
{
    MMsgBox::ErrorMessageShow(message, nullptr, QStringLiteral("Import Options"), 48);
}

}  // namespace

ImportOptions3::ImportOptions3() : ImportOptionsPage(QStringLiteral("ImportOptions3"), QStringLiteral(" Import Options 3"))
{
    const TavoInfo& info = TavoInfo::Current();
    QGroupBox* dupes = Frame(QStringLiteral("FrameDupes"), QStringLiteral("Duplicate Entries"));
    dupes->layout()->addWidget(Label(dupes, "Label3",
                                     QStringLiteral("Imported records that duplicate records already existing in the log "
                                                    "file can be ignored or they can replace the existing record.")));
    QRadioButton* ignore = Option(dupes, "OptionDupesIgnore", 0, QStringLiteral("Don't import duplicate entries (ignore)"));
    QRadioButton* replace =
        Option(dupes, "OptionDupesReplace", 0, QStringLiteral("Replace existing entries with imported data"));
    dupes->layout()->addWidget(ignore);
    dupes->layout()->addWidget(replace);
    (info.bImportIgnoreDupes ? ignore : replace)->setChecked(true);

    QGroupBox* guess = Frame(QStringLiteral("FrameGuess"), QStringLiteral("Country Guessing"));
    guess->layout()->addWidget(Label(
        guess, "Label2", QStringLiteral("Show a dialog box whenever Brevon has to \"guess\" the country for an imported entry.")));
    auto* verify = new QCheckBox(QStringLiteral("Verify country guesses"), guess);
    verify->setObjectName(QStringLiteral("OptionVerify"));
    verify->setChecked(info.bImportVerifyGuesses);
    guess->layout()->addWidget(verify);

    // No contest button is checked at the start, so the user has to pick one whenever this frame
    // is shown.
    types_ = Frame(QStringLiteral("FrameTypes"), QStringLiteral("Contest Type"));
    auto* grid = new QGridLayout;
    // A grid name with no match in kContests would leave its cell empty. For example, kGrid[1][1]
    // is ARRLSS, so the ARRL SS button lands in the middle cell.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            for (const Contest& c : kContests)
                if (qstrcmp(c.name, kGrid[row][column]) == 0)
                    grid->addWidget(Option(types_, c.name, 0, QString::fromLatin1(c.caption)), row, column);
    grid->addWidget(Option(types_, "Other", 0, QStringLiteral("Other")), 3, 0);
    otherText_ = new QLineEdit(types_);
    otherText_->setObjectName(QStringLiteral("OtherText"));
    grid->addWidget(otherText_, 3, 1, 1, 2);
    static_cast<QBoxLayout*>(types_->layout())->addLayout(grid);
    types_->hide();

    // Given a widget of its own, the button row becomes that widget's layout in ButtonsAdd, so the
    // widget itself must be added to the frames here.
    auto* buttons = new QWidget(this);
    buttons->setObjectName(QStringLiteral("FrameButtons"));
    ButtonsAdd("CmdImportOK", "CmdImportCancel", "CmdImportHelp", buttons);
    Frames()->addWidget(buttons);
}

void ImportOptions3::Initialize(bool bGetType)
{
    getType_ = bGetType;
    types_->setVisible(bGetType);
    adjustSize();
}

bool ImportOptions3::NextAccept()
{
    // Cleared first, so that a refused attempt or a hidden contest frame leaves no contest from an
    // earlier Next.
    sContestName.clear();
    iContestType = 0;
    if (getType_) {
        const Contest* chosen = nullptr;
        for (const Contest& c : kContests) {
            if (Control(QLatin1String(c.name), 0)->isChecked()) {
                chosen = &c;
                break;
            }
        }
        if (!chosen) {
            Refuse(QStringLiteral("No contest type selected!"));
            return false;
        }
        // Only Other takes its name from the text box: " Sprint " gives "Sprint" with type 12,
        // while CQWW gives "CQ WW" with type 1.
        if (chosen->type == 12) {
            const QString other = otherText_->text().trimmed();
            if (other.isEmpty()) {
                Refuse(QStringLiteral("No 'other' text supplied!"));
                otherText_->setFocus();
                return false;
            }
            sContestName = other;
        } else {
            sContestName = QString::fromLatin1(chosen->caption);
        }
        iContestType = chosen->type;
    }
    bVerifyGuesses = Control(QStringLiteral("OptionVerify"), 0)->isChecked();
    bIgnoreDupes = Control(QStringLiteral("OptionDupesIgnore"), 0)->isChecked();
    return true;
}
