#pragma once
// "LoTW - Select Callsigns": shown when a LoTW file holds QSOs of several own calls. The operator
// ticks the calls whose QSOs are to be processed; GetCalls hands back the calls left unticked, which
// the validation then ignores. At most 24 calls are offered, three to a row.

#include <QDialog>
#include <QList>
#include <QStringList>

class QCheckBox;
class QLabel;
class QWidget;

class LOTWCallsigns : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 1105;
    static constexpr int kMaxCalls = 24;

    explicit LOTWCallsigns(QWidget* parent = nullptr);

    bool bOKFlag = false;

    // sCalls holds the calls at indexes 1 to its end (index 0 holds none); lays the window out.
    void SetCalls(const QStringList& sCalls);
    // Rewrites sCalls to index 0 (empty) and the unticked calls at 1 to k, in box order.
    void GetCalls(QStringList& sCalls) const;
    int CallsShown() const { return iCallsShown_; }

    int Run();
    void accept() override;
    void reject() override;

private:
    void OKClick();

    QList<QCheckBox*> boxes_;  // CallCheckbox(1) .. (24) at 0 .. 23
    QLabel* headings_[3] = {};
    QWidget* buttons_ = nullptr;
    int iCallsShown_ = 0;
};
