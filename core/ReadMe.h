#pragma once
// The text-file viewer: shows one text file of the install folder, one list entry per line.

#include <QDialog>

class QListWidget;
class QPushButton;

class ReadMe : public QDialog {
    Q_OBJECT
public:
    // The one viewer, loaded on first use; null while it is not loaded.
    static ReadMe& Load();
    static ReadMe* Loaded();

    // Fills the viewer with the file (found in the install folder) under the caption " " + title; a file
    // shown before is replaced. A file that cannot be read is reported; the lines read so far stay.
    void DisplayFile(const QString& fileName, const QString& title);

    ~ReadMe() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ReadMe();
    void Arrange();

    QListWidget* list_ = nullptr;
    QPushButton* exit_ = nullptr;
};
