// The main window as start-up brings it up.

#include "app/tests/ComposedTavo.h"

namespace {

// The window system handles given to the main window, in order.
class NativeWindows : public QObject {
public:
    QList<WId> handles;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WinIdChange && watched->objectName() == QLatin1String("LogForm"))
            if (const WId id = static_cast<QWidget*>(watched)->internalWinId())
                handles << id;
        return false;
    }
};

}  // namespace

// A script that finds the main window while the program starts keeps finding it: the window system gets
// one window for it, made once, whether the last run left it normal, minimised or maximised.
TEST_F(ComposedTavo, TheMainWindowGetsOneNativeWindow)
{
    OptionLines(QStringLiteral("Log Window"), QStringLiteral("LogState=2"));
    NativeWindows windows;
    qApp->installEventFilter(&windows);
    ASSERT_TRUE(Start(3));
    QCoreApplication::processEvents();
    qApp->removeEventFilter(&windows);
    EXPECT_EQ(windows.handles, QList<WId>{Main().winId()});
}
