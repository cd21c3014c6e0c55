#pragma once
// The settings of the spot history window, kept in their own file "histinfo.ini" in the data folder:
// place and state of the window, frequency unit, time base, row limit, colours (0xBBGGRR), font, which
// grid columns show and how wide they are, and the window's filters (need, inhibit, mode classes, bands,
// up to ten callsigns).
//
// The window reads the file each time it is set up and writes it when it closes; the filter and options
// dialogs write it at once. Every read starts again from the defaults, except the column widths, which
// keep what they held in memory when the file has none.

#include "core/FontInfo.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

class SpotHistoryInfo {
public:
    static constexpr int kColumnCount = 13;
    static constexpr int kFilterCallLimit = 10;

    bool bSpotsMHz = false;
    bool bUseUTC = false;
    int32_t lSpotsDisplayed = 0;
    int32_t lColorNeedNone = 0;
    int32_t lColorNeedBand = 0;
    int32_t lColorNeedAll = 0;
    int32_t lColorFore = 0;
    int32_t lColorBack = 0;
    FontInfo oSpotFont;
    int32_t lWindowTop = 0;
    int32_t lWindowLeft = 0;
    int32_t lWindowHeight = 0;
    int32_t lWindowWidth = 0;
    int iWindowState = 0;  // 0 normal, 1 minimised, 2 maximised
    bool bShowUnNeeded = false;
    bool bShowInhibited = false;
    bool bShowCW = false;
    bool bShowPhone = false;
    bool bShowData = false;
    int32_t lBandsSelected = 0;  // bit (i - 1) passes band/mode index i, 5 to 24
    bool bColumnAdjust = false;
    bool bFilterCallMatchExact = false;

    // The program's one instance; Reset replaces it by a fresh, unread one (tests).
    static SpotHistoryInfo& Current();
    static void Reset();

    // Sets the defaults and reads "histinfo.ini" from the folder; a missing file leaves the defaults.
    bool SpotHistoryConfigRead(const QString& folder);
    // Rewrites the file read last; a failure is shown (title "Save Spot History Info") and gives false.
    bool SpotHistoryConfigWrite();
    // The path of the last read ("" before it).
    QString ConfigPath() const { return sConfigPath; }

    // The callsign filter list, entries 1 to n (element 0 is always empty).
    void FilterCallsGet(QStringList& calls) const;
    void FilterCallsSet(const QStringList& calls);

    // Column flags and widths (twips), index 0 to 12; any other index throws 9 Subscript out of range.
    bool bColumnEnabled(int index) const;
    void bColumnEnabled(int index, bool enabled);
    int32_t lColumnWidth(int index) const;
    void lColumnWidth(int index, int32_t width);

    // The heading, show key and width key part of a column ("Frequency"); empty for the two key columns.
    static QString ColumnName(int index);

    // The file's lines as SpotHistoryConfigWrite writes them.
    QStringList ConfigLines() const;

private:
    void DefaultsSet();
    void LineStore(const QString& key, const QString& value);
    static int CheckedIndex(int index);

    QString sConfigPath;
    std::array<bool, kColumnCount> bColumnShown{};
    std::array<int32_t, kColumnCount> lColumnWidths{};
    QStringList sFilterCalls{QString()};
};
