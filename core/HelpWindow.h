#pragma once
// The help window: one window that shows the help pages, follows their links and goes back and forth.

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

private:
    QTextBrowser* text_ = nullptr;
    QString contents_;
};
