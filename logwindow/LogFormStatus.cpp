// The bottom strip of the main log window: the status comment with its blink and beep, the clock tick
// with the daily backup check, and the record navigator.

#include "logwindow/LogForm.h"

#include "core/MFiles.h"
#include "core/MMsgBox.h"
#include "core/MStatBar.h"
#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "logdb/TavoDB.h"
#include "platform/Clock.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

namespace {
// A record number with digit grouping, as the mask "###,###,###" writes it.
QString Grouped(int32_t n)
{
    QLocale grouped = QLocale::c();
    grouped.setNumberOptions(QLocale::DefaultNumberOptions);
    return grouped.toString(n);
}
}  // namespace

QString LogForm::PositionText() const
{
    const QString& path = Tavo::Get().sCurrentLogPath;
    if (path.isEmpty())
        return iLogMode == 1 ? QString() : QStringLiteral("No Log Open");
    QString text = QStringLiteral("Logfile ") + MFiles::FileNameOnly(path, true) + QStringLiteral(" -");
    const int32_t count = RecordMax();
    if (count != 0)
        text += QStringLiteral(" Entry ") + Grouped(RecordCurrent()) + QStringLiteral(" of ") + Grouped(count);
    else
        text += QStringLiteral(" No entries selected");
    return text;
}

void LogForm::LogComment(const QString& sMessageIn, int iBits)
{
    const QString position = (iBits & 8) ? PositionText() : QString();
    QString text = position;
    if (!sMessageIn.isEmpty())
        text = position.isEmpty() ? sMessageIn : position + QStringLiteral(" - ") + sMessageIn;
    // A long comment needs the room of the rig panel; the rig status shows it again.
    if (text.size() > 50) {
        if (QLabel* rig = MStatBar::Panel(this, 2))
            rig->setVisible(false);
    }
    if (QLabel* panel = MStatBar::Panel(this, 1))
        panel->setText(text);
    if (iBits & 4)
        MMsgBox::BeepPlay(int(int16_t(TavoInfo::Current().lLogBeepType)));
    if (iBits & 1) {
        iBlinkCount_ = 3;
        blinkTimer_->start(300);
    }
}

void LogForm::BlinkTick()
{
    if (iBlinkCount_ <= 0)
        return;
    QLabel* panel = MStatBar::Panel(this, 1);
    if (!panel)
        return;
    if (!panel->text().isEmpty()) {
        sBlinkText_ = panel->text();
        panel->clear();
        return;
    }
    panel->setText(sBlinkText_);
    if (--iBlinkCount_ == 0)
        blinkTimer_->stop();
}

void LogForm::ClockTick()
{
    MStatBar::ClockUpdate();
    BackupCheck();
}

void LogForm::BackupCheck()
{
    const TavoInfo& info = TavoInfo::Current();
    // Whether the log is due is the periodic check's to read from the file at the moment it runs.
    if (!info.bLogBackupPeriodic || iLogMode != 3)
        return;
    const QDateTime now = Clock::NowLocal();
    if (!bBackupCheckStarted_) {
        dBackupCheck_ = now;
        bBackupCheckStarted_ = true;
        return;
    }
    // Once a day: a clock set back in time triggers nothing.
    if (dBackupCheck_.date().daysTo(now.date()) > 0) {
        LogBackupPeriodic();
        dBackupCheck_ = now;
    }
}

// --- the record navigator -------------------------------------------------------------------------------

void LogForm::ScrollEnable(bool enabled)
{
    scrollBar_->setEnabled(enabled);
    scrollArrow_[0]->setEnabled(enabled);
    scrollArrow_[1]->setEnabled(enabled);
}

void LogForm::ScrollArrowPressed(int step)
{
    if (scrollLong_.bScrollIgnore)
        return;
    scrollLong_.iScrollIncrement = step;
    scrollTimer_->start(400);
}

void LogForm::ScrollTimerTick()
{
    if (scrollLong_.bScrollIgnore || scrollLong_.iScrollIncrement == 0)
        return;
    int32_t record = RecordCurrent() + scrollLong_.iScrollIncrement;
    ScrollTo(record);
    if (scrollTimer_->interval() != 50)
        scrollTimer_->setInterval(50);
}

void LogForm::ScrollArrowReleased()
{
    if (scrollLong_.bScrollIgnore)
        return;
    scrollLong_.iScrollIncrement = 0;
    scrollTimer_->stop();
    scrollTimer_->setInterval(0);
    controls_.value(QStringLiteral("CommandSelect"))->setFocus();
}

void LogForm::ScrollArrowClicked(int step)
{
    if (scrollLong_.bScrollIgnore)
        return;
    scrollLong_.iScrollIncrement = step;
    int32_t record = RecordCurrent() + step;
    ScrollTo(record);
}

void LogForm::ScrollBarChanged(int value)
{
    if (scrollLong_.bScrollIgnore)
        return;
    int32_t record = scrollLong_.PostionToValue(value);
    const int32_t current = RecordCurrent();
    // Where one bar step spans several records, small steps and the wheel still move one entry.
    if (scrollLong_.iScrollSmallestChange > 1 && std::abs(current - record) < scrollLong_.iScrollSmallestChange &&
        record != current)
        record = current - (current > record ? 1 : -1);
    ScrollTo(record);
}

void LogForm::ScrollTo(int32_t& lRecordNum)
{
    if (scrollLong_.bScrollIgnore)
        return;
    if (RecordMax() == 0) {
        ScrollEnable(false);
        FieldsClear();
    } else if (lRecordNum > 0) {
        ScrollEnable(true);
        scrollLong_.LimitValue(lRecordNum);
        scrollLong_.SetPosition(lRecordNum);
        const int32_t count = RecordMax();
        if (!EntryShow(lRecordNum))
            FieldsClear();
        // The selection let go of QSOs another copy of the program deleted: the bar and the counter
        // follow the entries it still holds.
        if (RecordMax() != count) {
            scrollLong_.Setup(scrollBar_, RecordMax());
            lRecordNum = RecordCurrent();
            if (RecordMax() == 0) {
                ScrollEnable(false);
                FieldsClear();
                if (iLogMode == 3)
                    LogModeSwitch(3);  // the commands that need entries follow
            } else {
                scrollLong_.SetPosition(lRecordNum);
            }
        }
    }
    LogComment(QString(), 8);
}
