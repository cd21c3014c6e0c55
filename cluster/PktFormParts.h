#pragma once
// The cluster window's controls and state, shared by the files that make up PktForm.

#include "cluster/PktPick.h"
#include "cluster/PktScreen.h"
#include "platform/Stopwatch.h"

#include <QAction>
#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QPoint>
#include <array>
#include <functional>
#include <vector>

class QFrame;
class QLineEdit;
class QMenuBar;
class QScrollBar;
class QStatusBar;
class QTimer;
class QToolButton;

namespace PktFormShared {
// The rig is driven with its debug trace when the station callsign is the probe call.
bool RigDebug();
void Beep();
}  // namespace PktFormShared

struct PktForm::Parts {
    PktScreen screen;
    QMenuBar* menuBar = nullptr;
    QWidget* outBox = nullptr;
    QScrollBar* vScroll = nullptr;
    QScrollBar* hScroll = nullptr;
    QLineEdit* inBox = nullptr;
    QFrame* separator = nullptr;
    QWidget* rigBar = nullptr;
    QStatusBar* statusBar = nullptr;
    QTimer* packetTimer = nullptr;
    std::vector<QToolButton*> memoryButtons;
    QHash<QString, QAction*> actions;
    QHash<QString, std::function<void(bool checked)>> commands;

    bool initializing = true;
    bool initialized = false;
    bool unloaded = false;
    bool continuationPosted = false;
    bool settingBars = false;
    bool cursorEnabled = false;
    bool cursorOn = false;
    int blink = 0;
    std::array<bool, 9> dutyBusy{};

    QString message;
    QString fadeMessage;
    QString shownFade;
    QString shownMessage;
    Clock::Stopwatch fadeShown;  // since the fade message came up
    int shownFlags = -1;
    int shownSpeed = 0;

    QPoint pointer;
    Qt::MouseButton pointerButton = Qt::NoButton;
    Qt::KeyboardModifiers pointerModifiers;
    PktPick pick;
    QString findText;  // the remembered search text
    Qt::KeyboardModifiers memoryModifiers;

    QFont font;
    QFontMetrics metrics{QFont()};
    std::array<int, 256> widths{};
    int lineHeight = 1;
    int charWidth = 1;
    QColor fore = Qt::black;
    QColor back = Qt::white;

    int CharWidth(QChar c);
    void FontSet(const QFont& f);
    QAction* Action(const char* name) const { return actions.value(QLatin1String(name)); }
};
