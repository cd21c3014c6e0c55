/*
 * Drives the help windows, the text viewer, the shortcut guide and the splash form through their
 * real widgets, then compares what they show with the expected pages, titles and texts. Tests
 * usually enter through MHelp, fetch the open window through Loaded() or HelpWindowOpen(), and
 * find its controls by object name, so renaming a control breaks them. Messages do not appear on
 * screen but are collected in scope.ui.Records(), and an empty list there proves that nothing was
 * reported. The help windows are shared by the whole process, so they have to be cleared after
 * each test; the pages need HelpInitialize, while the viewer, guide and about box open without it.
 */
#include "core/HelpAbout.h"
#include "core/HelpWindow.h"
#include "core/KeyboardHelp.h"
#include "core/MHelp.h"
#include "core/ReadMe.h"
#include "core/StartForm.h"
#include "core/tests/WindowsFixture.h"

#include <QDialog>
#include <QPointer>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QWindow>

class HelpTest : public WindowsTest {
protected:
    // Runs after each test, even one that stopped at a failed ASSERT. Windows left open would
    // otherwise be found by the next test through Loaded(). The base teardown comes last, so these
    // widgets are gone before the surroundings they were opened in.
    void TearDown() override
    {
        MHelp::Reset();
        // Loaded() may be null for a window the test did not open; deleting a null pointer does
        // nothing.
        for (QWidget* w : std::initializer_list<QWidget*>{HelpAbout::Loaded(), ReadMe::Loaded(), KeyboardHelp::Loaded()})
            delete w;
        WindowsTest::TearDown();
    }
    // Help set up over the shipped pages.
    void Shipped()
    {
        // The folder has to be set before HelpInitialize; otherwise help is set up over the
        // temporary install folder, as in MissingPagesReported.
        ProgramOptions::Current().sInstallAreaName = TestSupport::ShippedDir();
        MHelp::HelpInitialize();
    }
    // File name of the page without its folder, so it can be compared with TopicPage(). With no
    // help window open the cast gives null and the result is an empty string, which matches no
    // page.
    QString PageShown() const
    {
        auto* window = qobject_cast<HelpWindow*>(MHelp::HelpWindowOpen());
        return window ? QFileInfo(window->PageShown()).fileName() : QString();
    }
};

