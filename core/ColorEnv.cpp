/*
 * Edits eight colours as a working copy and hands them to the settings and the open windows on
 * Save. One index ties everything together: it selects the entry in kSwatchDefs, the number in
 * values_ and the label in swatches_. The constructor loads the stored colours through SwatchSet,
 * and the colour buttons and Reset change them the same way. SaveClick alone writes to TavoInfo,
 * so Cancel has nothing to undo.
 */
#include "core/ColorEnv.h"

#include "core/FormControls.h"
#include "core/MCommon.h"
#include "core/MFormSetup.h"
#include "core/MHelp.h"
#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "core/WindowRegistry.h"
#include "platform/Ui.h"

#include <QColor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// System colour references: window text, window background, button face.
constexpr int32_t kWindowText = int32_t(0x80000008u);
// The constants are written as unsigned because the top bit is set; as int32_t they are negative,
// this one -2147483643. Code that handles these colours must not take a negative number for an
// error.
constexpr int32_t kWindowBack = int32_t(0x80000005u);
constexpr int32_t kButtonFace = int32_t(0x8000000Fu);

// One row of the form: the title of its group box, the object name and caption of its button, the
// object name of its swatch, and the colour that Reset gives it.
struct SwatchDef {
    const char* frame;
    const char* button;
    const char* caption;
    const char* box;
    int32_t reset;
};

// The order must match the Swatch enum and the stored array in the constructor, because all three
// are read with the same index. Entries with the same frame title must also stay next to each
// other: the constructor starts a new group box whenever the title changes.
const SwatchDef kSwatchDefs[ColorEnv::kSwatches] = {
    {"Log Window", "CmdLogText", "Text", "LogTextBox", kWindowText},
    {"Log Window", "CmdLogBack", "Background", "LogBackBox", kWindowBack},
    {"Log Window", "CmdLogFields", "Fields", "LogFieldsBox", kWindowBack},
    {"Packet Window", "CmdPktText", "Text", "PktTextBox", kWindowText},
    {"Packet Window", "CmdPktBack", "Background", "PktBackBox", kWindowBack},
    {"Other Windows", "CmdOtherText", "Text", "OtherTextBox", kWindowText},
    {"Other Windows", "CmdOtherBack", "Background", "OtherBackBox", kButtonFace},
    {"Other Windows", "CmdOtherFields", "Fields", "OtherFieldsBox", kWindowBack},
};

// Takes the name before the caption, the other way round from FormControls::Button, to follow the
// order of the table.
QPushButton* Button(QWidget* parent, const char* name, const char* caption, bool isDefault = false)
{
    return FormControls::Button(parent, QString::fromLatin1(caption), QString::fromLatin1(name), isDefault);
}

// Re-colours a registered window (text, background, fields) and redraws it.
void Recolour(QWidget* window, int32_t fore, int32_t back, int32_t fields)
{
    // The colours are set first; update() only schedules a repaint, which comes once control is
    // back in the event loop.
    MFormSetup::FormColorsApply(window, MFormSetup::kColorsApply, fore, back, fields);
    window->update();
}

}  // namespace

