// The label layout commands: Options > Labels opens the label options dialog, its Custom button the
// chooser, which opens the editor on the chosen layout, comes back when the editor closes and hands back
// to the label options dialog when it closes.

#include "app/TavoStartup.h"
#include "core/LayoutPageInfo.h"
#include "core/ProgramOptions.h"
#include "core/TavoInfo.h"
#include "labels/LabelsEnv.h"
#include "layouts/LayoutEdit.h"
#include "layouts/LayoutSelect.h"
#include "layouts/LayoutServer.h"
#include "logwindow/LogForm.h"
#include "platform/Dao.h"
#include "testsupport/TestSupport.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>
#include <gtest/gtest.h>

TEST(LayoutLinks, ChooserOpensTheEditorAndComesBackAfterIt)
{
    QTemporaryDir data;
    TestSupport::ScriptedUiScope ui;
    ProgramOptions::Current().sDataAreaName = data.path();
    LayoutServer::ResetForTest();
    TavoStartup::LinksInstall();
    ASSERT_TRUE(LayoutServer::Get().LayoutDBOpen());
    {
        auto rs = LayoutServer::Get().LayoutDBGetRecordset(QString(), 1, false);
        LayoutHeader header;
        header.sLayoutName = QStringLiteral("QSL #2");
        header.xLayoutHeight = 1;
        header.xLayoutWidth = 3;
        ASSERT_TRUE(LayoutServer::Get().LayoutDBAddHeaderRecord(header, *rs));
    }
    TavoInfo::Current().oLayoutPageInfo(1).sLayoutName = QStringLiteral("QSL #2");

    // Without a person the menu command runs the dialog like a modal one, on the page asked for.
    ASSERT_TRUE(LogForm::Seams().LabelSetupShow);
    LogForm::Seams().LabelSetupShow(nullptr, 2);
    ASSERT_EQ(ui.ui.Records().size(), 1);
    EXPECT_EQ(ui.ui.Records()[0].title, " Mailing Labels Page Layout");
    ui.ui.ClearRecords();

    auto* labels = new LabelsEnv;
    labels->setAttribute(Qt::WA_DeleteOnClose);
    labels->show();
    QPushButton* custom = nullptr;
    for (auto* button : labels->findChildren<QPushButton*>(QStringLiteral("CmdCustomCreate")))
        if (button->property("index").toInt() == 1)
            custom = button;
    ASSERT_TRUE(custom);
    custom->click();
    EXPECT_FALSE(labels->isVisible());
    LayoutSelect* chooser = LayoutSelect::Loaded();
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->findChild<QComboBox*>(QStringLiteral("LayoutNames"))->currentText(), "QSL #2");
    chooser->findChild<QPushButton*>(QStringLiteral("CmdModify"))->click();

    LayoutEdit* editor = LayoutEdit::Current();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->windowTitle(), " Layout for \"QSL #2\"");
    EXPECT_TRUE(editor->isVisible());
    EXPECT_FALSE(chooser->isVisible());
    editor->findChild<QPushButton*>(QStringLiteral("CmdCancel"))->click();
    EXPECT_EQ(LayoutEdit::Current(), nullptr);
    EXPECT_TRUE(chooser->isVisible());
    EXPECT_TRUE(ui.ui.Records().isEmpty());

    chooser->close();
    EXPECT_TRUE(labels->isVisible());
    EXPECT_EQ(labels->GetLayoutName(), "QSL #2");
    labels->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(LabelsEnv::Loaded(), nullptr);
    LayoutServer::ResetForTest();
    TavoInfo::ResetCurrent();
    ProgramOptions::ResetCurrent();
}
