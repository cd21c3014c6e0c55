#pragma once
// The " Colors" dialog: text, background and field colours of the main log window, of the cluster window
// and of all other windows. Colours are 32-bit values as the options keep them: an RGB value or a system
// colour reference (&H80000008 window text ...); the swatches hold the edited values, references
// included, until Save. The cluster window's field colour follows its background.

#include <QDialog>
#include <array>
#include <cstdint>

class QLabel;

class ColorEnv : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 50;

    // The swatches, in the order of the colour members they edit.
    enum Swatch : int { LogText, LogBack, LogFields, PktText, PktBack, OtherText, OtherBack, OtherFields, kSwatches };

    explicit ColorEnv(QWidget* parent = nullptr);

    // Loads the dialog, centres it over the owner and runs it modal.
    static void ShowFor(QWidget* owner);

    // Asks for a colour, starting on the colour last picked while the dialog is loaded (black at first).
    // True with the choice in color; False, color unchanged, when the operator cancels.
    bool ColorDialog(int32_t& color);

    // The value a swatch holds now.
    int32_t SwatchValue(int swatch) const { return values_[size_t(swatch)]; }

    void ResetClick();
    void SaveClick();

private:
    void SwatchSet(int swatch, int32_t value);
    void ColorButtonClick(int swatch);

    std::array<int32_t, kSwatches> values_{};
    std::array<QLabel*, kSwatches> swatches_{};
    int32_t lastPicked_ = 0;
};
