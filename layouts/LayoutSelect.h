#pragma once
// The layout chooser " Create/Modify Custom Layout": lists the custom layouts and creates (New, Copy),
// opens (Modify) and deletes them. It is shown without blocking by the label options window, hides
// itself while the editor is open, and hands back to the label options window when it unloads. New
// writes nothing: a new layout exists once the editor saves it.

#include <QWidget>
#include <functional>

class QComboBox;
class QPushButton;

class LayoutSelect : public QWidget {
    Q_OBJECT
public:
    // Filled at start-up by the parts above this one. While one is empty its step is left out.
    struct Links {
        // The label options window: the layout chosen on its shown page ("(None)" or empty when none),
        // and, when the chooser unloads, its layout lists refreshed and itself shown again.
        std::function<QString()> GetLayoutName;
        std::function<void()> LabelsEnvReturn;
        // The layout editor opened on a layout (not modal); false after it showed why not.
        std::function<bool(const QString& sLayoutName)> EditorShow;
    };
    static Links& Seams();

    // The one chooser: loaded and shown when it is not, brought to the front when it is.
    static LayoutSelect* ShowChooser();
    static LayoutSelect* Loaded();

    // Enables Modify, Copy and Delete when a layout (not "(None)") is selected.
    void ButtonsEnable();
    // New (copy false) and Copy (copy true).
    void LayoutCreate(bool copy);
    void LayoutModify();
    void LayoutDelete();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    LayoutSelect();
    bool Load();
    // The selected layout's name, or empty with the error box when none is selected.
    QString SelectedLayout(const QString& message);

    QComboBox* LayoutNames;
    QPushButton* CmdModify;
    QPushButton* CmdNew;
    QPushButton* CmdCopy;
    QPushButton* CmdDelete;
    QPushButton* CmdOK;
    QPushButton* CmdHelp;
};
