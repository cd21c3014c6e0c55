#pragma once
// Whether an operator can read a window whole: every shown control lies inside its parent, no two shown
// controls lie on one another, and every caption fits the room its control has.

#include "platform/Ui.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStringList>
#include <QWidget>

namespace TestSupport {

namespace WindowLayoutDetail {

inline QString NameOf(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// A control with no shown control inside it: the things that are drawn side by side.
inline bool IsLeaf(const QWidget* w, const QWidget* window)
{
    for (const QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow() && child->isVisibleTo(window))
            return false;
    return true;
}

inline bool CaptionFits(const QWidget* w)
{
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        if (label->text().isEmpty() || label->textFormat() == Qt::RichText)
            return true;
        const QRect room = label->contentsRect();
        if (label->wordWrap())
            return label->heightForWidth(room.width()) <= room.height();
        return label->fontMetrics().horizontalAdvance(label->text()) <= room.width();
    }
    if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
        const bool check = qobject_cast<const QCheckBox*>(w);
        const QStyle* style = w->style();
        const int mark = style->pixelMetric(check ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth, nullptr, w) +
                         style->pixelMetric(check ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing, nullptr, w);
        const QString caption = QString(static_cast<const QAbstractButton*>(w)->text()).remove(QLatin1Char('&'));
        return caption.isEmpty() || mark + w->fontMetrics().horizontalAdvance(caption) <= w->width();
    }
    if (const auto* button = qobject_cast<const QPushButton*>(w)) {
        const QString caption = QString(button->text()).remove(QLatin1Char('&'));
        return button->fontMetrics().horizontalAdvance(caption) + 8 <= button->width();
    }
    return true;
}

}  // namespace WindowLayoutDetail

// Whether a window is wide enough for its caption in the title bar.
inline bool TitleFits(const QWidget* window)
{
    return Ui::TitleBarWidth(window->windowTitle()) <= window->width();
}

// The shown controls of the window that cannot be read whole, each with what is wrong: "outside"
// (sticks out of its parent), "under <other>" (shares room with another shown control) or "cut"
// (its caption is wider than its room).
inline QStringList LayoutFaults(const QWidget* window)
{
    using namespace WindowLayoutDetail;
    QStringList faults;
    QList<const QWidget*> leaves;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (w->isWindow() || !w->isVisibleTo(window))
            continue;
        if (!w->parentWidget()->rect().contains(w->geometry()))
            faults << NameOf(w) + QStringLiteral(" outside");
        if (!CaptionFits(w))
            faults << NameOf(w) + QStringLiteral(" cut");
        if (IsLeaf(w, window))
            leaves << w;
    }
    for (qsizetype i = 0; i < leaves.size(); ++i) {
        const QRect a(leaves[i]->mapTo(window, QPoint(0, 0)), leaves[i]->size());
        for (qsizetype j = i + 1; j < leaves.size(); ++j) {
            const QRect b(leaves[j]->mapTo(window, QPoint(0, 0)), leaves[j]->size());
            if (a.intersects(b))
                faults << NameOf(leaves[i]) + QStringLiteral(" under ") + NameOf(leaves[j]);
        }
    }
    return faults;
}

}  // namespace TestSupport
