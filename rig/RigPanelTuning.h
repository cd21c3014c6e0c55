#pragma once
// What the rig panel's controls compute, apart from the window: the frequency a step gives (MHz, 100, 10,
// 5 and 1 kHz, to the next or previous HF band), the slider's kHz within the rig's MHz, which memory
// slot a button of a bank shows, the next rig memory for the wheel, and typed frequencies. The window
// (RigPanel) records requests and carries them out on its timer with these answers.

#include <QString>
#include <cstdint>
#include <functional>

namespace RigPanelTuning {

// Step kinds of the step buttons, the wheel and FrequencyStep.
enum StepKind : int {
    StepSame = 0,  // the rig's own frequency and mode sent back
    StepMHz = 1,
    Step100k = 2,
    Step10k = 3,
    Step5k = 4,
    Step1k = 5,
    StepBand = 6,
    StepMemories = 7,
    StepDisable = 8,
};

// Steps are sent only inside these limits; typed frequencies are taken inside the wider ones.
constexpr int64_t kStepLowHz = 100000;
constexpr int64_t kStepHighHz = 54000000;
constexpr int64_t kTypedLowHz = 100000;
constexpr int64_t kTypedHighHz = 60000000;

// The kind of a step button's middle caption ("mHz", "100", "10", "5", "1", "Band"; else StepSame).
int StepKindOfCaption(const QString& caption);
// The wheel list's items by kind ("1 mHz" ... "Disable"), and back (-1 for an unknown text).
QString WheelItemOfKind(int kind);
int WheelKindOfItem(const QString& item);

// The frequency one step of kind 0-6 from f gives (not yet checked against the limits).
int64_t StepFrequency(int kind, int direction, int64_t f);
bool StepAllowed(int64_t hz);
// The lower edge (Hz) of the next (+1) or previous (-1) HF band from f, 160 m and 10 m wrapping round.
int64_t BandStep(int64_t f, int direction);

// The slider's position for a frequency (kHz within its MHz), and the frequency a position gives within
// the MHz of f.
int SliderKHz(int64_t hz);
int64_t SliderFrequency(int kHz, int64_t f);

// The slot button n (from 1) of bank b shows; how many buttons a bank shows at a count.
int ButtonSlot(int bank, int n);
int ButtonsShown(int count, int bank);

// The next rig slot from current in the direction, trying at most max - 1 slots and wrapping; 0 when
// there is none. isRig tells whether a slot holds a rig setting.
int NextRigMemory(int current, int direction, int max, const std::function<bool(int)>& isRig);

// A typed frequency in MHz (or kHz) as Hz; False when it is not a number or outside the typed limits.
bool TypedFrequency(const QString& text, bool kHz, int64_t& hz);
// Why TypedFrequency refused a text: "Rig Panel: 61 MHz is outside 0.1-60 MHz; nothing was sent".
QString TypedFrequencyRefusal(const QString& text, bool kHz);

// The caption texts: " 14.025 CW" after the slider, "14.025 CW" after a step.
QString MHzText(int64_t hz);

}  // namespace RigPanelTuning
