#pragma once
// The status bars of the main log window, the cluster window and the spots history window: the start-up
// text and the clock in panel 6.
//
// A window's status bar is the QStatusBar named "StatusBar1"; its panels are QLabel children named "Panel1",
// "Panel2" ... (PanelsAdd makes them). The main window's clock timer is its QTimer named "ClockTimer"
// (interval 1000 ms), whose tick calls ClockUpdate before the window's own periodic work.

#include <QString>

class QLabel;
class QStatusBar;
class QWidget;

namespace MStatBar {

constexpr int kClockPanel = 6;

// Adds count panels to a status bar, named "Panel1" ... in order.
void PanelsAdd(QStatusBar* bar, int count);
// Panel n (from 1) of a window's "StatusBar1", null when there is none.
QLabel* Panel(const QWidget* window, int n);
// What a message panel shows of its text in the room it has: the whole text, or its first and its last
// words with "…" between them (a text whose first or last word alone does not fit, a long path, is cut
// inside its words).
QString PanelShownText(const QLabel* panel);

// Shows and enables the window's status bar and puts "Starting Up..." into panel 1.
void StatusBarStartup(QWidget* window);

// Shows or hides the clock panels from the options and starts the main window's clock timer when any
// clock is shown (stops it otherwise). With an empty clock format the timer stops and no panel changes.
void ClockSetup();
// Writes the clock text into the clock panels that are switched on and visible.
void ClockUpdate();
// The clock text: one blank, the date and time in the clock format (UTC or local time by the options),
// one blank.
QString ClockText();

}  // namespace MStatBar
