#pragma once
// The " Spot History Filters" dialog: the callsigns of the spot history's callsign filter (up to ten,
// exact or part match), its mode classes and bands, and whether not-needed and inhibited spots show.
// Save stores the choices in SpotHistoryInfo and writes "histinfo.ini"; whether each filter is in force
// is switched in the history window itself.

#include <QDialog>
#include <array>

class QCheckBox;
class QLineEdit;

class SpotHistoryFilter : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 243;

    explicit SpotHistoryFilter(QWidget* parent = nullptr);

    // True after Save, False after Cancel or the close box.
    bool bOKFlag = false;

    void SaveClick();

private:
    std::array<QLineEdit*, 11> callsign_{};  // 1 to 10
    std::array<QCheckBox*, 25> bandMode_{};  // 2 to 24
    QCheckBox* matchExact_ = nullptr;
    QCheckBox* showUnNeeded_ = nullptr;
    QCheckBox* showInhibited_ = nullptr;
};
