#pragma once
// The " Spots History Options" dialog: the spot history grid's columns, time base, column fitting, row
// limit, colours by need status, grid colours and font, and the number of spots the alert history keeps
// (TavoInfo::lSpotsSaved). Save checks the two counts, stores everything in SpotHistoryInfo, writes
// "histinfo.ini" and, when the kept count changed, the option file. A font picked in the font dialog is
// taken at once; Cancel and the close box set it back.

#include <QDialog>
#include <array>
#include <cstdint>

class QCheckBox;
class QLabel;
class QLineEdit;

class SpotHistoryEnv : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 243;
    static constexpr int32_t kCountLimit = 10000;

    enum Square : int { NeedNone, NeedBand, NeedAll, Fore, Back, kSquares };

    // served: the spot history window, whose text boxes take a changed font on Save (may be null).
    explicit SpotHistoryEnv(QWidget* served = nullptr, QWidget* parent = nullptr);

    // True only after a successful Save.
    bool bOKFlag = false;

    int32_t SquareValue(int square) const { return colors_[size_t(square)]; }
    // Asks for a colour, starting on the colour last picked in this dialog (black at first).
    bool ColorDialog(int32_t& color);
    void FontClick();
    void ResetSpotColors();
    void ResetGridColors();
    void SaveClick();
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SquareSet(int square, int32_t value);
    void SquareClick(int square);
    bool CountCheck(QLineEdit* box, int32_t minimum, const QString& name, int32_t& value);

    QWidget* served_ = nullptr;
    std::array<int32_t, kSquares> colors_{};
    std::array<QLabel*, kSquares> squares_{};
    std::array<QCheckBox*, 13> columns_{};
    QCheckBox* useUTC_ = nullptr;
    QCheckBox* autoSize_ = nullptr;
    QLineEdit* spotsSaved_ = nullptr;
    QLineEdit* spotsDisplayed_ = nullptr;
    QLineEdit* font_ = nullptr;
    QString openingFont_;
    int32_t lastPicked_ = 0;
};
