#pragma once
// The " Backup Optons" dialog: whether and how often the open log is backed up, how many backups are
// kept, backups before imports, copies of the option files, and the backup folder. OK checks the period,
// the count and the folder in that order, reports the first bad one and stays open; only a full pass
// stores the settings and writes the option file. The main and cluster windows show it without blocking.

#include <QDialog>

class QCheckBox;
class QLineEdit;

class BackupOptions : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 3;

    explicit BackupOptions(QWidget* parent = nullptr);

    // The one instance, over the owner (see ModelessDialog).
    static BackupOptions* ShowFor(QWidget* owner);

    void OKClick();
    void BrowseClick();

private:
    // Reports a bad value and puts the caret after the failing box's text.
    void Refuse(const QString& message, QLineEdit* box);

    QCheckBox* enabled_ = nullptr;
    QCheckBox* beforeImport_ = nullptr;
    QCheckBox* optionsFiles_ = nullptr;
    QLineEdit* period_ = nullptr;
    QLineEdit* count_ = nullptr;
    QLineEdit* destination_ = nullptr;
};
