// The main log window's keyboard and mouse around the entry fields: the window sees every key before the
// focused control (walking the log while browsing, Esc as the stop request, Enter as the Select command),
// a click into a field while browsing opens the shown QSO for modification, a double-click runs the
// field's fill action, capitals while typing calls, and what follows a change of the Call field.

#include "logwindow/LogForm.h"

#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "core/WindowRegistry.h"
#include "logdb/LogEntry.h"
#include "platform/Twips.h"
#include "refdata/MBearing.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>
#include <optional>

namespace {

// The shift state as a number: 1 Shift, 2 Ctrl, 4 Alt, added.
int ShiftState(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
           (modifiers & Qt::AltModifier ? 4 : 0);
}

// Where a key moves in the selection, relative to the current entry or absolute; nothing when the key
// is not one of the window's.
struct KeyMove {
    enum Kind { Relative, First, Last } kind = Relative;
    int32_t step = 0;
};

std::optional<KeyMove> KeyMoveOf(int key, int shift, int32_t largeChange)
{
    const bool single = shift == 1 || shift == 2 || shift == 4;
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Left: return KeyMove{KeyMove::Relative, -1};
    case Qt::Key_Down:
    case Qt::Key_Right: return KeyMove{KeyMove::Relative, 1};
    default: break;
    }
    // Paging and the ends only without a shift key, or with two or more of them.
    if (single)
        return std::nullopt;
    switch (key) {
    case Qt::Key_PageUp: return KeyMove{KeyMove::Relative, -largeChange};
    case Qt::Key_PageDown: return KeyMove{KeyMove::Relative, largeChange};
    case Qt::Key_Home: return KeyMove{KeyMove::First, 0};
    case Qt::Key_End: return KeyMove{KeyMove::Last, 0};
    default: return std::nullopt;
    }
}

// The fields whose typed letters become capitals: always, or while the option asks for it.
bool TypesCapitals(const QString& name)
{
    if (name == QLatin1String("IOTAText"))
        return true;
    return TavoInfo::Current().bLogCallUpperCase &&
           (name == QLatin1String("CallText") || name == QLatin1String("StationCallText") ||
            name == QLatin1String("StationOperatorText"));
}

// The double-click of a field: action code, first and second field.
struct DoubleClick {
    int iAction = -1;
    QString first;
    QString second;
};

DoubleClick DoubleClickOf(const QString& name)
{
    const TavoInfo& info = TavoInfo::Current();
    const int dateNow = info.bUseUTC ? 1 : 0;
    const int timeNow = info.bUseUTC ? 3 : 2;
    struct Row {
        const char* field;
        int iAction;  // -2 / -3: the date / time of the clock option
        const char* first;
        const char* second;
    };
    static const Row kRows[] = {
        {"DateText", -2, nullptr, nullptr},
        {"TimeText", -3, nullptr, nullptr},
        {"TimeOffText", -3, nullptr, nullptr},
        {"CallText", 13, nullptr, nullptr},
        {"FreqText", 4, nullptr, nullptr},
        {"RSTOutText", 7, nullptr, nullptr},
        {"RSTInText", 7, nullptr, nullptr},
        {"ModeText", 5, nullptr, nullptr},
        {"CountyText", 11, nullptr, "StateText"},
        {"StateText", 17, nullptr, nullptr},
        {"PrefixText", 9, nullptr, "CountryText"},
        {"CountryText", 10, "PrefixText", "CountryText"},
        {"ZoneText", 19, nullptr, nullptr},
        {"GridText", 18, nullptr, nullptr},
        {"IOTAText", 12, nullptr, nullptr},
        {"NameText", 20, nullptr, nullptr},
        {"QSLSentText", 0, nullptr, nullptr},
        {"QSLRcvdText", 0, nullptr, nullptr},
        {"LOTWSentText", 0, nullptr, nullptr},
        {"LOTWRcvdText", 0, nullptr, nullptr},
        {"eQSLSentText", 0, nullptr, nullptr},
        {"eQSLRcvdText", 0, nullptr, nullptr},
        {"QSLViaText", 14, nullptr, nullptr},
        {"AddressText", 21, nullptr, nullptr},
        {"AwardText", 0, nullptr, nullptr},
        {"StationIOTAText", 12, nullptr, nullptr},
        {"StationCountyText", 11, nullptr, "StationStateText"},
        {"StationPrefixText", 9, nullptr, "StationCountryText"},
        {"StationCountryText", 10, "StationPrefixText", "StationCountryText"},
    };
    for (const Row& row : kRows) {
        if (name != QLatin1String(row.field))
            continue;
        const int action = row.iAction == -2 ? dateNow : row.iAction == -3 ? timeNow : row.iAction;
        return {action, row.first ? QString::fromLatin1(row.first) : QString(),
                row.second ? QString::fromLatin1(row.second) : QString()};
    }
    return {};
}

}  // namespace

