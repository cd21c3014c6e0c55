// Tavo as start-up composes it, the sidetone on a wave device that cannot open (a stand-in library that
// fails as the real one does with no sound device, and reports through the program's exported hook): a
// needed spot's CW announcement says so on the cluster window's status line and opens no box; the CW
// keyboard's sending shows the library's box, once. (The real library is process-wide and keeps the
// lines it started with; the CW tests drive it without a sound device.)

#include "app/tests/ComposedTavo.h"

#include "cluster/PktForm.h"
#include "core/MStatBar.h"
#include "cw/CWKBForm.h"
#include "cw/CWLibrary.h"
#include "platform/LibraryHooks.h"
#include "testsupport/ClusterSim.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <dlfcn.h>

namespace {

const QString kOpenTitle = QStringLiteral("Brevon - Initialize sound card");
const QString kOpenFailure = QStringLiteral("Couldn't open wave device, status = ");

// The library's sidetone with no sound device: the first element queued after a device is selected
// opens it, which fails and is reported through the program's hook; the device then stays marked open
// (and silent) until code 1 or 2 closes it or code 7 selects another. Elements are sent at once.
class NoSoundLibrary {
public:
    int16_t operator()(int32_t code, int32_t, int32_t b)
    {
        using Hook = void (*)(const char* text, const char* title);
        switch (code) {
        case 1:
        case 2:
            device_ = 0;
            open_ = false;
            break;
        case 7:
            if (open_ && (b == 2 ? 1 : b) != device_)
                open_ = false;
            device_ = b == 2 ? 1 : b;
            break;
        case 5:
            if (!open_ && device_ == 4) {
                auto hook = reinterpret_cast<Hook>(dlsym(RTLD_DEFAULT, "BrevonLibraryMessageBox"));
                if (hook)
                    hook("Couldn't open wave device, status = 6.\nNo driver loaded for device.",
                         "Brevon - Initialize sound card");
            }
            open_ = true;
            break;
        default:
            break;
        }
        return 0;
    }

private:
    int device_ = 0;
    bool open_ = false;
};

class CWSoundFailure : public ComposedTavo {
protected:
    void SetUp() override
    {
        ComposedTavo::SetUp();
        CWLibrary::Replace([library = std::make_shared<NoSoundLibrary>()](int32_t code, int32_t a, int32_t b) {
            return (*library)(code, a, b);
        });
    }

    void TearDown() override
    {
        ComposedTavo::TearDown();
        CWLibrary::Replace({});
        LibraryHooks::Seams() = {};
    }

    // Starts Tavo with the CW sidetone on the wave device and no keying port.
    bool StartWithWaveSidetone()
    {
        // K is known but confirmed nowhere: its spots are announced "!!".
        TestSupport::WriteBytes(DataPath(QStringLiteral("Totals")),
                                "       SSB  CW 160  80  40  30  20  17  15  12  10   6 TTY\r\n"
                                "W      --- --- --- --- --- --- --- --- --- --- --- --- ---\r\n");
        if (!Start())
            return false;
        TavoInfo& info = TavoInfo::Current();
        info.sCWPort.clear();
        info.iCWPortNum = 0;
        info.iCWSpeed = 99;
        info.bCWSidetoneEnable = true;
        info.iCWSidetoneDevice = 4;
        info.bCWPTTEnable = false;
        info.iDXAllowCWSpots = 1;
        info.bDXAllowVoiceSpots = false;
        scope.ui.ClearRecords();
        return true;
    }
};

TEST_F(CWSoundFailure, AnnouncedSpotsSayItOnTheClusterStatusLineWithoutABox)
{
    ClusterSim sim;
    ASSERT_TRUE(StartWithWaveSidetone());
    ClusterWindowOpen(sim);
    ASSERT_TRUE(sim.WaitForClient());
    PktForm* cluster = PktForm::Loaded();
    ASSERT_NE(cluster, nullptr);

    sim.Send("DX de W3LPL:     14025.0  K1ABC        CQ up 2                        1132Z\r\n"
             "DX de VE3EJ:      7012.2  W2XYZ        599 tnx                        1133Z\r\n");
    QLabel* status = MStatBar::Panel(cluster, 1);
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(WaitFor([status] { return status->text().contains(QLatin1String("Couldn't open wave device")); }))
        << status->text().toStdString() << "\n" << Boxes().join('\n').toStdString();
    EXPECT_TRUE(status->text().startsWith(kOpenTitle + QStringLiteral(": ") + kOpenFailure))
        << status->text().toStdString();
    EXPECT_TRUE(WaitFor([] { return HistoryShows("W2XYZ") && MCWSubs::CWPendingCount(2) == 0; }));
    EXPECT_TRUE(scope.ui.Records().isEmpty()) << Boxes().join('\n').toStdString();
}

TEST_F(CWSoundFailure, KeyboardSendingShowsTheLibrarysBoxOnce)
{
    ASSERT_TRUE(StartWithWaveSidetone());
    Choose(QStringLiteral("ReqShowKeyboard"));
    CWKBForm* keyboard = CWKBForm::Loaded();
    ASSERT_NE(keyboard, nullptr);
    auto* inBox = keyboard->findChild<QLineEdit*>(QStringLiteral("InBox"));
    ASSERT_NE(inBox, nullptr);
    const auto sent = [inBox] { return inBox->text().isEmpty() && MCWSubs::CWPendingCount(1) == 0; };
    for (const QString& text : {QStringLiteral("EE"), QStringLiteral("T")}) {
        QTest::keyClicks(inBox, text);
        EXPECT_TRUE(WaitFor(sent, 30000));
    }
    // Besides the one note that no keying port is set.
    ASSERT_EQ(scope.ui.Records().size(), 2) << Boxes().join('\n').toStdString();
    EXPECT_EQ(scope.ui.Records()[0].title, QStringLiteral("Select CW Port"));
    EXPECT_EQ(scope.ui.Records()[1].title, kOpenTitle);
    EXPECT_TRUE(scope.ui.Records()[1].text.startsWith(kOpenFailure)) << scope.ui.Records()[1].text.toStdString();
    Choose(QStringLiteral("ReqShowKeyboard"));
}

}  // namespace
