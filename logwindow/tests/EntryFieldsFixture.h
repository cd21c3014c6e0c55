#pragma once
// The main window with the rig and callbook seams and the reference tables cleared after each test, and
// a double-click on a field as the mouse makes it.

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

    // A left click, then the double-click that follows it.
    static void DoubleClick(QWidget* field)
    {
        QTest::mouseClick(field, Qt::LeftButton);
        const QPointF at(field->rect().center());
        QMouseEvent event(QEvent::MouseButtonDblClick, at, field->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(field, &event);
    }

};
