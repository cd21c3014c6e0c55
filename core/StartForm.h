#pragma once
// The splash window shown while the program starts up.

#include <QDialog>

class QLabel;

class StartForm : public QDialog {
    Q_OBJECT
public:
    StartForm();

    // Caption " " + program + " " + version, the hourglass pointer and the picture from the data folder (a
    // picture that cannot be loaded leaves the picture box empty); then shows the splash modeless.
    void Open(const QString& versionText, const QString& pictureName = QStringLiteral("Tavo.ico"),
              const QString& program = QStringLiteral("Brevon"));

    // True when the picture box holds a picture.
    bool HasPicture() const;

private:
    QLabel* picture_ = nullptr;
};
