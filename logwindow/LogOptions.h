#pragma once
// The log display options " Log Options" / " Log Fields": the default log file, the log and report fonts,
// four switches of the main window, the date and distance formats (page "Options"), and which field
// groups the main window shows (page "Log Fields"). The main and cluster windows show it without
// blocking themselves, so the open-log state it depends on is read at each click and again at Save.
//
// Fonts chosen with the font buttons go into the options at once; Cancel puts back only the log font,
// closing from the title bar puts back nothing. Save takes every control, applies the log font and the
// field layout to the main window, writes the option file and redraws an open world map.

#include <QDialog>

class FontInfo;
class QLineEdit;
class QRadioButton;
class QTabWidget;

class LogOptions : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 1190;

    explicit LogOptions(QWidget* parent = nullptr);

    // The one instance, over the owner (see ModelessDialog).
    static LogOptions* ShowFor(QWidget* owner);

    // Shows page 1 ("Options") or 2 ("Log Fields") and names the window after it.
    void ShowFrame(int iTheFrame);

    // The default log name as stored: trimmed, ".log" added when it holds no "." at all.
    static QString DefaultLogName(const QString& typed);

    void SaveClick();
    void CancelClick();
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* OptionsPageBuild();
    QWidget* FieldsPageBuild();
    void ValuesLoad();
    // The date format follows the options only while no log is open: otherwise the option that matches
    // the current format is chosen again and the operator is told. True when the chosen format stands.
    bool DateFormatGuard();
    void FontPick(FontInfo& font, QLineEdit* box, const QString& title);
    void BrowseClick();
    QRadioButton* Option(const QString& name, int index) const;

    QTabWidget* tabs_ = nullptr;
    QString sLogFontText_;  // the log font's text form when the dialog opened
    int iFrame_ = 0;        // the page shown, 0 before the first
    bool finishing_ = false;
    bool titleClose_ = false;
};
