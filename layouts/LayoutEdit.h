#pragma once
// The layout editor: one custom label layout, its items one per grid row, its size, unit and colour in
// the "Layout Size/Color" frame. Items are typed into the grid through an edit box laid over the cell,
// or defined in the item dialogs, which are frames of this window shown in place of the button panel.
// Preview and Print Test draw the grid's items with 25 sample QSOs; Save replaces the stored rows of
// the layout in one transaction. The grid's rules live in LayoutEditGrid; this class applies them.
//
// The window is not modal. The window that opened it (the layout chooser) is hidden while it is open and
// shown again when it closes, whichever way it closes.

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class LayoutHeader;
class LayoutItem;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QWidget;

class LayoutEdit : public QDialog {
    Q_OBJECT
public:
    // The window's help topic (custom layouts), which Help and F1 show.
    static constexpr int kHelpContext = 1148;

    // Opens the editor on a layout, hiding returnTo (may be null) until the editor closes. False, after
    // a message, for an empty name or when the window cannot be loaded.
    static bool Open(const QString& sLayoutName, QWidget* returnTo);
    // The open editor, or null.
    static LayoutEdit* Current();

    // The error beep of refused keys and clicks; tests replace it (an empty function restores the sound).
    static void BeepHookSet(std::function<void()> hook);

    explicit LayoutEdit(const QString& sLayoutName, QWidget* parent = nullptr);
    ~LayoutEdit() override;

    QString sLayoutToEdit;

    // Reads the layout into the grid; false after a message when it could not be read.
    bool LoadLayout();

    // --- the grid (item rows counted from 0) ------------------------------------------------------------
    QTableWidget* Grid() const { return grid_; }
    int ItemRowCount() const;
    QStringList RowCells(int row) const;
    bool ItemToGridLine(const LayoutItem& item);
    std::unique_ptr<LayoutItem> GridLineToItem(int row);
    void GridRowAdd();
    QString GridLineTypeName() const;
    void GridRowSelect(bool wholeRow);
    void GridCellClick(int row, int column);
    void GridDoubleClick();
    // The edit box's check, run when the focus leaves it and before a button acts. True when the box is
    // closed or its text passed (the cell then holds it).
    bool EditBoxLeave();
    bool bChanged = false;

    // --- item dialogs ------------------------------------------------------------------------------------
    // 0 Text, 1 Data, 2 Line, 3 Circle, 4 Picture, 5 Background, 6 the type chooser.
    bool LayoutFrameOpen(int iType);
    void LayoutFrameClose(int iType);
    bool LayoutFrameVisible() const;
    int OpenFrame() const { return iFrameOpen_; }
    // True when the box's trimmed text is a number from minimum to maximum; otherwise the message, the
    // focus into the box and false.
    bool FieldRangeCheck(QLineEdit* box, const QString& name, float minimum, float maximum);

    // --- output --------------------------------------------------------------------------------------------
    bool CheckLayoutSize();
    bool SaveLayoutRecords();
    bool BuildLayoutFromGrid(bool bDoPreview, bool bDoPrint);
    const LayoutHeader& Header() const { return *header_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One item dialog; controls a type lacks stay null.
    struct ItemFrame {
        QGroupBox* frame = nullptr;
        QLineEdit* text = nullptr;  // the text of a Text item, the path of a picture
        QComboBox* source = nullptr;
        QLineEdit* font = nullptr;
        QPushButton* fontButton = nullptr;
        QLineEdit *top = nullptr, *left = nullptr, *height = nullptr, *width = nullptr;
        QLineEdit *seq = nullptr, *thick = nullptr, *qso = nullptr;
        QLabel *fore = nullptr, *back = nullptr, *border = nullptr;  // colour boxes
        QPushButton *backButton = nullptr, *borderButton = nullptr;
        QCheckBox* only = nullptr;
        QRadioButton *horizontal = nullptr, *vertical = nullptr;
        std::array<QRadioButton*, 3> justify{};
        QCheckBox* showBorder = nullptr;
        QGroupBox* borderFrame = nullptr;
        QRadioButton *limit = nullptr, *resize = nullptr;
        QPushButton *ok = nullptr, *cancel = nullptr;
    };

    void BuildWindow();
    QWidget* BuildPanel();
    void BuildFrames(class QVBoxLayout* area);
    void BuildTextFrame(int type, class QVBoxLayout* area);
    void BuildShapeFrame(int type, class QVBoxLayout* area);
    void BuildPictureFrame(int type, class QVBoxLayout* area);
    void BuildTypeChooser(class QVBoxLayout* area);
    QGroupBox* NewFrame(int type, const QString& caption, class QVBoxLayout* area);
    QLabel* ColorBox(const QString& name);
    QPushButton* ColorButton(ItemFrame& f, const QString& caption, const QString& name, QLabel* box);
    void OkCancel(ItemFrame& f, class QGridLayout* grid, int row, const QString& okName, const QString& cancelName, int type);

    void FrameFillNew(int type);
    void FrameFillFromRow(int type, const QStringList& colors);
    bool FrameCheck(int type);
    void FrameOk(int type);
    void DirectionSet(ItemFrame& f, bool vertical);
    void OnlySet(ItemFrame& f, bool only);
    void FontChoose(int type);
    void PictureChoose(int type);
    bool ColorPick(QPushButton* first, QPushButton* second, int32_t& color);
    static void ColorBoxSet(QLabel* box, int32_t color);
    static int32_t ColorBoxValue(const QLabel* box);

    void CellSet(int row, int column, const QString& text);
    QString CellText(int row, int column) const;
    void EditBoxPlace(bool loadText);
    bool GridKey(class QKeyEvent* key);
    void ButtonsEnable();
    void ItemModify();
    void ItemDelete();
    void TypeChooserOk();
    void PanelShow();
    bool DiscardConfirmed();
    void CancelClick();
    void SaveClick();
    void PreviewPrepare();
    void PreviewUnload();
    void PreviewClick();
    void TestClick();
    void ErrorBeep();
    void Unload();

    std::unique_ptr<LayoutHeader> header_;
    QTableWidget* grid_ = nullptr;
    QLineEdit* editBox_ = nullptr;
    QWidget* panel_ = nullptr;
    QPushButton *cmdModify_ = nullptr, *cmdNew_ = nullptr, *cmdDelete_ = nullptr;
    QLineEdit *custHeight_ = nullptr, *custWidth_ = nullptr;
    QRadioButton *optInches_ = nullptr, *optCM_ = nullptr;
    QPushButton *cmdBack_ = nullptr, *cmdSave_ = nullptr, *cmdCancel_ = nullptr;
    QLabel* backBox_ = nullptr;
    QCheckBox *showAll_ = nullptr, *noInfo_ = nullptr;
    std::array<ItemFrame, 6> frames_;
    QGroupBox* typeFrame_ = nullptr;
    std::array<QRadioButton*, 6> typeOptions_{};
    QPushButton *typeOk_ = nullptr, *typeCancel_ = nullptr;

    bool bLoading_ = true;
    bool bActivated_ = false;
    bool bNewItem_ = false;
    bool bClickGuard_ = false;
    bool bDoubleClick_ = false;
    bool bLeaving_ = false;
    bool bUnloading_ = false;
    int iFrameOpen_ = -1;
    int iFrameRow_ = -1;
    int iEditRow_ = -1, iEditColumn_ = -1;
    int32_t lDialogColor_ = 0;  // the colour dialog starts with the colour chosen last in this window
    QString sPicturePath_;      // where the picture chooser starts; the data folder at first
    QSize minimumSize_;
    QPointer<QWidget> returnTo_;
};
