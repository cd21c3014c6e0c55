#pragma once
// The " Sort by" dialog of the main window: chooses the sort key of the main selection
// (TavoInfo::sLogSortBy). The main window shows it without blocking itself; OK stores the key and
// writes the option file, Cancel stores nothing. The key takes effect at the next selection.

#include <QDialog>

class QRadioButton;

class SortBy : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 1110;

    explicit SortBy(QWidget* parent = nullptr);

    // The key of the chosen option: "Call", "Frequency", "Prefix", "Zone", "QSLSent", "Reverse", or
    // "When" when none of them is chosen.
    QString ChosenKey() const;

    void OKClick();

private:
    QRadioButton* Option(const QString& objectName, const QString& caption);

    QRadioButton* qsoDateTime_ = nullptr;
    QRadioButton* qsoDateTimeReverse_ = nullptr;
    QRadioButton* callsign_ = nullptr;
    QRadioButton* frequency_ = nullptr;
    QRadioButton* prefix_ = nullptr;
    QRadioButton* zone_ = nullptr;
    QRadioButton* qslSent_ = nullptr;
};