ColorEnv::ColorEnv(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ColorEnv"));
    setWindowTitle(QStringLiteral(" Colors"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* frames = new QHBoxLayout;
    QGroupBox* frame = nullptr;
    QGridLayout* grid = nullptr;
    for (int i = 0; i < kSwatches; ++i) {
        const SwatchDef& def = kSwatchDefs[i];
        // True for the first entry and at each change of title, at indexes 0, 3 and 5, which gives
        // groups of three, two and three rows.
        if (!frame || frame->title() != QLatin1String(def.frame)) {
            frame = new QGroupBox(QString::fromLatin1(def.frame), this);
            grid = new QGridLayout(frame);
            frames->addWidget(frame, 0, Qt::AlignTop);
        }
        auto* swatch = new QLabel(frame);
        swatch->setObjectName(QLatin1String(def.box));
        swatch->setFrameShape(QFrame::Box);
        // Makes the label fill its area with its palette's background colour; a plain label leaves
        // that area unpainted.
        swatch->setAutoFillBackground(true);
        swatch->setFixedSize(swatch->fontMetrics().height() * 2, swatch->fontMetrics().height() + 6);
        swatches_[size_t(i)] = swatch;
        QPushButton* button = Button(frame, def.button, def.caption);
        // The index is captured by value, so each button keeps its own number after the loop has
        // moved on.
        connect(button, &QPushButton::clicked, this, [this, i] { ColorButtonClick(i); });
        // Read once, before either widget is added, so that the button and its swatch land in the
        // same new row.
        const int row = grid->rowCount();
        grid->addWidget(button, row, 0);
        grid->addWidget(swatch, row, 1);
    }

    QPushButton* reset = Button(this, "CmdReset", "&Reset");
    QPushButton* save = Button(this, "CmdSave", "&Save", true);
    QPushButton* cancel = Button(this, "CmdCancel", "&Cancel");
    connect(reset, &QPushButton::clicked, this, &ColorEnv::ResetClick);
    connect(save, &QPushButton::clicked, this, &ColorEnv::SaveClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(frames);
    layout->addLayout(FormControls::CentredRow({reset, save, cancel, FormControls::HelpButton(this, kHelpContext)}));

    MHelp::HelpContextSet(this, kHelpContext);
    MCommon::FormSetup(this, -1, 0, 0, 0);
    const TavoInfo& info = TavoInfo::Current();
    // Listed in the order of the Swatch enum. The packet window's field colour is absent because
    // it has no swatch.
    const int32_t stored[kSwatches] = {info.lColorLogFore,   info.lColorLogBack,    info.lColorLogFields,
                                       info.lColorPktFore,   info.lColorPktBack,    info.lColorOtherFore,
                                       info.lColorOtherBack, info.lColorOtherFields};
    for (int i = 0; i < kSwatches; ++i)
        SwatchSet(i, stored[i]);
}

void ColorEnv::ShowFor(QWidget* owner)
{
    ColorEnv dialog(owner);
    if (owner)
        MFormSetup::FormCenterOnOwner(&dialog, owner);
    Ui::RunModal(dialog);
}

// The one place that changes a swatch. It sets the number and the painted label together, so what
// is shown and what Save stores do not drift apart.
void ColorEnv::SwatchSet(int swatch, int32_t value)
{
    values_[size_t(swatch)] = value;
    MFormSetup::SwatchPaint(swatches_[size_t(swatch)], value);
}

// lastPicked_ is both the starting colour and the result, and is shared by all swatches: after red
// is picked for one, the next button opens on red.
bool ColorEnv::ColorDialog(int32_t& color)
{
    if (!MFormSetup::ColorAsk(this, lastPicked_))
        return false;
    color = lastPicked_;
    return true;
}

// The 0 is never shown or stored: color is used only when ColorDialog returned true and filled it.
void ColorEnv::ColorButtonClick(int swatch)
{
    int32_t color = 0;
    if (ColorDialog(color))
        SwatchSet(swatch, color);
}

// Changes only the working copy. The settings and the open windows keep their colours until Save.
void ColorEnv::ResetClick()
{
    for (int i = 0; i < kSwatches; ++i)
        SwatchSet(i, kSwatchDefs[i].reset);
}

void ColorEnv::SaveClick()
{
    // The colours go into the settings before the windows are told, as the call for the packet
    // window passes no colours along. The log window gets its three directly, and is skipped when
    // none is registered.
    TavoInfo& info = TavoInfo::Current();
    info.lColorLogFore = values_[LogText];
    info.lColorLogBack = values_[LogBack];
    info.lColorLogFields = values_[LogFields];
    if (QWidget* log = WindowRegistry::Current().oLogForm)
        Recolour(log, info.lColorLogFore, info.lColorLogBack, info.lColorLogFields);

    // The cluster window has no field colour of its own here: its fields take its background.
    info.lColorPktFore = values_[PktText];
    info.lColorPktBack = values_[PktBack];
    info.lColorPktFields = values_[PktBack];
    // The open cluster window takes them whole: its controls and the text it shows.
    const auto& packetColors = WindowRegistry::Current().PacketColorsApply;
    // Both tests are needed: the window has to be open, and a function has to be registered before
    // it can be called.
    if (Tavo::Get().bPacketWindowOpen && packetColors)
        packetColors();

    // Other windows take their colours when they next load.
    info.lColorOtherFore = values_[OtherText];
    info.lColorOtherBack = values_[OtherBack];
    info.lColorOtherFields = values_[OtherFields];
    info.ConfigWrite();
    accept();
}
