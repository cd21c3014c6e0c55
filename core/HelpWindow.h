#pragma once
// The help window: one window that shows the help pages, follows their links and goes back and forth.
// Help asked for while a modal dialog stands belongs to that dialog (a window the dialog's modality does
// not block), so that it can be read and used beside the dialog; it stays open when the dialog closes.

#include <QWidget>

class QTextBrowser;

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Shows one page (a full path) and brings the window up.
    void PageShow(const QString& path);
    // The page shown (a full path), empty before the first.
    QString PageShown() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Makes the help window a window of the modal dialog that stands now (none when none does).
    void ModalFollow();

    QTextBrowser* text_ = nullptr;
    QString contents_;
};
