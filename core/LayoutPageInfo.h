#pragma once
// One label sheet's geometry and the running label position. The six lengths are in the sheet's own
// unit: inches, or centimetres when bUseInches is False. A new sheet holds 0, "", False and no font;
// the options object gives its two sheets their defaults.

#include <QString>
#include <memory>

class FontInfo;

class LayoutPageInfo {
public:
    QString sLayoutName;  // custom layout of this label type; empty: standard text labels
    bool bUseInches = false;
    bool bLandscape = false;
    int iHCount = 0;        // labels per row
    int iVCount = 0;        // labels per column
    float xHSpace = 0;      // distance between the left edges of neighbouring labels
    float xVSpace = 0;      // distance between the top edges of neighbouring labels
    float xHMargin = 0;     // left margin
    float xVMargin = 0;     // top margin
    float xHPage = 0;       // page width
    float xVPage = 0;       // page height
    std::shared_ptr<FontInfo> oStandardFont;  // the font of standard labels
    float xLabelLeft = 0;   // the current label's left edge, inches
    float xLabelTop = 0;    // the current label's top edge, inches
};
