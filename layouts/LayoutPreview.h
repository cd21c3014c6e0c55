#pragma once
// The preview window: its inner area is one label, drawn on an image that the window keeps, so the
// drawing survives being covered. At most one is loaded; SetupCanvas loads it afresh for each preview.
// Esc unloads it. Unloading remembers where it stood for the next preview (for the whole run, never in
// a file); a negative top means that no place is kept and the next preview is centred.

#include <QWidget>
#include <cstdint>
#include <memory>

class ImageCanvas;
class LayoutHeader;

class LayoutPreview : public QWidget {
    Q_OBJECT
public:
    // Twips; the place of the window's inner area (see MFormSetup).
    struct Position {
        int32_t top = 0;
        int32_t left = 0;
    };
    static Position& KeptPosition();

    static LayoutPreview* Loaded();
    // Unloads the window that is loaded, if any, and loads a new, hidden one.
    static LayoutPreview* Load();
    static void Unload();

    // Sizes the inner area to the label, sets the caption and the background and clears the drawing.
    void SetupLabel(const LayoutHeader& header);
    ImageCanvas& Canvas() { return *canvas_; }
    // Shows the window at the kept place, or centred on the screen when none is kept.
    void ShowPlaced();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    LayoutPreview();
    ~LayoutPreview() override;

    std::unique_ptr<ImageCanvas> canvas_;
};
