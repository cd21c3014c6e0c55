#pragma once
// The about box: the program's version and where to read more.

#include <QDialog>
#include <functional>

class QLabel;

class HelpAbout : public QDialog {
    Q_OBJECT
public:
    // The one about box, loaded on first use; null while it is not loaded.
    static HelpAbout& Load();
    static HelpAbout* Loaded();

    // Shows the about box modal through the Ui seam (start-up, after a version change).
    static void ShowModal();

    // Where the version comes from: the options object's sBrevonVersion unless a program replaces it
    // (an empty function restores that).
    static void VersionSourceSet(std::function<QString()> source);

    // The maker's contact lines shown in Info.
    static QString InfoText();

private:
    HelpAbout();
};
