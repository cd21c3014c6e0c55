#pragma once
// The "World Map Options" dialog: the map's projection, whether and how often the gray line is drawn,
// and whether the toolbar and the rotor pop-up menu are offered. It edits copies of the options and hands
// the choices back in its public values; the world map window stores them and redraws. OK refuses an
// update interval outside 1-60 minutes and keeps the dialog open; Esc presses "&Help", as Help is the
// dialog's cancel button; the close box cancels.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QRadioButton;

class WorldMapOptions : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 1144;

    explicit WorldMapOptions(QWidget* parent = nullptr);

    bool bCancelled = true;
    bool bGreatCircleMap = false;
    bool bShowGrayLine = false;
    int iUpdateInterval = 0;
    bool bDisplayToolbar = false;
    bool bDisplayPopup = false;

    void OKClick();
    void CancelClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRadioButton* greatCircle_ = nullptr;
    QRadioButton* mercator_ = nullptr;
    QCheckBox* grayLine_ = nullptr;
    QLineEdit* interval_ = nullptr;
    QCheckBox* toolbar_ = nullptr;
    QCheckBox* popup_ = nullptr;
};