TEST_F(HelpTest, EveryContextOpensAShippedPage)
{
    Shipped();
    const QList<int> ids = MHelp::TopicIds();
    // A topic added to or removed from the table must be matched here. The test stops on a wrong
    // count, so first() and last() below are not called on an empty list.
    ASSERT_EQ(ids.size(), 78);
    EXPECT_EQ(ids.first(), 1);
    EXPECT_EQ(ids.last(), 9999);
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    for (int id : ids) {
        const QString page = MHelp::TopicPage(id);
        // The file is checked on disk as well as in the window, so a failure tells a missing page
        // from a topic that opens the wrong one.
        EXPECT_TRUE(QFileInfo(MHelp::HelpFolder() + '/' + page).isFile()) << id << " " << page.toStdString();
        MHelp::HelpShowContext(id);
        EXPECT_EQ(PageShown(), page) << id;
    }
    EXPECT_TRUE(scope.ui.Records().isEmpty());

    // Every page a page links to exists too.
    const QDir folder(MHelp::HelpFolder());
    for (const QString& name : folder.entryList({"*.htm"})) {
        const QString text = QString::fromUtf8(TestSupport::ReadBytes(folder.filePath(name)));
        // Captures the page before an optional anchor: href="Help.htm#top" gives Help.htm. A link
        // with a colon before the .htm, as in a web address, does not match, nor does a bare
        // href="#top", so just links to local pages are looked up.
        static const QRegularExpression link(R"(href="([^"#:]+\.htm))");
        for (auto it = link.globalMatch(text); it.hasNext();) {
            const QString target = it.next().captured(1);
            EXPECT_TRUE(QFileInfo(folder.filePath(target)).isFile()) << name.toStdString() << " -> " << target.toStdString();
        }
    }
}

TEST_F(HelpTest, ContextsAndContents)
{
    Shipped();
    MHelp::HelpShowContext(1120);
    EXPECT_EQ(PageShown(), "SearchKeys.htm");
    MHelp::HelpShowContext(4);  // not in the table: nothing happens
    EXPECT_EQ(PageShown(), "SearchKeys.htm");
    MHelp::HelpShowContents();
    EXPECT_EQ(PageShown(), "Help.htm");
    EXPECT_TRUE(scope.ui.Records().isEmpty());

    MHelp::HelpClose();
    EXPECT_EQ(MHelp::HelpWindowOpen(), nullptr);
    MHelp::HelpClose();  // nothing open: nothing to do
}

// Help asked for with F1 in a modal dialog stands in front of it and takes the mouse while the dialog
// stands: a link is followed and Exit closes it; opened again, it stays when the dialog closes. The
// clicks come through the window system, which holds back what a modal dialog blocks.
TEST_F(HelpTest, HelpFromAModalDialogIsUsableWhileTheDialogStands)
{
    Shipped();
    QWidget owner;
    owner.show();
    QDialog dialog(&owner);
    MHelp::HelpContextSet(&dialog, 1130);
    // show() returns at once and lets the test go on, while exec() would wait here until the
    // dialog closed. The modality must be set before the dialog is shown to take effect.
    dialog.setWindowModality(Qt::ApplicationModal);  // as exec() shows it
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QTest::keyClick(&dialog, Qt::Key_F1);
    // The QPointer turns null if the window is deleted. The checks after Exit can therefore accept
    // either outcome, a hidden window or a destroyed one, without touching freed memory.
    QPointer<HelpWindow> help = qobject_cast<HelpWindow*>(MHelp::HelpWindowOpen());
    ASSERT_TRUE(help);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    EXPECT_EQ(PageShown(), "Wildcards.htm");

    // Clicks at a point of a control of the help window, as the window system delivers them.
    const auto click = [&help](QWidget* control, QPoint at) {
        // The click goes to the native window, not straight to the control, because an event sent
        // to the control would skip the modal block under test. The point is therefore converted
        // from the control's coordinates to the window's. The pointer is captured by reference, so
        // the lambda also serves the help window opened later.
        QTest::mouseClick(help->windowHandle(), Qt::LeftButton, {}, control->mapTo(help.data(), at));
    };
    // The page's link to the contents.
    auto* text = help->findChild<QTextBrowser*>("HelpText");
    QPoint link;
    // Walks the text fragments block by block until one carries the wanted link. The inner break
    // leaves just the block, and the link.isNull() condition then ends the outer loop.
    for (QTextBlock block = text->document()->begin(); block.isValid() && link.isNull(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().anchorHref() == "Help.htm") {
                QTextCursor at(text->document());
                // One character into the link, so the point lies between its letters and not on
                // its edge. cursorRect() answers in viewport coordinates, which is why the click
                // below is aimed at the viewport.
                at.setPosition(it.fragment().position() + 1);
                link = text->cursorRect(at).center();
                break;
            }
    ASSERT_FALSE(link.isNull());
    click(text->viewport(), link);
    EXPECT_EQ(PageShown(), "Help.htm") << "the link did not answer";
    auto* exit = help->findChild<QPushButton*>("CmdExit");
    click(exit, exit->rect().center());
    QCoreApplication::processEvents();
    EXPECT_TRUE(!help || !help->isVisible()) << "Exit did not answer";

    // Help opened from the dialog stays when the dialog closes, and still answers.
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QTest::keyClick(&dialog, Qt::Key_F1);
    // Fetched again, since the earlier window may have been destroyed by Exit. The button is
    // looked up again further down for the same reason.
    help = qobject_cast<HelpWindow*>(MHelp::HelpWindowOpen());
    ASSERT_TRUE(help);
    // Closes the dialog as Escape would. The help window must survive this, so the pointer is
    // asserted before it is used.
    dialog.reject();
    QCoreApplication::processEvents();
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->isVisible());
    exit = help->findChild<QPushButton*>("CmdExit");
    click(exit, exit->rect().center());
    QCoreApplication::processEvents();
    EXPECT_TRUE(!help || !help->isVisible());
}

TEST_F(HelpTest, MissingPagesReported)
{
    MHelp::HelpShowContents();  // before set-up: nothing
    EXPECT_TRUE(scope.ui.Records().isEmpty());

    MHelp::HelpInitialize();  // the temporary install folder holds no help
    MHelp::HelpShowContents();
    MHelp::HelpShowContext(50);
    // One record for each of the two calls made after set-up. A single topic that cannot be shown,
    // here 50, is reported with the same text as the table of contents.
    ASSERT_EQ(scope.ui.Records().size(), 2);
    for (const Ui::Record& r : scope.ui.Records()) {
        EXPECT_EQ(r.title, "Read History");
        EXPECT_EQ(r.text, "Can't Display Help Table of Contents.\r\n(53) File not found.");
    }
    EXPECT_EQ(MHelp::HelpWindowOpen(), nullptr);
}

TEST_F(HelpTest, AboutBoxShowsTheVersion)
{
    TavoInfo::Current().sBrevonVersion = "6.74";
    QWidget owner;
    // A fixed place and size give the box a known centre to aim at, about 450,350. The checks
    // below allow two pixels for rounding.
    owner.setGeometry(100, 100, 700, 500);
    MHelp::AboutShow(&owner);
    HelpAbout* about = HelpAbout::Loaded();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    EXPECT_FALSE(about->isModal());
    EXPECT_EQ(about->windowTitle(), "Brevon Version 6.74");
    EXPECT_EQ(about->findChild<QLabel*>("VersionLabel")->text(), "Brevon Version 6.74");
    EXPECT_EQ(about->findChild<QLabel*>("Hint4")->text(), "For complete documentation use:");
    EXPECT_EQ(about->findChild<QLabel*>("Path5")->text(), "View/Show Packet Window");
    const QPoint centre = about->frameGeometry().center();
    EXPECT_NEAR(centre.x(), owner.frameGeometry().center().x(), 2);
    EXPECT_NEAR(centre.y(), owner.frameGeometry().center().y(), 2);

    MHelp::AboutShow(nullptr);  // shown again, not twice
    EXPECT_EQ(HelpAbout::Loaded(), about);
    // The box is read again after this click, so OK has to hide it and not delete it.
    about->findChild<QPushButton*>("CommandOK")->click();
    EXPECT_FALSE(about->isVisible());

    // The modal showing of start-up goes through the Ui seam.
    scope.ui.ClearRecords();
    // The request arrives as one record of the window kind, so the test does not wait for somebody
    // to close a modal box.
    HelpAbout::ShowModal();
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].title, "Brevon Version 6.74");
    EXPECT_EQ(scope.ui.Records()[0].style, Ui::KindWindow);
}

