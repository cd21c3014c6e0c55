#pragma once
// "LoTW - Select Callsigns": shown when a LoTW file holds QSOs of several own calls. The operator
// ticks the calls whose QSOs are to be processed; GetCalls hands back the calls left unticked, which
// the validation then ignores. Every call of the file is offered, three to a row; beyond eight rows the
// calls scroll, so that no call is processed without being offered.

#include <QDialog>
#include <QList>
#include <QStringList>

class QCheckBox;
class QLabel;
class QScrollArea;
class QWidget;

class LOTWCallsigns : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 1105;
    static constexpr int kRowsInView = 8;  // rows of calls seen at once; more scroll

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
    // Makes at least count boxes.
    void BoxesProvide(int count);

    QList<QCheckBox*> boxes_;  // CallCheckbox(1) .. (n) at 0 .. n - 1, in the scrolled list
    QScrollArea* area_ = nullptr;
    QWidget* list_ = nullptr;
    QLabel* headings_[3] = {};
    QWidget* buttons_ = nullptr;
    int iCallsShown_ = 0;
};
