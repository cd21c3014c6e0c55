#pragma once
// The main window with stand-ins behind its Modify and Select buttons where nothing else answers them
// yet, the rig and callbook seams cleared, and helpers that click and double-click a field as the mouse
// does.

#include "logdb/QsoSources.h"
#include "logwindow/tests/LogFormFixture.h"
#include "refdata/MBandsModes.h"
#include "refdata/MPrefixes.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

class EntryFieldsTest : public LogFormTest {
protected:
    void TearDown() override
    {
        QsoSources::Seams() = QsoSources::Hooks();
        MPrefixes::TablesReset();
        MBandsModes::Table() = MBandsModes::Tables();
        LogFormTest::TearDown();
    }

    QPushButton* Button(const char* name) const
    {
        return LogForm::Loaded()->findChild<QPushButton*>(QString::fromLatin1(name));
    }

    // Stand-ins for the accept routines behind the Modify and Select buttons, each click recorded. They
    // act only where a real routine has not already: Modify switches a browsed entry to modify mode,
    // Select accepts a modified entry that has a call.
    void ButtonsStandIn()
    {
        LogForm* form = LogForm::Loaded();
        QObject::connect(Button("CommandModify"), &QPushButton::clicked, form, [this, form] {
            clicks << "Modify";
            if (form->iLogMode == 3)
                form->LogModeSwitch(6);
        });
        QObject::connect(Button("CommandSelect"), &QPushButton::clicked, form, [this, form] {
            clicks << "Select";
            if (form->iLogMode == 6 && !form->Field("CallText")->text().trimmed().isEmpty())
                form->LogModeSwitch(3);
        });
    }

    // A left click, then the double-click that follows it.
    static void DoubleClick(QWidget* field)
    {
        QTest::mouseClick(field, Qt::LeftButton);
        const QPointF at(field->rect().center());
        QMouseEvent event(QEvent::MouseButtonDblClick, at, field->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(field, &event);
    }

    QStringList clicks;
};