class ReadMeTest : public HelpTest {
protected:
    // Entries of the viewer's list from top to bottom. A viewer must already be open, since
    // Loaded() is used without a check.
    QStringList Lines() const
    {
        QStringList lines;
        auto* list = ReadMe::Loaded()->findChild<QListWidget*>("List1");
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        return lines;
    }
};

TEST_F(ReadMeTest, ShowsTheFileIndented)
{
    // Three lines, the middle one blank. Each is indented by three spaces, the blank one too, and
    // an empty entry stands before and after them: five entries in all. The final line break does
    // not add a sixth.
    TestSupport::WriteBytes(install.path() + "/Changes.txt", "First\r\n\r\nLast\r\n");
    MHelp::TextFileShow("Changes.txt", "Changes");
    ASSERT_NE(ReadMe::Loaded(), nullptr);
    EXPECT_EQ(ReadMe::Loaded()->windowTitle(), " Changes");
    EXPECT_EQ(Lines(), QStringList({"", "   First", "   ", "   Last", ""}));

    // A second file replaces the first; an empty one shows two empty entries.
    TestSupport::WriteBytes(install.path() + "/Hints.txt", "");
    MHelp::TextFileShow("Hints.txt", "Hints");
    EXPECT_EQ(Lines(), QStringList({"", ""}));
    EXPECT_TRUE(scope.ui.Records().isEmpty());
}

TEST_F(ReadMeTest, MissingFileReportedAndViewerStillOpens)
{
    MHelp::TextFileShow("Hints.txt", "Hints");
    // The message comes first in the checks, but the viewer opens all the same. Its list has no
    // entries at all, unlike the two that an empty file gives.
    ASSERT_EQ(scope.ui.Records().size(), 1);
    EXPECT_EQ(scope.ui.Records()[0].title, "Hints");
    EXPECT_EQ(scope.ui.Records()[0].text, "Can't open Hints.txt.\r\n(53) File not found.");
    EXPECT_EQ(ReadMe::Loaded()->windowTitle(), " Hints");
    EXPECT_TRUE(Lines().isEmpty());
    EXPECT_TRUE(ReadMe::Loaded()->isVisible());
}

TEST_F(ReadMeTest, ShippedTextsOpen)
{
    ProgramOptions::Current().sInstallAreaName = TestSupport::ShippedDir();
    for (const char* name : {"ReadMe.txt", "Changes.txt", "Hints.txt"}) {
        MHelp::TextFileShow(name, "T");
        // Two entries are the empty ones at top and bottom, so more than five means at least four
        // lines of text. A file that could not be opened would give 0.
        EXPECT_GT(Lines().size(), 5) << name;
    }
    EXPECT_TRUE(scope.ui.Records().isEmpty());
}

