#pragma once
// The Display/Excel dialog: which of the 45 log fields of the chosen entries go into a workbook, with
// each column's alignment, automatic width and width, the sheet's font, and whether unchosen fields are
// left out or exported as hidden columns. OK saves the choices to "Report.ini" and runs the export
// through the workbook writer (ReportExcel), one sheet row per entry; while it runs, Cancel reads
// "&Stop" and the caption shows the log's name and the progress.
//
// Every use is a new dialog: CreateReport reads "Report.ini" afresh, asks for the workbook file when
// the request goes to a file, and shows the dialog modally.
//
// Controls: the tab strip "TabStrip", the frame "FrameFields" with per field (object names carry the
// field number, "FieldSelect4") the check box "FieldSelect", the list "FieldJustify" ("Center",
// "Left", "Right"), the check box "FieldAuto" and the width box "FieldWidth"; the frame "FrameOptions"
// with "CommandFont", "TextFont", "OptionMoveSome" and "OptionMoveAll"; the frame "FrameButtons" with
// "CommandOK", "CommandCancel" and "CommandHelp".

#include "reports/DisplayExcelConfig.h"

#include <QDialog>
#include <QList>
#include <memory>

class LogRecords;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabBar;
class ReportOptions;

class DisplayExcel : public QDialog {
    Q_OBJECT
public:
    explicit DisplayExcel(QWidget* parent = nullptr);
    ~DisplayExcel() override;

    // True when the export ran and succeeded; false when the operator cancelled or anything failed.
    bool CreateReport(const QString& sLogFile, std::shared_ptr<LogRecords> oTheRecords,
                      ReportOptions& oTheReportOptions, bool bEuroDate);

    // "Report.ini" in the data folder.
    static QString ConfigPath();

    const DisplayExcelConfig& Config() const { return config_; }
    int CurrentTab() const { return tab_; }
    void TabShow(int tab);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row {
        QCheckBox* select = nullptr;
        QComboBox* justify = nullptr;
        QCheckBox* autoWidth = nullptr;
        QLineEdit* width = nullptr;
    };

    void ControlsBuild();
    void LayOut();
    void OKClick();
    void CancelClick();
    void FontClick();
    bool ExcelReportRun();

    DisplayExcelConfig config_;
    bool bConfigRead_ = false;
    bool bLaidOut_ = false;
    bool bCancelled_ = false;
    bool bRunning_ = false;
    int tab_ = 0;
    QString sLogFile_;
    std::shared_ptr<LogRecords> records_;
    ReportOptions* request_ = nullptr;

    QTabBar* tabStrip_ = nullptr;
    QGroupBox* frameFields_ = nullptr;
    QList<Row> rows_;
    QGroupBox* frameOptions_ = nullptr;
    QPushButton* commandFont_ = nullptr;
    QLineEdit* textFont_ = nullptr;
    QRadioButton* optionMoveSome_ = nullptr;
    QRadioButton* optionMoveAll_ = nullptr;
    QGroupBox* frameButtons_ = nullptr;
    QPushButton* commandOK_ = nullptr;
    QPushButton* commandCancel_ = nullptr;
    QPushButton* commandHelp_ = nullptr;
};
