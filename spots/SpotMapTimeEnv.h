#pragma once
// The dialog " Spots Map - Times, Colors, Etc.": spot lifetime and highlight time, the most spots shown,
// which spots show, UTC or local times, the colours by need status, the map's foreground and background
// colours and the font. Colours show in small squares and are stored by Save; a font picked changes the
// setting at once and Cancel sets it back. Save checks the fields and writes "spotinfo.ini".
//
// Controls: "NeedNone", "NeedBand", "NeedAll", "ForeBox", "BackBox" (squares) with "CmdNeedNone",
// "CmdNeedBand", "CmdNeedAll", "CmdFore", "CmdBack", "CmdReset", "CmdResetWindow", "DurationMin",
// "DurationSec", "HighlightMin", "HighlightSec", "SpotsMax", "ShowUnNeeded", "ShowInhibited", "UseUTC",
// "CmdFont", "SpotFont", "CmdExit" (Save), "CmdCancel", "CmdHelp".

#include <QDialog>
#include <QString>
#include <cstdint>

class QCheckBox;
class QFrame;
class QLineEdit;

class SpotMapTimeEnv : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 242;

    explicit SpotMapTimeEnv(QWidget* parent = nullptr);

    void CmdExitClick();
    // Cancel and the close box: the font goes back to what it was when the dialog opened.
    void reject() override;
    // Colour square i (0 NeedNone .. 4 BackBox): the colour dialog.
    void ColourPick(int square);
    void CmdFontClick();
    int32_t SquareColour(int square) const { return colours_[square]; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SquareSet(int square, int32_t colour);

    QFrame* squares_[5] = {};
    int32_t colours_[5] = {};
    int32_t lastPicked_ = 0;
    QLineEdit* durationMin_ = nullptr;
    QLineEdit* durationSec_ = nullptr;
    QLineEdit* highlightMin_ = nullptr;
    QLineEdit* highlightSec_ = nullptr;
    QLineEdit* spotsMax_ = nullptr;
    QCheckBox* showUnNeeded_ = nullptr;
    QCheckBox* showInhibited_ = nullptr;
    QCheckBox* useUTC_ = nullptr;
    QLineEdit* spotFont_ = nullptr;
    QString openingFont_;
};