void LogForm::KeysInstall()
{
    // Key preview: every control that can hold the focus passes its keys through the window first.
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>())
        if (child->focusPolicy() != Qt::NoFocus)
            child->installEventFilter(this);
    for (QLineEdit* field : fields_)
        field->installEventFilter(this);
    connect(Field(QStringLiteral("CallText")), &QLineEdit::textChanged, this, [this] { CallTextChanged(); });
}

bool LogForm::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (KeyPreview(qobject_cast<QLineEdit*>(watched), static_cast<QKeyEvent*>(event)))
            return true;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
        if (auto* field = qobject_cast<QLineEdit*>(watched); field && fields_.contains(field))
            return FieldMouse(field, event);
        break;
    default: break;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool LogForm::KeyPreview(QLineEdit* field, QKeyEvent* event)
{
    const int shift = ShiftState(event->modifiers());
    const bool single = shift == 1 || shift == 2 || shift == 4;
    if (field && !fields_.contains(field))
        field = nullptr;

    if (event->key() == Qt::Key_Escape && !single) {
        Tavo::Get().bStopRequested = true;
        return true;
    }
    // A main window has no default button: Enter in a field is the Select command.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && shift == 0 && field) {
        auto* select = static_cast<QPushButton*>(controls_.value(QStringLiteral("CommandSelect")));
        if (!select->isHidden() && select->isEnabled()) {
            SelectByButton();
            return true;
        }
        return false;
    }

    const std::optional<KeyMove> move = KeyMoveOf(event->key(), shift, scrollBar_->pageStep());
    if (move) {
        const int32_t max = RecordMax();
        if (Tavo::Get().sCurrentLogPath.isEmpty() || max == 0 || iLogMode != 3)
            return false;  // the arrows move the caret while typing
        int32_t target = move->kind == KeyMove::First ? 1
                         : move->kind == KeyMove::Last ? max
                                                       : RecordCurrent() + move->step;
        target = std::clamp<int32_t>(target, 1, max);
        ScrollTo(target);
        return true;
    }

    // Capitals while typing: a typed a-z reaches the field as its capital.
    const QString text = event->text();
    if (field && text.size() == 1 && text[0] >= QLatin1Char('a') && text[0] <= QLatin1Char('z') &&
        TypesCapitals(field->objectName())) {
        QKeyEvent upper(event->type(), event->key(), event->modifiers(), text.toUpper(), event->isAutoRepeat(),
                        ushort(event->count()));
        QCoreApplication::sendEvent(field, &upper);
        return true;
    }
    return false;
}

