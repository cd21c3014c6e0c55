/*
 * Builds the push buttons, Help button and button row that forms share, and adds behaviour to
 * windows that are already built: Enter and Esc handling, room for the caption, and scripted
 * ticking of check boxes. The key handling is an event filter that stays with the window; the
 * other functions finish their work within the call. No call leaves state behind for another, so
 * each acts only on the widgets passed to it.
 */
#include "core/FormControls.h"

#include "core/MHelp.h"
#include "platform/Ui.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpacerItem>

namespace FormControls {

namespace {

// Sees the keys that reach the window itself, that is those its controls left alone.
class WindowKeys : public QObject {
public:
    WindowKeys(QWidget* window, QPushButton* defaultButton, QPushButton* cancelButton)
        : QObject(window), default_(defaultButton), cancel_(cancelButton)
    {
        // The window is also this object's parent, so the filter lives as long as the window and
        // no caller has to delete it.
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != parent() || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter on the numeric keypad carries KeypadModifier, which is masked out so that it
        // counts as plain Enter. With Shift, Ctrl or Alt held, the key passes on untouched.
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        QPushButton* button = nullptr;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            button = default_;
        else if (key->key() == Qt::Key_Escape)
            button = cancel_;
        if (!button || !button->isVisible() || !button->isEnabled())
            return false;
        button->click();
        return true;
    }

private:
    // Qt clears these pointers if a button is destroyed before the window; the null test in
    // eventFilter then lets the key through.
    QPointer<QPushButton> default_;
    QPointer<QPushButton> cancel_;
};

}  // namespace

QPushButton* Button(QWidget* parent, const QString& caption, const QString& objectName, bool isDefault)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    button->setAutoDefault(isDefault);
    button->setDefault(isDefault);
    return button;
}

void WindowKeysSet(QWidget* window, QPushButton* defaultButton, QPushButton* cancelButton)
{
    new WindowKeys(window, defaultButton, cancelButton);
}

QPushButton* HelpButton(QWidget* parent, int helpContext, const QString& objectName)
{
    QPushButton* help = Button(parent, QStringLiteral("&Help"), objectName);
    QObject::connect(help, &QPushButton::clicked, help, [helpContext] { MHelp::HelpShowContext(helpContext); });
    return help;
}

QHBoxLayout* CentredRow(std::initializer_list<QWidget*> widgets)
{
    // The row has no parent yet: the caller must add it to a layout, which then takes ownership.
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QWidget* w : widgets)
        row->addWidget(w);
    row->addStretch();
    return row;
}

void WidthForTitle(QWidget* window)
{
    const int need = Ui::TitleBarWidth(window->windowTitle());
    QLayout* layout = window->layout();
    if (layout && layout->sizeConstraint() == QLayout::SetFixedSize) {
        // Such a layout gives the window its own size and drops any minimum set on the window: the room
        // for the caption goes into the layout.
        const QMargins margins = layout->contentsMargins();
        // The margins already count towards the width. With a need of 300 and side margins of 9
        // each, the spacer is 282 wide.
        layout->addItem(new QSpacerItem(need - margins.left() - margins.right(), 0, QSizePolicy::Fixed,
                                        QSizePolicy::Minimum));
        return;
    }
    if (window->minimumWidth() < need)
        window->setMinimumWidth(need);
}

bool CheckAnswer(QWidget* form, const QString& text)
{
    // Splits a name into sign, letters and digits: "-Mode2" gives "-", "Mode" and "2", which
    // clears the button named Mode whose index is 2.
    static const QRegularExpression word(QStringLiteral("^(-?)([A-Za-z]+)(\\d*)$"));
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = word.match(part.trimmed());
        if (!match.hasMatch())
            return false;
        QAbstractButton* found = nullptr;
        // isVisibleTo ignores whether the form itself is on screen, so an answer can be applied
        // before the form is shown. When several buttons fit, the last one found wins.
        for (QAbstractButton* button : form->findChildren<QAbstractButton*>(match.captured(2)))
            if (button->isVisibleTo(form) && button->isEnabled() && button->isCheckable() &&
                (match.captured(3).isEmpty() || button->property("index").toInt() == match.captured(3).toInt()))
                found = button;
        if (!found)
            return false;
        // Takes effect at once: if a later name fails, the buttons already set stay as they are.
        found->setChecked(match.captured(1).isEmpty());
    }
    return true;
}

}  // namespace FormControls
