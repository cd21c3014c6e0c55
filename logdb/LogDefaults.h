#pragma once
// The dialog " Set Default Values for Fields": edits one set of field defaults, those of new entries or
// those of imported ones. Save checks the fields that have a form (dates, time, frequency, prefix, mode,
// power, zone) in a fixed order, then that no text is longer than the log's field it goes into, reports
// the first bad one and stays open; "?" and empty fields pass the form checks. Only a full pass writes
// into the edited object and sets bOKFlag. The caller runs it modal, reads bOKFlag and unloads it.

#include <QDialog>
#include <functional>

class LogEntryDefaults;
class QCheckBox;
class QLineEdit;

class LogDefaults : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 1060;

    explicit LogDefaults(QWidget* parent = nullptr);

    // True after a successful Save; False after loading and after Cancel.
    bool bOKFlag = false;

    // Takes the object to edit and fills the controls from it.
    void InitializeValues(LogEntryDefaults& oDefaults);

    // Loads the dialog over the owner, edits the object modally; True when it was saved.
    static bool EditFor(LogEntryDefaults& oDefaults, QWidget* owner);

    void SaveClick();
    void reject() override;

private:
    QLineEdit* Box(const char* name) const;
    // One check of Save: the trimmed text, unless "?" or empty, must pass; the normalised text replaces it.
    bool Passes(QLineEdit* box, const std::function<bool(QString& text, QString& message)>& check);
    bool PrefixPasses();
    // No text longer than the log's field it goes into; the refusal names the field and its size.
    bool LengthsPass();
    bool ModePasses();
    void Refuse(QLineEdit* box, const QString& message);

    LogEntryDefaults* defaults_ = nullptr;
    QCheckBox* currentDate_ = nullptr;
    QCheckBox* currentTime_ = nullptr;
    QCheckBox* rigFreq_ = nullptr;
    QCheckBox* rigMode_ = nullptr;
    QCheckBox* callbook_ = nullptr;
};
