#pragma once
// Help and the small information windows. Help topics are HTML pages in the "help" folder of the install
// folder, found through a table of help context ids and page names; they are shown in one help window.

#include <QString>
#include <QStringList>

class QWidget;

namespace MHelp {

// Sets help up once at start-up: the help folder and the topic table.
void HelpInitialize();
// Adds one context id and page to the topic table (used while the table is built).
void HelpTopicAdd(int contextId, const QString& page);

// Shows the help contents.
void HelpShowContents();
// Shows the topic of a context id; an id that is not in the table shows nothing.
void HelpShowContext(int contextId);
// Closes the help window when one was opened.
void HelpClose();

// Shows the about box modeless, centred over the owner when one is given.
void AboutShow(QWidget* owner);
// Shows a text file of the install folder in the viewer, with the title.
void TextFileShow(const QString& fileName, const QString& title);
// Shows the shortcut guide modeless.
void ShortcutGuideShow();

// The context id of the contents page, for a window whose help is the contents.
constexpr int kContentsContext = 1;

// Gives a window its help context: the F1 key shows that topic. A window whose own menu takes F1 passes
// helpKey false: a second F1 binding would leave the key doing nothing at all, and its Help menu still
// shows the topic.
void HelpContextSet(QWidget* window, int contextId, bool helpKey = true);

// The help folder ("" before set-up), the page of a context id ("" when not in the table), the table's
// pages in order, and the help window that is open (null when none).
QString HelpFolder();
QString TopicPage(int contextId);
QList<int> TopicIds();
QWidget* HelpWindowOpen();

// Forgets the set-up and closes the help window (tests).
void Reset();

}  // namespace MHelp
