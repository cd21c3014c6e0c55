#pragma once
// The text prompt: one line of text asked in a small modal window.

#include <QDialog>

class QLabel;
class QLineEdit;

class Prompt : public QDialog {
    Q_OBJECT
public:
    explicit Prompt(QWidget* parent = nullptr);

    // Results, cleared when the window loads: OK pressed, and the text then in the field.
    bool bOKFlag = false;
    QString sPromptText;

    QLabel* PromptLabel() const { return label_; }
    QLineEdit* PromptText() const { return text_; }

private:
    void OKClick();

    QLabel* label_ = nullptr;
    QLineEdit* text_ = nullptr;
};
