// The entry fields of the main log window: clear, enable, length limits, the remembered field and the
// busy pointer.

#include "logwindow/LogForm.h"

#include "core/MStrings.h"
#include "logdb/LogEntry.h"
#include "logwindow/LogFields.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <algorithm>

namespace {
constexpr const char* kLimit = "iMaxLength";
constexpr int kNoLimit = 32767;

// The line edit's own limit cuts any longer text, also one set by the program; so it is kept at the
// typing limit or the text's length, whichever is longer, and follows the text as it shrinks.
void LimitApply(QLineEdit* field)
{
    const int limit = field->property(kLimit).toInt();
    const int wanted = limit > 0 ? std::max(limit, int(field->text().size())) : kNoLimit;
    // Setting the limit sets the text again, which empties the field's undo history.
    if (field->maxLength() != wanted)
        field->setMaxLength(wanted);
}
}  // namespace

void LogForm::FieldMaxLengthSet(QLineEdit* field, int maxLength)
{
    if (!field)
        return;
    if (!field->property("iLimitFollows").toBool()) {
        field->setProperty("iLimitFollows", true);
        QObject::connect(field, &QLineEdit::textChanged, field, [field] { LimitApply(field); });
    }
    field->setProperty(kLimit, maxLength);
    LimitApply(field);
}

void LogForm::FieldTextSet(QLineEdit* field, const QString& text)
{
    field->setMaxLength(kNoLimit);
    field->setText(text);  // the caret goes to the end
    LimitApply(field);
}

QString LogForm::FieldTextFitted(const QLineEdit* field, const QString& text)
{
    const QString line = MStrings::ControlsAsBlanks(text);
    const int limit = field->property(kLimit).toInt();
    return limit > 0 ? MStrings::CutToSize(line, limit) : line;
}

QLineEdit* LogForm::Field(const QString& name, int index) const
{
    for (QLineEdit* field : fields_) {
        if (field->objectName() != name)
            continue;
        if (index == 0 || field->property("index").toInt() == index)
            return field;
    }
    return nullptr;
}

void LogForm::FieldsLoad(const LogEntry& oLogEntry)
{
    const auto& table = LogFields::Table();
    QLineEdit* notes = nullptr;
    for (int i = 0; i < LogFields::kCount; ++i) {
        QLineEdit* field = fields_[i];
        if (table[size_t(i)].member == LogFields::Member::Notes) {
            notes = field;
            continue;
        }
        FieldTextSet(field, LogFields::Value(oLogEntry, table[size_t(i)]));
    }
    // A long note shows its beginning, a short one keeps the caret at its end.
    FieldTextSet(notes, oLogEntry.x_notes);
    if (fontMetrics().horizontalAdvance(QLatin1Char('W') + oLogEntry.x_notes) > notes->width())
        notes->setCursorPosition(0);
}

void LogForm::FieldsSave(LogEntry& oLogEntry) const
{
    const auto& table = LogFields::Table();
    for (int i = 0; i < LogFields::kCount; ++i) {
        const LogFields::Field& f = table[size_t(i)];
        // Every field holds one line: a pasted line end, tab or other control character is a blank.
        QString text = MStrings::ControlsAsBlanks(fields_[i]->text());
        if (f.member == LogFields::Member::Address) {
            // An address line keeps its indent.
            while (text.endsWith(QLatin1Char(' ')))
                text.chop(1);
        } else {
            text = MStrings::TrimBlanks(text);
        }
        LogFields::ValueSet(oLogEntry, f, text);
    }
}

void LogForm::FieldsClear()
{
    stationGiven_.clear();
    for (QLineEdit* field : fields_)
        field->clear();
}

void LogForm::FieldsDisable()
{
    for (QLineEdit* field : fields_)
        field->setEnabled(false);
}

void LogForm::FieldsEnable()
{
    // In view mode a click into a field is the way into modify mode; Tab does not walk the fields.
    const Qt::FocusPolicy policy = iLogMode != 3 ? Qt::StrongFocus : Qt::ClickFocus;
    for (QLineEdit* field : fields_) {
        field->setEnabled(true);
        field->setFocusPolicy(policy);
    }
}

void LogForm::FieldsSetMaxLength()
{
    const auto& table = LogFields::Table();
    for (int i = 0; i < LogFields::kCount; ++i) {
        const int limit = table[size_t(i)].maxLength;
        if (limit > 0)
            FieldMaxLengthSet(fields_[i], limit);
    }
}

void LogForm::FieldSelect(QWidget* control)
{
    oSelectedField_ = control;
}

void LogForm::FieldSetFocus(QWidget* control)
{
    try {
        if (control)
            oSelectedField_ = control;
        QWidget* field = oSelectedField_;
        if (!field)
            return;
        const QByteArray tag = field->property("Tag").toString().toLatin1();
        if (const int frame = LogFields::FrameOfTag(tag.constData()))
            SwitchInfoFrame(frame, false);
        if (field->isEnabled() && !field->isHidden())
            field->setFocus();
    } catch (...) {
    }
}

void LogForm::SetMousePointer(int iMouseType)
{
    const bool busy = iMouseType == 11;
    if (busy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
    for (QLineEdit* field : fields_)
        field->setCursor(busy ? Qt::WaitCursor : Qt::ArrowCursor);
    QCoreApplication::processEvents();
}