bool LogForm::FieldMouse(QLineEdit* field, QEvent* event)
{
    // A disabled field takes no clicks (the event filter sees them all the same).
    if (!field->isEnabled())
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::LeftButton && ShiftState(mouse->modifiers()) == 0) {
            FieldClickEdit(field);
        } else {
            // The pop-up menu follows on the release of the right button, on the selection of now.
            if (mouse->button() == Qt::RightButton) {
                const bool selected = field->hasSelectedText();
                pressedSelection_ = {field, field->text(), selected ? field->selectionStart() : -1,
                                     selected ? field->selectionLength() : 0,
                                     selected && field->cursorPosition() == field->selectionStart()};
            }
            QWidget* select = controls_.value(QStringLiteral("CommandSelect"));
            if (select->isVisible() && select->isEnabled())
                select->setFocus();
        }
        return false;
    case QEvent::MouseButtonDblClick: {
        const DoubleClick click = DoubleClickOf(field->objectName());
        if (click.iAction < 0)
            return false;
        const int index = field->property("index").toInt();
        QLineEdit* first = click.first.isEmpty() ? field : Field(click.first);
        QLineEdit* second = click.second.isEmpty() ? nullptr : Field(click.second, index);
        FieldDoubleClick(click.iAction, first, second);
        return true;  // the field's own word selection would undo the caret placed by the action
    }
    case QEvent::MouseButtonRelease:
        if (field->objectName() == QLatin1String("QSLViaText")) {
            xQSLViaMouseX = float(Twips::FromPixelsX(int(mouse->position().x())));
            xQSLViaMouseY = float(Twips::FromPixelsY(int(mouse->position().y())));
        }
        return false;
    default: return false;
    }
}

void LogForm::FieldClickEdit(QWidget* ctl)
{
    Q_UNUSED(ctl);
    if (iLogMode != 3)
        return;
    if (Tavo::Get().sCurrentLogPath.isEmpty() || TavoInfo::Current().bLogShowModifyButton || RecordMax() <= 0) {
        QWidget* select = controls_.value(QStringLiteral("CommandSelect"));
        if (select->isVisible() && select->isEnabled())
            select->setFocus();
        return;
    }
    SetEditMode();
}

int LogForm::FieldCaretPosition(QLineEdit* ctl) const
{
    const QString text = ctl->text();
    const QFontMetrics metrics = fontMetrics();
    auto widthOf = [&metrics](const QString& part) { return double(Twips::FromPixelsX(metrics.horizontalAdvance(part))); };
    if (xQSLViaMouseX > widthOf(text))
        return int(text.size());
    for (int i = 1; i <= text.size(); ++i)
        if (widthOf(text.left(i)) >= xQSLViaMouseX)
            return i;
    return 1;
}

void LogForm::CallTextChanged()
{
    const QString call = Field(QStringLiteral("CallText"))->text().trimmed().toUpper();
    if (bDoingEdit) {
        const QString heading = call.isEmpty() ? QString() : MBearing::HeadingText(call);
        setWindowTitle(heading.isEmpty() ? QStringLiteral(" Brevon") : QStringLiteral(" Brevon - ") + heading);
    }
    const Tavo::State& tavo = Tavo::Get();
    if (!tavo.bQSOsWindowOpen && !tavo.bWorldMapWindowOpen)
        return;
    // A call written in the search syntax is not a call.
    if (!call.isEmpty() && QStringLiteral("><=~!").contains(call[0]))
        return;
    const bool viewing = iLogMode == 3 || iLogMode == 4;
    const bool useCallbook = viewing && TavoInfo::Current().bCallbookHeadings;
    const WindowRegistry& windows = WindowRegistry::Current();
    if (tavo.bQSOsWindowOpen && windows.oQSOsForm.DisplayInfo)
        windows.oQSOsForm.DisplayInfo(call, useCallbook);
    // A record being loaded reaches the map once it is in, whether or not its call differs.
    if (bEntryShowing_)
        return;
    // While browsing, the map is handed the loaded QSO itself: the Call field is filled before the
    // prefix, country, state and locator fields, which still show the previous QSO at this point.
    WorldMapShow(viewing ? &LogEntry::Main() : nullptr);
}

void LogForm::WorldMapShow(const LogEntry* entry)
{
    const QString call = Field(QStringLiteral("CallText"))->text().trimmed().toUpper();
    if (call.isEmpty() || !Tavo::Get().bWorldMapWindowOpen)
        return;
    const bool useCallbook = (iLogMode == 3 || iLogMode == 4) && TavoInfo::Current().bCallbookHeadings;
    if (const auto& mapShow = Seams().WorldMapDisplayInfo)
        mapShow(call, useCallbook, entry);
    else if (const auto& display = WindowRegistry::Current().oWorldMapForm.DisplayInfo)
        display(call, useCallbook);
}

void LogForm::SelectByButton()
{
    static_cast<QPushButton*>(controls_.value(QStringLiteral("CommandSelect")))->click();
}