TEST_F(ReadMeTest, LayoutKeepsItsMinimums)
{
    // A missing file is enough here: the viewer opens anyway and the layout does not depend on its
    // text.
    MHelp::TextFileShow("none.txt", "None");
    ReadMe* viewer = ReadMe::Loaded();
    auto* list = viewer->findChild<QListWidget*>("List1");
    auto* exit = viewer->findChild<QPushButton*>("CmdExit");
    // Far too small for the list and the button, so the minimums have to take over. At 96 dots per
    // inch a pixel is 15 twips: 200 twips come to 13 whole pixels, which is 195 twips back.
    viewer->resize(60, 20);
    EXPECT_GE(Twips::FromPixelsY(list->height()), 195);  // at least 200 twips, to the pixel
    EXPECT_GE(Twips::FromPixelsX(exit->x()), 195);
    viewer->resize(600, 400);
    EXPECT_EQ(list->width(), 600);
    // Half of the 600 pixel width; one pixel is allowed for the rounding of an odd button width.
    EXPECT_NEAR(exit->geometry().center().x(), 300, 1);
    EXPECT_GT(exit->y(), list->height());
}

TEST_F(HelpTest, ShortcutGuideTabs)
{
    MHelp::ShortcutGuideShow();
    KeyboardHelp* guide = KeyboardHelp::Loaded();
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->windowTitle(), " Shortcuts");
    auto* tabs = guide->findChild<QTabBar*>("TabStrip1");
    ASSERT_EQ(tabs->count(), 7);
    EXPECT_EQ(tabs->tabText(0), "Log/Edit");
    EXPECT_EQ(tabs->tabText(6), "Buttons");
    EXPECT_EQ(guide->FrameShown(), 1);

    // Gives the index of each frame that can be seen. isVisible() is also false when the guide
    // itself is hidden, so a list of one number proves both that the guide is showing and that its
    // other frames are hidden.
    auto visibleFrames = [guide] {
        QList<int> shown;
        for (QWidget* f : guide->findChildren<QWidget*>("Frame"))
            if (f->isVisible())
                shown << f->property("index").toInt();
        return shown;
    };
    EXPECT_EQ(visibleFrames(), QList<int>({1}));
    // Tabs count from 0 and frames from 1, so tab 4 shows frame 5. The link works both ways:
    // FrameShow(2) below selects tab 1.
    tabs->setCurrentIndex(4);
    EXPECT_EQ(guide->FrameShown(), 5);
    EXPECT_EQ(visibleFrames(), QList<int>({5}));
    guide->FrameShow(2);
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(visibleFrames(), QList<int>({2}));
    guide->FrameShow(2);  // the tab already shown: nothing changes
    EXPECT_EQ(visibleFrames(), QList<int>({2}));

    // The texts are the guide's own.
    QStringList texts;
    // The search includes labels on frames that are hidden at the moment, so there is no need to
    // go through the tabs.
    for (QLabel* l : guide->findChildren<QLabel*>())
        texts << l->text();
    // Whole label texts are compared, so the double space and the trailing space in these strings
    // count.
    for (const char* text : {"Log Field Editing", "Positioning within Selected Entries", "Set to 59 or 599  (depending on freq/mode)",
                             "*This action can also be invoked by double-clicking on field", "\"Bureau Shortcut\" ",
                             "Alternate ShortCut", "Send Line as CW", "(overrides TNC messages)"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;
}

TEST_F(HelpTest, SplashShowsVersionAndOptionalPicture)
{
    // The test owns the splash form and deletes it itself; TearDown does not look for it.
    auto* splash = new StartForm;
    splash->Open("6.74");
    EXPECT_EQ(splash->windowTitle(), " Brevon 6.74");
    EXPECT_TRUE(splash->isVisible());
    EXPECT_FALSE(splash->HasPicture());  // no picture in the data folder: no message either
    EXPECT_EQ(splash->findChild<QLabel*>("StartLabel")->text(), "Starting up...");
    EXPECT_TRUE(scope.ui.Records().isEmpty());
    delete splash;

    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    // The picture has to be on disk before the second form opens. save() returns false if Qt has
    // no writer for the ICO format, and the test then stops here rather than blaming the form.
    ASSERT_TRUE(image.save(data.path() + "/Tavo.ico", "ICO"));
    auto* withPicture = new StartForm;
    withPicture->Open("6.74");
    EXPECT_TRUE(withPicture->HasPicture());
    delete withPicture;
}
