#pragma once
// The shortcut guide: the keyboard and mouse shortcuts of the log, cluster and CW windows on seven tabs.

#include <QDialog>

class QFrame;
class QTabBar;
class QWidget;

class KeyboardHelp : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTabs = 7;

    // The one guide, loaded on first use; null while it is not loaded.
    static KeyboardHelp& Load();
    static KeyboardHelp* Loaded();

    // Shows the frame of tab n (1-7), selecting the tab when it is not selected.
    void FrameShow(int n);
    // The number of the frame shown, -1 before the first.
    int FrameShown() const { return shown_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    KeyboardHelp();
    void FramePlace(int n);

    QTabBar* tabs_ = nullptr;
    QFrame* area_ = nullptr;
    QFrame* frames_[kTabs] = {};
    int shown_ = -1;
};
