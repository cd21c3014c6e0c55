#pragma once
// The " Custom Modes" dialog: the operator's custom modes, New and Delete, and OK, which writes them to
// the option file. New and Delete change the mode table at once; closing through the window frame keeps
// the changes without writing the option file.

#include <QDialog>

class QComboBox;
class QLabel;

class CustomModes : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 1071;

    explicit CustomModes(QWidget* parent = nullptr);

    // Runs the dialog modally, centred over the owner when one is given.
    static void ShowFor(QWidget* owner);

    // Renews the count line and the list's selection.
    void RefreshModes();

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void NewClick();
    void DeleteClick();
    void SaveClick();

    QComboBox* modesList_ = nullptr;
    QLabel* customCount_ = nullptr;
};
