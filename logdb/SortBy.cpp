/*
 * Offers seven sort orders as radio buttons and stores the chosen one as a text key in TavoInfo.
 * The constructor turns the stored key into a checked button and ChosenKey turns the checked
 * button back into a key, so a new order needs an entry in both. Only OKClick changes the stored
 * option.
 */
#include "logdb/SortBy.h"

#include "core/FormControls.h"
#include "core/MCommon.h"
#include "core/MHelp.h"
#include "core/TavoInfo.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

SortBy::SortBy(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SortBy"));
    setWindowTitle(QStringLiteral(" Sort by"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* frame = new QGroupBox(QStringLiteral("Sort by"), this);
    qsoDateTime_ = Option(QStringLiteral("QSODateTime"), QStringLiteral("QSO Date/Time"));
    frequency_ = Option(QStringLiteral("Frequency"), QStringLiteral("Frequency"));
    qslSent_ = Option(QStringLiteral("QSLSent"), QStringLiteral("QSL sent date"));
    qsoDateTimeReverse_ = Option(QStringLiteral("QSODateTimeReverse"), QStringLiteral("QSO Date/Time (reversed)"));
    callsign_ = Option(QStringLiteral("Callsign"), QStringLiteral("Call"));
    prefix_ = Option(QStringLiteral("Prefix"), QStringLiteral("Country"));
    zone_ = Option(QStringLiteral("Zone"), QStringLiteral("Zone"));
    auto* grid = new QGridLayout(frame);
    grid->addWidget(qsoDateTime_, 0, 0);
    grid->addWidget(frequency_, 1, 0);
    grid->addWidget(qslSent_, 2, 0);
    // The long caption spans both columns; the other options take one cell each.
    grid->addWidget(qsoDateTimeReverse_, 3, 0, 1, 2);
    grid->addWidget(callsign_, 0, 1);
    grid->addWidget(prefix_, 1, 1);
    grid->addWidget(zone_, 2, 1);
    // Radio buttons exclude one another only among children of one parent, so all seven belong to
    // the frame. Option first gives them the dialog as parent.
    for (QRadioButton* option : {qsoDateTime_, frequency_, qslSent_, qsoDateTimeReverse_, callsign_, prefix_, zone_})
        option->setParent(frame);

    QPushButton* ok = FormControls::Button(this, QStringLiteral("&OK"), QStringLiteral("OKButton"), true);
    QPushButton* cancel = FormControls::Button(this, QStringLiteral("&Cancel"), QStringLiteral("Cancel"));
    QPushButton* help = FormControls::HelpButton(this, kHelpContext);
    connect(ok, &QPushButton::clicked, this, &SortBy::OKClick);
    connect(cancel, &QPushButton::clicked, this, &SortBy::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(FormControls::CentredRow({ok, cancel, help}));

    MHelp::HelpContextSet(this, kHelpContext);
    MCommon::FormSetup(this, -1, 0, 0, 0);

    // The stored key chooses the option; a key the dialog does not offer shows the time order.
    const QString key = TavoInfo::Current().sLogSortBy.toUpper();
    // ChosenKey writes mixed case while the comparison is in capitals: a stored "QSLSent" becomes
    // "QSLSENT" and checks qslSent_, and "When" matches no branch and stays with this default.
    QRadioButton* chosen = qsoDateTime_;
    if (key == QLatin1String("REVERSE"))
        chosen = qsoDateTimeReverse_;
    else if (key == QLatin1String("CALL"))
        chosen = callsign_;
    else if (key == QLatin1String("FREQUENCY"))
        chosen = frequency_;
    else if (key == QLatin1String("PREFIX"))
        chosen = prefix_;
    else if (key == QLatin1String("ZONE"))
        chosen = zone_;
    else if (key == QLatin1String("QSLSENT"))
        chosen = qslSent_;
    chosen->setChecked(true);
}

QRadioButton* SortBy::Option(const QString& objectName, const QString& caption)
{
    auto* option = new QRadioButton(caption, this);
    option->setObjectName(objectName);
    return option;
}

QString SortBy::ChosenKey() const
{
    // The date/time option has no row: when it is checked the loop finds nothing and the key is
    // "When".
    const std::pair<QRadioButton*, const char*> order[] = {
        {callsign_, "Call"}, {frequency_, "Frequency"}, {prefix_, "Prefix"},
        {zone_, "Zone"},     {qslSent_, "QSLSent"},     {qsoDateTimeReverse_, "Reverse"}};
    for (const auto& [option, key] : order) {
        if (option->isChecked())
            return QLatin1String(key);
    }
    return QStringLiteral("When");
}

void SortBy::OKClick()
{
    TavoInfo& options = TavoInfo::Current();
    // The key is stored before the dialog closes and the file is written after that, so the write
    // comes with the new key in place.
    options.sLogSortBy = ChosenKey();
    accept();
    options.ConfigWrite();
}
