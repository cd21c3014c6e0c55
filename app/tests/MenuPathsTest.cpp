// The menu paths the program's texts name ("Labels/Print QSL Label List"): the help pages, the read-me
// and hints files, the about box and the label options' notes. Each must be a menu and an item of it as
// the started program composes them, so that an operator who follows the text finds the item.

#include "app/tests/ComposedTavo.h"
#include "cluster/PktForm.h"
#include "core/HelpAbout.h"
#include "labels/LabelsEnv.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTextDocument>
#include <algorithm>

namespace {

// Every path of a menu's items as an operator reads it ("Import/Export/Export 'CSV' File",
// "Awards/DXCC/DXCC Totals"), visible items only; a submenu's path is marked by a "/" at its end.
void PathsAdd(const QString& above, QMenu* menu, QStringList& paths)
{
    for (QAction* item : menu->actions()) {
        if (item->isSeparator() || !item->isVisible())
            continue;
        const QString path = above + QLatin1Char('/') + Ui::PlainCaption(item->text());
        paths << (item->menu() ? path + QLatin1Char('/') : path);
        if (item->menu())
            PathsAdd(path, item->menu(), paths);
    }
}

// A help page's text as its reader sees it.
QString PageText(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

bool WordCharacter(QChar c)
{
    return c.isLetterOrNumber();
}

}  // namespace

class MenuPaths : public ComposedTavo {};

TEST_F(MenuPaths, EveryPathATextNamesIsInTheMenus)
{
    ClusterSim sim;
    ASSERT_TRUE(Start());
    ClusterWindowOpen(sim);
    ASSERT_TRUE(sim.WaitForClient());
    for (const char* item : {"ReqShowSpotsMap", "ReqShowSpotsHistory", "ReqShowQSOs"})
        if (!Main().MenuItem(QString::fromLatin1(item))->isChecked())
            Choose(QString::fromLatin1(item));

    // The menus of every window up: their titles and the paths of their items.
    QStringList titles, paths;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            for (QMenuBar* bar : window->findChildren<QMenuBar*>())
                for (QAction* menu : bar->actions())
                    if (menu->menu() && menu->isVisible()) {
                        titles << Ui::PlainCaption(menu->text());
                        PathsAdd(titles.last(), menu->menu(), paths);
                    }
    ASSERT_TRUE(titles.contains(QStringLiteral("Labels")) && titles.contains(QStringLiteral("Send")));

    // The texts, by where they come from.
    QMap<QString, QString> texts;
    const QDir help(TestSupport::SourceDir() + QStringLiteral("/data/help"));
    for (const QString& page : help.entryList({QStringLiteral("*.htm")}, QDir::Files))
        texts[page] = PageText(QString::fromUtf8(TestSupport::ReadBytes(help.filePath(page))));
    ASSERT_GT(texts.size(), 50);
    for (const char* file : {"ReadMe.txt", "Hints.txt"})
        texts[QLatin1String(file)] =
            QString::fromUtf8(TestSupport::ReadBytes(TestSupport::SourceDir() + "/data/" + QLatin1String(file)));
    for (QLabel* label : HelpAbout::Load().findChildren<QLabel*>())
        texts[QStringLiteral("about box")] += label->text() + QLatin1Char('\n');
    {
        LabelsEnv labels;
        labels.show();
        auto* combine = labels.findChild<QCheckBox*>(QStringLiteral("Combine"));
        ASSERT_NE(combine, nullptr);
        scope.ui.ClearRecords();
        combine->click();
        combine->click();
        texts[QStringLiteral("label options")] = Boxes().join(QLatin1Char('\n'));
        ASSERT_EQ(Boxes().size(), 2);
    }

    // A menu's title followed by "/" at the start of a word begins a path: the whole path of an item follows,
    // up to the end of a word (below a submenu, an item of it).
    QStringList named, missing;
    for (auto text = texts.cbegin(); text != texts.cend(); ++text) {
        const QString& t = text.value();
        for (qsizetype at = 0; at < t.size(); ++at) {
            const QStringView rest = QStringView(t).mid(at);
            if ((at > 0 && WordCharacter(t.at(at - 1))) ||
                std::none_of(titles.cbegin(), titles.cend(),
                             [&](const QString& title) { return rest.startsWith(title + QLatin1Char('/')); }))
                continue;
            qsizetype found = 0;  // the length of the path found
            for (const QString& path : paths) {
                const bool submenu = path.endsWith(QLatin1Char('/'));
                const QStringView whole = submenu ? QStringView(path).chopped(1) : QStringView(path);
                if (!rest.startsWith(whole))
                    continue;
                const QChar next = rest.size() == whole.size() ? QChar() : rest.at(whole.size());
                if (!WordCharacter(next) && !(submenu && next == QLatin1Char('/')))
                    found = std::max(found, whole.size());
            }
            (found ? named : missing) << text.key() + QStringLiteral(": ") + rest.left(found ? found : 50).toString();
            at += std::max<qsizetype>(found, 1) - 1;  // an item's caption may hold a "/" ("File/Clipboard")
        }
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(named.size(), 20) << named.join(QLatin1Char('\n')).toStdString();
}
