/*
 * Turns help context ids into HTML pages shown in one help window, and opens the about box, the
 * text viewer and the shortcut guide. HelpInitialize has to run first: it sets the folder and
 * fills the topic table, and while the folder is empty the two help requests return without doing
 * anything. A request by id goes through TopicPage to a page name, then through Guarded to
 * PageShow, which checks the file and creates the window when there is none. The State behind S()
 * holds folder, table and window for all of these steps.
 */
#include "core/MHelp.h"

#include "core/HelpAbout.h"
#include "core/HelpWindow.h"
#include "core/KeyboardHelp.h"
#include "core/MFiles.h"
#include "core/MFormSetup.h"
#include "core/MMsgBox.h"
#include "core/ReadMe.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QShortcut>
#include <QVector>
#include <exception>

namespace MHelp {

namespace {
struct Topic {
    int id;
    QString page;
};

// The QPointer turns null when the window object is destroyed, and PageShow takes that as the sign
// to create a new one.
struct State {
    QString folder;
    QVector<Topic> topics;
    QPointer<HelpWindow> window;
};

// The state is built on the first call, so it does not depend on the order in which static objects
// of other source files are set up.
State& S()
{
    static State state;
    return state;
}

// The page shown for the contents.
const QString kContentsPage = QStringLiteral("Help.htm");

// Ids are matched by value, so gaps are harmless: 5 gives PacketWindow.htm, 6 gives no page. Id 1
// is kContentsContext in the header and names the same page as kContentsPage; change both
// together, or F1 and HelpShowContents would open different pages.
const struct {
    int id;
    const char* page;
} kTopics[] = {
    {1, "Help.htm"}, {2, "Install.htm"}, {3, "Backups.htm"}, {5, "PacketWindow.htm"},
    {7, "PacketMenuItems.htm"}, {10, "StartingPacket.htm"}, {20, "Stopping.htm"},
    {40, "PacketWindowLayout.htm"}, {50, "Color.htm"}, {60, "Scrolling.htm"}, {70, "Searching.htm"},
    {75, "InputEditing.htm"}, {80, "ShortcutKeys.htm"}, {85, "PacketPopup.htm"}, {90, "TNCEscape.htm"},
    {100, "TNCMessages.htm"}, {110, "AutoNodeConnection.htm"}, {120, "SpecialNodeHandling.htm"},
    {130, "MoreNodeFeatures.htm"}, {140, "SendingTextFiles.htm"}, {150, "CWSetup.htm"},
    {160, "CWMessages.htm"}, {170, "CWLockMode.htm"}, {180, "CWKeyboardMode.htm"}, {190, "History.htm"},
    {200, "Recording.htm"}, {210, "CommPortParameters.htm"}, {211, "NetworkPortParameters.htm"},
    {212, "RigPortParameters.htm"}, {213, "RotorPortParameters.htm"}, {214, "PacketKeepAlive.htm"},
    {215, "PacketClusterAlerts.htm"}, {240, "PacketClusterRequirements.htm"}, {242, "PacketSpotDisplay.htm"},
    {243, "PacketSpotHistory.htm"}, {250, "RigMemories.htm"}, {300, "RigPanel.htm"}, {1000, "LogWindow.htm"},
    {1010, "LogMenuItems.htm"}, {1020, "LogFiles.htm"}, {1040, "LogEntryFields.htm"},
    {1045, "StationInfoFields.htm"}, {1060, "LogEntryAdd.htm"}, {1070, "LogEntryModify.htm"},
    {1071, "CustomModes.htm"}, {1072, "LogEntryEdit.htm"}, {1073, "LogEntryModifyMultiple.htm"},
    {1074, "Guessing.htm"}, {1076, "CountryList.htm"}, {1078, "CallsignList.htm"}, {1080, "LogEntryDelete.htm"},
    {1100, "Import.htm"}, {1102, "CSV.htm"}, {1105, "LOTW.htm"}, {1110, "LogSearching.htm"},
    {1120, "SearchKeys.htm"}, {1130, "Wildcards.htm"}, {1140, "Display.htm"}, {1143, "QSOsWindow.htm"},
    {1144, "WorldMapWindow.htm"}, {1145, "Labels.htm"}, {1148, "CustomQSLLAbels.htm"}, {1150, "Callbooks.htm"},
    {1155, "DXCCReports.htm"}, {1160, "WAZReports.htm"}, {1162, "CriticalQSOSummaries.htm"},
    {1165, "WASReports.htm"}, {1168, "SubmissionTracking.htm"}, {1170, "PrefixFile.htm"},
    {1175, "Counties.htm"}, {1176, "Grids.htm"}, {1177, "IOTA.htm"}, {1179, "BureauCard.htm"},
    {1180, "TNCOptions.htm"}, {1190, "LogOptions.htm"}, {1200, "Stop.htm"}, {2250, "HFRigControl.htm"},
    {9999, "TheEnd.htm"},
};

// Shows one page of the help folder in the help window; a missing page is a run-time failure.
void PageShow(const QString& page)
{
    State& s = S();
    const QString path = s.folder + QLatin1Char('/') + page;
    // Tested before the window is created, so a missing page does not leave an empty help window
    // behind.
    if (!QFileInfo(path).isFile())
        throw RtException(RtErr::FileNotFound);
    if (!s.window)
        s.window = new HelpWindow;
    s.window->PageShow(path);
}

// Help is also reached from a shortcut's slot, and Qt does not support exceptions that leave a
// slot, so whatever PageShow throws ends here as a message.
void Guarded(const QString& page)
{
    const QString text = QStringLiteral("Can't Display Help Table of Contents");
    const QString title = QStringLiteral("Read History");
    try {
        PageShow(page);
    } catch (...) {
        MMsgBox::ErrorShowCurrent(text, title);
    }
}
}  // namespace

void HelpInitialize()
{
    State& s = S();
    s.folder = MFiles::AppFilePath(QStringLiteral("help"), true);
    // Emptied first so that a repeated call rebuilds the table instead of doubling it.
    s.topics.clear();
    s.topics.reserve(100);
    for (const auto& t : kTopics)
        HelpTopicAdd(t.id, QString::fromLatin1(t.page));
    s.topics.squeeze();
}

void HelpTopicAdd(int contextId, const QString& page)
{
    // Duplicates are not checked: TopicPage returns the first match, so a later entry with the
    // same id is listed by TopicIds but not found by lookup.
    S().topics.append(Topic{contextId, page});
}

void HelpShowContents()
{
    if (S().folder.isEmpty())
        return;
    Guarded(kContentsPage);
}

void HelpShowContext(int contextId)
{
    if (S().folder.isEmpty())
        return;
    const QString page = TopicPage(contextId);
    if (page.isEmpty())
        return;
    Guarded(page);
}

void HelpClose()
{
    State& s = S();
    if (!s.window)
        return;
    s.window->close();
    // Handles the events waiting in the queue before returning, so other handlers of the program
    // can run inside this call.
    QCoreApplication::processEvents();
}

void AboutShow(QWidget* owner)
{
    HelpAbout& about = HelpAbout::Load();
    if (owner)
        MFormSetup::FormCenterOnOwner(&about, owner);
    // Centring comes before this so the box does not jump after it appears; raising and activating
    // bring forward a box that was already open behind other windows.
    about.show();
    about.raise();
    about.activateWindow();
}

void TextFileShow(const QString& fileName, const QString& title)
{
    ReadMe& viewer = ReadMe::Load();
    viewer.DisplayFile(fileName, title);
    viewer.show();
    viewer.raise();
    viewer.activateWindow();
}

void ShortcutGuideShow()
{
    KeyboardHelp& guide = KeyboardHelp::Load();
    guide.show();
    guide.raise();
    guide.activateWindow();
}

void HelpContextSet(QWidget* window, int contextId, bool helpKey)
{
    if (!window)
        return;
    // The id is read again at each key press, so a second call with another id changes the topic
    // without a new shortcut.
    window->setProperty("HelpContextID", contextId);
    auto* existing = window->findChild<QShortcut*>(QStringLiteral("HelpKey"), Qt::FindDirectChildrenOnly);
    // Deleting null is harmless when there was no shortcut.
    if (!helpKey)
        delete existing;
    if (!helpKey || existing)
        return;
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), window);
    key->setObjectName(QStringLiteral("HelpKey"));
    // The window is the shortcut's parent and the connection's context, so both end with it and
    // the captured pointer is not used afterwards.
    QObject::connect(key, &QShortcut::activated, window, [window] {
        HelpShowContext(window->property("HelpContextID").toInt());
    });
}

QString HelpFolder()
{
    return S().folder;
}

QString TopicPage(int contextId)
{
    for (const Topic& t : S().topics)
        if (t.id == contextId)
            return t.page;
    return QString();
}

QList<int> TopicIds()
{
    QList<int> ids;
    for (const Topic& t : S().topics)
        ids << t.id;
    return ids;
}

QWidget* HelpWindowOpen()
{
    return S().window.data();
}

void Reset()
{
    State& s = S();
    // Deleting the window also clears the QPointer, so it needs no reset of its own.
    if (s.window)
        delete s.window.data();
    s.folder.clear();
    s.topics.clear();
}

}  // namespace MHelp
