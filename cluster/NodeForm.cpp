/*
 * Lets the operator pick or type the name of a node file. Load fills the list from the data area
 * and must run before the dialog is shown; OK and SetText both go through Check, which leaves the
 * result in sNodeName and bOKFlag.
 */
#include "cluster/NodeForm.h"

#include "cluster/ComboPrompt.h"
#include "core/MCommon.h"
#include "core/MMsgBox.h"
#include "core/ProgramOptions.h"
#include "core/TavoInfo.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

NodeForm::NodeForm(QWidget* owner) : QDialog(owner)
{
    const ComboPrompt prompt = ComboPromptBuild(this, QStringLiteral("NodeForm"), QStringLiteral(" Node"),
                                                QStringLiteral("Node"), 220);
    node_ = prompt.combo;
    connect(prompt.ok, &QPushButton::clicked, this, [this] {
        // A refused name keeps the dialog open. An empty one passes Check and closes it as
        // accepted with bOKFlag false, so the flag has to be read as well.
        if (Check())
            accept();
    });
    connect(prompt.cancel, &QPushButton::clicked, this, [this] {
        // Check may have set the flag earlier, so cancelling takes it back.
        bOKFlag = false;
        reject();
    });
    setFixedSize(sizeHint());
}

QStringList NodeForm::NodeNames(const QString& folder)
{
    QDir dir(folder);
    QStringList names;
    // Listed without regard to letter case; the real names stay as they are on the disk.
    for (const QString& file : dir.entryList(QDir::Files, QDir::Name)) {
        if (!file.endsWith(QLatin1String(".nod"), Qt::CaseInsensitive))
            continue;
        names << file.left(file.size() - 4).toUpper();
        // The limit counts in directory order, before the final sort, so names beyond the first
        // 150 found are missing.
        if (names.size() >= 150)
            break;
    }
    names.sort(Qt::CaseInsensitive);
    return names;
}

bool NodeForm::Load()
{
    const QString folder = ProgramOptions::Current().sDataAreaName;
    try {
        bOKFlag = false;
        const QStringList names = NodeNames(folder);
        node_->addItems(names);
        const QString last = TavoInfo::Current().sPktNodeLast;
        // Without a last used node the first name is offered; value(0) gives an empty string when
        // the folder has none.
        node_->setEditText(!last.isEmpty() ? last : names.value(0));
        node_->lineEdit()->setCursorPosition(int(node_->currentText().size()));
        MCommon::FormSetup(this, -1, 0, 0, 0);
        return true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't load nodes info from '") + folder + QStringLiteral("/*.nod'"),
                                  QStringLiteral("Node File"));
        return false;
    }
}

bool NodeForm::SetText(const QString& text)
{
    node_->setEditText(text);
    return Check();
}

bool NodeForm::Check()
{
    const QString text = node_->currentText().trimmed();
    // Only the part after the last slash is tested for a dot, so "v1.2/home" passes. "home.txt" is
    // refused, and "home.nod" is stored as "home".
    const QString name = text.mid(text.lastIndexOf(QLatin1Char('/')) + 1);
    const bool nod = text.endsWith(QLatin1String(".nod"), Qt::CaseInsensitive);
    if (name.contains(QLatin1Char('.')) && !nod) {
        MMsgBox::ErrorMessageShow(QStringLiteral("No file extensions other than \".nod\" allowed"), nullptr,
                                  QStringLiteral("Node file name"));
        bOKFlag = false;
        return false;
    }
    sNodeName = nod ? text.left(text.size() - 4) : text;
    bOKFlag = !sNodeName.isEmpty();
    return true;
}
