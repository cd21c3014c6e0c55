#include "cluster/NodeForm.h"

#include "core/MCommon.h"
#include "core/MHelp.h"
#include "core/MMsgBox.h"
#include "core/ProgramOptions.h"
#include "core/TavoInfo.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

NodeForm::NodeForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("NodeForm"));
    setWindowTitle(QStringLiteral(" Node"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    node_ = new QComboBox(this);
    node_->setObjectName(QStringLiteral("Node"));
    node_->setEditable(true);
    node_->setInsertPolicy(QComboBox::NoInsert);
    node_->setMinimumWidth(220);
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("Cancel"));
    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    help->setObjectName(QStringLiteral("CmdHelp"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(node_);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] {
        if (Check())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        bOKFlag = false;
        reject();
    });
    connect(help, &QPushButton::clicked, this, [] { MHelp::HelpShowContents(); });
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
