/*
 * Joins the cluster window, the spot code and the QSOs window through their callback tables. A
 * received line is parsed into an Alert, whose fields are copied into a PktSpot that also carries
 * the Alert itself; once the spot is accepted, that same object is taken out again and passed to
 * the spot windows. Callbacks that act on the cluster or QSOs window look it up on each call and
 * do nothing while it is not loaded.
 */
#include "app/TavoPacketLinks.h"

#include "cluster/MPacket.h"
#include "cluster/PktForm.h"
#include "cluster/PktLinks.h"
#include "cw/CWSettings.h"
#include "logwindow/QSOsForm.h"
#include "platform/LibraryHooks.h"
#include "spots/Alert.h"
#include "spots/MAlerts.h"
#include "spots/MSpeech.h"
#include "spots/PktEnv.h"
#include "spots/SpotWindows.h"

namespace TavoPacketLinks {

namespace {

// Returns False without touching spot when the line does not parse. The record is shared, so the
// Alert lives on after this call for as long as a copy of the spot holds it.
bool SpotParse(const QString& line, PktSpot& spot)
{
    auto alert = std::make_shared<Alert>();
    if (!alert->SetInfoFromSpot(line))
        return false;
    spot.sCallsign = alert->sCallsign;
    spot.sPrefix = alert->sPrefix;
    spot.sFreqKHz = alert->sFreqKHz;
    spot.sMode = alert->sMode;
    spot.sAlertMessage = alert->sAlertMessage;
    spot.lFreqHz = alert->lFreqHz;
    spot.xHeading = alert->xHeading;
    spot.iFlags = alert->iFlags;
    spot.iNeedStatus = alert->iNeedStatus;
    spot.iBandIndex = alert->iBandIndex;
    spot.iModeIndex = alert->iModeIndex;
    spot.iPrefixIndex = alert->iPrefixIndex;
    spot.record = alert;
    return true;
}

// The cast checks nothing at run time: record must hold an Alert, as SpotParse stores it, or be
// null, which gives a null result.
AlertRef Record(const PktSpot& spot)
{
    return std::static_pointer_cast<Alert>(spot.record);
}

}  // namespace

void Install()
{
    PktForm::Register();
    PktLinks::LinkSet& links = PktLinks::Seams();
    links.SpotParse = SpotParse;
    // The recent ring (with the alert history and the duplicate check) and the spot windows share the
    // record.
    links.SpotAccepted = [](const PktSpot& spot) {
        if (const AlertRef alert = Record(spot))
            MSpotWindows::SpotAccepted(alert);
    };
    links.CallsignSpeak = [](const PktSpot& spot) { MSpeech::CallsignSpeak(spot.sCallsign, spot.iBandIndex, spot.iModeIndex); };
    links.StatusFileMarkNotLoaded = MAlerts::StatusFileMarkNotLoaded;
    links.PktEnvShow = [](int tab, QWidget* owner) { PktEnv::ShowFor(owner, tab); };
    // The QSOs window's note goes to the cluster window, and its Note controls follow that window.
    QSOsForm::Seams().PacketDisplayLine = [](const QString& line) {
        if (PktForm* form = PktForm::Loaded())
            form->DisplayLine(line);
    };
    MPacket::Seams().QSOsWindowRedraw = [] {
        if (QSOsForm* form = QSOsForm::Loaded())
            form->WindowRedraw();
    };
    PktEnv::Links& options = PktEnv::Seams();
    options.MessageMenuSet = [](int index, const QString& message) {
        if (PktForm* form = PktForm::Loaded())
            form->SetPacketMessageMenuItem(index, message);
    };
    options.FontApply = [] {
        if (PktForm* form = PktForm::Loaded())
            form->PacketFontApply();
    };
    options.VoiceFolderCheck = [] { MSpeech::VoiceFolderCheck(); };
    // The state passed in is not used; an open window is only told to set its menu states.
    options.InternetItemsEnable = [](bool) {
        if (PktForm* form = PktForm::Loaded())
            form->MenuStatesSet();
    };
    CWLinks::Seams().PacketMessageMenuSet = [](int index, const QString& message) {
        if (PktForm* form = PktForm::Loaded())
            form->SetCWMessageMenuItem(index, message);
    };
    MAlerts::LinkSet& alerts = MAlerts::Links();
    alerts.StatusLine = [](const QString& text) {
        if (PktForm* form = PktForm::Loaded())
            form->SetFadeMessage(text);
    };
    // The CW library's failures while it announces a spot: a line there too, never a box.
    LibraryHooks::Seams().StatusLine = MAlerts::StatusReport;
    alerts.StatusLoading = [](bool loading) {
        int& flags = MPacket::Get().iPacketFlags;
        // Changes only the FlagTotalsLoading part, since the other packet flags share the same
        // integer.
        flags = loading ? (flags | MPacket::FlagTotalsLoading) : (flags & ~MPacket::FlagTotalsLoading);
    };
}

}  // namespace TavoPacketLinks
