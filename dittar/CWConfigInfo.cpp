/*
 * Reads Dittar's options from a text file of key and value lines and writes them back. Tables of
 * rows tie a key to a member and its written form, and reading and writing share them. ConfigRead
 * sets the defaults, then hands each line to LineApply, which stores the value through KeyApply
 * and has Bounded or Nearest replace one that does not fit. ConfigWrite puts out what Lines
 * builds, but only after a completed ConfigRead, and first copies the old file when a value was
 * replaced. Other code shares one object through Current.
 */
#include "dittar/CWConfigInfo.h"

#include "core/FontInfo.h"
#include "core/MFiles.h"
#include "core/MMsgBox.h"
#include "core/MVal.h"
#include "core/OptionLine.h"
#include "core/ProgramOptions.h"
#include "core/TavoInfo.h"
#include "cw/CWKBForm.h"
#include "cw/CWSettings.h"
#include "dittar/MDittar.h"
#include "platform/RtError.h"
#include "platform/TextFile.h"

#include <QFileInfo>

namespace {

const QString kReadTitle = QStringLiteral("Config Read");
const QString kWriteTitle = QStringLiteral("Config Write");
const QString kCrLf = QStringLiteral("\r\n");

// How a value is written: Digits plainly, Print with a blank for the sign and a blank after (16 or 32
// bits when read back), Bool as True or False, Text as it stands.
enum class Form { Digits, Print16, Print32, Bool, Text };

// One option of the file. Just one of the three member pointers is set, and form decides which one
// is followed, so a row whose form and pointer disagree would go through a null member pointer. A
// null i also tells Bounded and Nearest that the option has no numeric range. A row added to one
// of the three written tables is both read and written, and its place in the table is its place in
// the file.
struct Row {
    const char* key;
    Form form;
    int CWConfigInfo::*i = nullptr;
    bool CWConfigInfo::*b = nullptr;
    QString CWConfigInfo::*s = nullptr;
};

// These helpers pair each form with the pointer it needs, so the tables cannot mismatch them. The
// int32_t members pass as int members because the two are the same type here.
constexpr Row Digits(const char* key, int CWConfigInfo::*m) { return {key, Form::Digits, m}; }
constexpr Row Print16(const char* key, int CWConfigInfo::*m) { return {key, Form::Print16, m}; }
constexpr Row Print32(const char* key, int CWConfigInfo::*m) { return {key, Form::Print32, m}; }
constexpr Row Flag(const char* key, bool CWConfigInfo::*m) { return {key, Form::Bool, nullptr, m}; }
constexpr Row Text(const char* key, QString CWConfigInfo::*m) { return {key, Form::Text, nullptr, nullptr, m}; }

using C = CWConfigInfo;

// [Dittar], before the messages.
const Row kCWRows[] = {
    Text("CWPort", &C::sCWPort),
    Digits("CWPortType", &C::iCWPortType),
    Print16("CWSpeed", &C::iCWSpeed),
    Print16("CWSidetone_Device", &C::iCWSidetoneDevice),
    Flag("CWSidetone_Enable", &C::bCWSidetoneEnable),
    Flag("CWPTT_Enable", &C::bCWPTTEnable),
    Digits("CWPTT_Delay", &C::iCWPTTDelay),
    Print16("CWTone", &C::iCWTone),
    Print16("CWWeight", &C::iCWWeight),
};

// [Dittar], after the messages: the keyboard window's place.
const Row kPlaceRows[] = {
    Print32("CWKBTop", &C::lCWKBWindowTop),
    Print32("CWKBLeft", &C::lCWKBWindowLeft),
    Print32("CWKBHeight", &C::lCWKBWindowHeight),
    Print32("CWKBWidth", &C::lCWKBWindowWidth),
    Print16("CWKBState", &C::iCWKBWindowState),
};

const Row kWinKeyRows[] = {
    Digits("WinKeyType", &C::iWinKeyType),
    Digits("WinKeyPaddleType", &C::iWinKeyPaddleType),
    Digits("WinKeySideTone", &C::iWinKeySideTone),
    Digits("WinKeyPinout", &C::iWinKeyPinout),
    Flag("WinKeyPaddleReverse", &C::bWinKeyPaddleReverse),
    Flag("WinKeyPaddleWatchdog", &C::bWinKeyPaddleWatchdog),
    Flag("WinKeyAutoSpace", &C::bWinKeyAutoSpace),
    Flag("WinKeyCTSpace", &C::bWinKeyCTSpace),
    Digits("WinKeyWeight", &C::iWinKeyWeight),
    Digits("WinKeyExtension", &C::iWinKeyExtension),
    Digits("WinKeyCompensation", &C::iWinKeyCompensation),
    Digits("WinKeyPTTLead", &C::iWinKeyPTTLead),
    Digits("WinKeyPTTTail", &C::iWinKeyPTTTail),
    Digits("WinKeyMinWPM", &C::iWinKeyMinWPM),
    Digits("WinKeyMaxWPM", &C::iWinKeyMaxWPM),
    Digits("WinKeyPotRange", &C::iWinKeyPotRange),
    Flag("WinKey2Key1Out", &C::bWinKey2Key1Out),
    Flag("WinKey2Key2Out", &C::bWinKey2Key2Out),
    Flag("WinKey2PTT", &C::bWinKey2PTT),
    Flag("WinKey2Sidetone", &C::bWinKey2Sidetone),
    Flag("WinKey2SidetonePaddleOnly", &C::bWinKey2SidetonePaddleOnly),
};

// Older names of the same settings, read but never written.
const Row kOlderRows[] = {
    Flag("CWSidetone", &C::bCWSidetoneEnable),
    Print32("PacketTop", &C::lCWKBWindowTop),
    Print32("PacketLeft", &C::lCWKBWindowLeft),
    Print32("PacketHeight", &C::lCWKBWindowHeight),
    Print32("PacketWidth", &C::lCWKBWindowWidth),
    Print16("PacketState", &C::iCWKBWindowState),
};

// Expects key in capitals already: only the table's spelling is raised for the comparison, so
// "CWKBTOP" finds the row spelled CWKBTop. Null means that no table has the key, which for
// KeyApply is not yet an unknown key, since the font and message keys are handled apart.
const Row* RowFind(const QString& key)
{
    auto search = [&](const Row* first, const Row* last) -> const Row* {
        for (const Row* row = first; row != last; ++row)
            if (key == QString::fromLatin1(row->key).toUpper())
                return row;
        return nullptr;
    };
    if (const Row* row = search(std::begin(kCWRows), std::end(kCWRows)))
        return row;
    if (const Row* row = search(std::begin(kPlaceRows), std::end(kPlaceRows)))
        return row;
    if (const Row* row = search(std::begin(kWinKeyRows), std::end(kWinKeyRows)))
        return row;
    // Older names share their members with the newer rows, so when a file holds both, the later
    // line wins.
    return search(std::begin(kOlderRows), std::end(kOlderRows));
}

// " 28 " and "-5 ": the sign's place kept, a blank after.
QString PrintForm(int value)
{
    // Only the blank in place of a plus is added here; a minus comes from QString::number. Zero
    // counts as positive and gives " 0 ".
    return (value >= 0 ? QStringLiteral(" ") : QString()) + QString::number(value) + QLatin1Char(' ');
}

QString ValueText(const Row& row, const CWConfigInfo& info)
{
    // Print16 and Print32 are written alike; they differ only in RowApply, when the text is read
    // back.
    switch (row.form) {
    case Form::Digits: return QString::number(info.*row.i);
    case Form::Print16:
    case Form::Print32: return PrintForm(info.*row.i);
    case Form::Bool: return MVal::BoolText(info.*row.b);
    case Form::Text: return info.*row.s;
    }
    return {};
}

void RowsWrite(QStringList& lines, const Row* first, const Row* last, const CWConfigInfo& info)
{
    for (const Row* row = first; row != last; ++row)
        lines << QLatin1String(row->key) + QLatin1Char('=') + ValueText(*row, info);
}

// A number too large for its option throws the overflow (see LineApply).
void RowApply(const Row& row, CWConfigInfo& info, const QString& value)
{
    // The conversion finishes before the assignment, so one that throws leaves the member as it
    // was. The width matters: 40000 overflows CWSpeed, read as 16 bits, but fits CWKBTop, read as
    // 32.
    switch (row.form) {
    case Form::Digits:
    case Form::Print16: info.*row.i = MVal::ToInteger(MVal::LeadingNumberValue(value)); break;
    case Form::Print32: info.*row.i = MVal::ToLong(MVal::LeadingNumberValue(value)); break;
    case Form::Bool: info.*row.b = MVal::BoolParse(value); break;
    case Form::Text: info.*row.s = value; break;
    }
}

// Allows 0 to 8, the nine slots of cwMsgs_. Slot 0 passes although the reader never fills it.
void IndexCheck(int index)
{
    if (index < 0 || index > 8)
        throw RtException(RtErr::SubscriptOutOfRange);
}

// A static inside a function is built on first use, so the start-up order of other statics does
// not matter. Returning the pointer by reference lets Current fill it and ResetCurrent empty it.
std::unique_ptr<CWConfigInfo>& Instance()
{
    static std::unique_ptr<CWConfigInfo> instance;
    return instance;
}

}  // namespace

CWConfigInfo::CWConfigInfo() : oCWKBFont(std::make_unique<FontInfo>()), oStationInfo(std::make_unique<Dittar::LogEntry>())
{
    DefaultsSet();
}

// Defined here because the header only declares FontInfo, and unique_ptr needs the full type to
// delete it.
CWConfigInfo::~CWConfigInfo() = default;

// Creates the object with its defaults and does not read the file; Startup calls ConfigRead on it.
CWConfigInfo& CWConfigInfo::Current()
{
    std::unique_ptr<CWConfigInfo>& instance = Instance();
    if (!instance)
        instance = std::make_unique<CWConfigInfo>();
    return *instance;
}

// Ends the object's life, so a reference kept from an earlier Current call must not be used
// afterwards. The next Current call builds a new object with the defaults.
void CWConfigInfo::ResetCurrent()
{
    Instance().reset();
}

// Hands out the slot itself, so an assignment through the result changes the message that Lines
// will write.
QString& CWConfigInfo::sCWMsgs(int index)
{
    IndexCheck(index);
    return cwMsgs_[size_t(index)];
}

// Checks the index as sCWMsgs does, so a wrong number fails the same way for both kinds of
// message; a valid one gives an empty text.
QString CWConfigInfo::sPktMsgs(int index) const
{
    IndexCheck(index);
    return {};
}

int CWConfigInfo::ConfigCWPort(const QString& sPort, QString& sErrMsg)
{
    return TavoInfo::ConfigCWPort(sPort, sErrMsg);
}

QString CWConfigInfo::OptionFilePath() const
{
    return MFiles::AppFilePath(ProgramOptions::Current().sIniFileName, false);
}

// Runs from the constructor and again at the start of ConfigRead, so an option set here that the
// file lacks gets its default rather than a value left from an earlier read. keepBackup_ is not
// touched, so a copy still owed survives a second read.
void CWConfigInfo::DefaultsSet()
{
    sCWPort = QStringLiteral("None");
    iCWPortType = 0;
    iCWSpeed = 28;
    iCWWeight = 50;
    iCWTone = 600;
    bCWSidetoneEnable = true;
    iCWSidetoneDevice = 1;
    bCWPTTEnable = false;
    iCWPTTDelay = 0;
    lCWKBWindowTop = -1;
    lCWKBWindowLeft = 0;
    lCWKBWindowHeight = 0;
    lCWKBWindowWidth = 0;
    iCWKBWindowState = 0;
    // A new object drops the font settings of an earlier read; a raw pointer taken from the old
    // one is no longer valid.
    oCWKBFont = std::make_unique<FontInfo>();
    oCWKBFont->SetInfoFromString(QStringLiteral("MS Sans Serif 8/Bold"));
    oCWKBFont->sFontMenuName = QStringLiteral("'CW KB Options'");
    oCWKBFont->sFontItemName = QStringLiteral("CW KB");
    iWinKeyType = 0;
    iWinKeyPaddleType = 2;
    iWinKeySideTone = 5;
    iWinKeyPinout = 1;
    bWinKeyPaddleReverse = false;
    bWinKeyPaddleWatchdog = true;
    bWinKeyAutoSpace = false;
    bWinKeyCTSpace = false;
    iWinKeyWeight = 50;
    iWinKeyExtension = 0;
    iWinKeyCompensation = 0;
    iWinKeyPTTLead = 0;
    iWinKeyPTTTail = 0;
    iWinKeyMinWPM = 5;
    iWinKeyMaxWPM = 50;
    iWinKeyPotRange = 255;
    bWinKey2Key1Out = false;
    bWinKey2Key2Out = true;
    bWinKey2PTT = true;
    bWinKey2Sidetone = false;
    bWinKey2SidetonePaddleOnly = false;
    for (int i = 1; i <= 8; ++i)
        cwMsgs_[size_t(i)].clear();
}

// Deals with one line and catches the RtException a bad value raises, so ConfigRead can go on to
// the next. An unknown key changes nothing, a value stored but out of range is corrected by
// Bounded, and one that could not be converted goes to Nearest. With CWSpeed=99999 the 16-bit
// conversion throws before anything is stored, so Nearest has to choose the value.
void CWConfigInfo::LineApply(const QString& line, int number, const QString& path)
{
    const OptionLine split = SplitLine(line);
    const auto badLine = [&](const QString& note) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Bad line in environment file ") + path + QLatin1Char('.') + kCrLf +
                                      QStringLiteral("Line # ") + QString::number(number) + QStringLiteral(": ") +
                                      line + note,
                                  nullptr, kReadTitle, 48);
    };
    // A value its option cannot hold or its dialog would refuse: the option takes the nearest value its
    // dialog allows (else its default), the rest of the file is read, and the file as it stands is kept
    // before it is next written.
    const auto replaced = [&](const QString& note) {
        // The options in memory no longer match the file's text, so ConfigWrite has to copy the
        // file before overwriting it.
        keepBackup_ = true;
        badLine(QStringLiteral(": ") + note + kCrLf + kCrLf + OptionKeptNote(path));
    };
    try {
        if (!KeyApply(split))
            return badLine(QString());
        QString key;
        // An empty result means that the stored value stands, so neither a box nor a backup is
        // due.
        const QString taken = Bounded(split.key, key);
        if (!taken.isEmpty())
            replaced(OptionOutsideNote(key, taken));
    } catch (const RtException& failure) {
        // Starts as the key that was read, so the note has a name even when Nearest finds no
        // numeric row and leaves key alone.
        QString key = split.key;
        const QString taken = Nearest(split, key);
        replaced(OptionRefusedNote(key, failure.Error(), taken));
    }
}

// Runs after KeyApply has stored the value and tests the member, not the text. When OptionAllowed
// refuses it, nearest holds the replacement. Text and Bool rows have no range to check and come
// back empty.
QString CWConfigInfo::Bounded(const QString& upperKey, QString& key)
{
    double nearest = 0;
    // The font size is a float inside FontInfo, so no Row can point at it and it is checked on its
    // own.
    if (upperKey == QLatin1String("CWKBFONTSIZE")) {
        key = QStringLiteral("CWKBFontSize");
        if (OptionAllowed(key, oCWKBFont->xFontSize, nearest))
            return {};
        oCWKBFont->xFontSize = float(nearest);
        return FontInfo::SizeText(oCWKBFont->xFontSize);
    }
    const Row* row = RowFind(upperKey);
    if (!row || !row->i)
        return {};
    key = QLatin1String(row->key);
    if (OptionAllowed(key, this->*row->i, nearest))
        return {};
    this->*row->i = int(nearest);
    // Trimmed because the Print forms carry blanks: " 28 " appears in the note as "28".
    return ValueText(*row, *this).trimmed();
}

// Used when the conversion threw, so the member holds no trace of the new value and OptionNearest
// has to judge from the text, with the default to fall back on.
QString CWConfigInfo::Nearest(const OptionLine& split, QString& key)
{
    // A separate object with untouched defaults, built at the first call; the object being read
    // would not do, since earlier lines may already have changed it.
    static const CWConfigInfo defaults;
    if (split.key == QLatin1String("CWKBFONTSIZE")) {
        key = QStringLiteral("CWKBFontSize");
        oCWKBFont->xFontSize = float(OptionNearest(key, split.value, int32_t(defaults.oCWKBFont->xFontSize)));
        return FontInfo::SizeText(oCWKBFont->xFontSize);
    }
    const Row* row = RowFind(split.key);
    // With no numeric row the member keeps what it had, and the empty result marks the line as
    // left out.
    if (!row || !row->i)
        return {};
    key = QLatin1String(row->key);
    this->*row->i = OptionNearest(key, split.value, defaults.*row->i);
    return ValueText(*row, *this).trimmed();
}

// Stores a value without checking its range, which is left to Bounded. Headings are accepted and
// then forgotten, so a key works under either of them. Empty keys and those starting with ";"
// count as known and raise no box.
bool CWConfigInfo::KeyApply(const OptionLine& split)
{
    const QString& key = split.key;
    if (key == QLatin1String("[DITTAR]") || key == QLatin1String("[WINKEY]"))
        return true;
    if (key == QLatin1String("CALL")) {
        if (!oStationInfo)
            oStationInfo = std::make_unique<Dittar::LogEntry>();
        oStationInfo->sMyCallsign = split.value;
        return true;
    }
    if (const Row* row = RowFind(key)) {
        RowApply(*row, *this, split.value);
        return true;
    }
    // The font's parts are in FontInfo, out of reach of a Row's member pointers, so their keys are
    // spelled out here and again in Lines; a change to one needs the same change to the other.
    if (key == QLatin1String("CWKBFONTNAME"))
        oCWKBFont->sFontName = split.value;
    else if (key == QLatin1String("CWKBFONTSIZE"))
        oCWKBFont->xFontSize = OptionSizeValue(split.value);
    else if (key == QLatin1String("CWKBFONTBOLD"))
        oCWKBFont->bFontBold = MVal::BoolParse(split.value);
    else if (key == QLatin1String("CWKBFONTITALIC"))
        oCWKBFont->bFontItalic = MVal::BoolParse(split.value);
    else if (key == QLatin1String("CWKBFONTUNDERLINE"))
        oCWKBFont->bFontUnderline = MVal::BoolParse(split.value);
    else if (key == QLatin1String("CWKBFONTSTRIKETHRU"))
        oCWKBFont->bFontStrikethru = MVal::BoolParse(split.value);
    else if (key == QLatin1String("VERSION"))
        sBrevonVersion = split.value;
    else if (key.startsWith(QLatin1String("MSGCW"))) {
        // Only the last character picks the slot: MsgCW3 ends in "3", and '3' - '0' gives 3. No
        // digit there gives 0, which, like 9, stores nothing yet still counts as a known key. The
        // prefix test has ruled out an empty key, which back() could not take.
        const QChar last = key.back();
        const int index = last >= QLatin1Char('0') && last <= QLatin1Char('9') ? last.unicode() - '0' : 0;
        if (index >= 1 && index <= 8)
            cwMsgs_[size_t(index)] = split.raw;
    } else if (!key.isEmpty() && !key.startsWith(QLatin1Char(';'))) {
        return false;
    }
    return true;
}

// Clears bConfigLoaded first, so when the file exists but cannot be read the flag stays False and
// ConfigWrite will not put defaults over it. Bad lines are no failure: the result is still True.
bool CWConfigInfo::ConfigRead()
{
    bConfigLoaded = false;
    DefaultsSet();
    const QString path = OptionFilePath();
    if (!QFileInfo::exists(path)) {
        bConfigLoaded = true;  // a first run: the defaults stand and the first write makes the file
        return true;
    }
    QStringList lines;
    RtError error;
    if (!TextFile::ReadLines(path, lines, &error)) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't open options file ") + path, error, kReadTitle, 48);
        return false;
    }
    int number = 0;
    for (const QString& line : lines)
        LineApply(line, ++number, path);
    // Done after the last line because a later CWPort line may replace an earlier one. The number
    // is derived from the text and has no key of its own in the file.
    if (!sCWPort.isEmpty())
        iCWPortNum = TavoInfo::ConfigCWPortRead(sCWPort, kReadTitle);
    bConfigLoaded = true;
    return true;
}

// Builds the text without touching the disk. Version is that of the running program, not the
// sBrevonVersion that was read. An empty callsign or message gets no line.
QStringList CWConfigInfo::Lines() const
{
    QStringList lines;
    lines << QStringLiteral("[Dittar]") << QStringLiteral("Version=") + QLatin1String(MDittar::kVersion);
    if (oStationInfo && !oStationInfo->sMyCallsign.isEmpty())
        lines << QStringLiteral("Call=") + oStationInfo->sMyCallsign;
    RowsWrite(lines, std::begin(kCWRows), std::end(kCWRows), *this);
    for (int i = 1; i <= 8; ++i)
        if (!cwMsgs_[size_t(i)].isEmpty())
            lines << QStringLiteral("MsgCW") + QString::number(i) + QLatin1Char('=') + cwMsgs_[size_t(i)];
    RowsWrite(lines, std::begin(kPlaceRows), std::end(kPlaceRows), *this);
    // Without a font name the whole font group is left out, and the next read keeps the font that
    // DefaultsSet chose.
    if (!oCWKBFont->sFontName.isEmpty()) {
        const FontInfo& font = *oCWKBFont;
        lines << QStringLiteral("CWKBFontName=") + font.sFontName
              << QStringLiteral("CWKBFontSize=") + FontInfo::SizeText(font.xFontSize)
              << QStringLiteral("CWKBFontBold=") + MVal::BoolText(font.bFontBold)
              << QStringLiteral("CWKBFontItalic=") + MVal::BoolText(font.bFontItalic)
              << QStringLiteral("CWKBFontUnderline=") + MVal::BoolText(font.bFontUnderline)
              << QStringLiteral("CWKBFontStrikeThru=") + MVal::BoolText(font.bFontStrikethru);
    }
    lines << QStringLiteral("[WinKey]");
    RowsWrite(lines, std::begin(kWinKeyRows), std::end(kWinKeyRows), *this);
    return lines;
}

bool CWConfigInfo::ConfigWrite()
{
    if (!bConfigLoaded)
        return false;
    const QString path = OptionFilePath();
    RtError error;
    // Must come before the file is opened for writing, and a failed copy stops the write, so the
    // replaced values stay in the file on disk.
    if (keepBackup_ && !BackupKeep(path))
        return false;
    TextFile::Writer writer;
    if (!writer.Open(path, &error)) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't open options file ") + path, error, kWriteTitle, 48);
        return false;
    }
    for (const QString& line : Lines())
        writer.WriteLine(line);
    // The keyboard window's message menu follows the messages written (a closing window is left alone).
    if (CWKBForm* form = CWKBForm::Loaded())
        for (int i = 1; i <= 8; ++i)
            if (!cwMsgs_[size_t(i)].isEmpty())
                form->SetCWMessageMenuItem(i, cwMsgs_[size_t(i)]);
    if (!writer.Commit(&error)) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't write options file ") + path, error, kWriteTitle, 48);
        return false;
    }
    return true;
}

// The flag is cleared only once the copy has succeeded: a failed copy is tried again at the next
// write, and a finished one is not repeated, which would put the rewritten file in place of the
// kept one.
bool CWConfigInfo::BackupKeep(const QString& path)
{
    if (!OptionFileKeep(path, nullptr, QStringLiteral("options file"), kWriteTitle))
        return false;
    keepBackup_ = false;
    return true;
}

CWSettings CWConfigInfo::Settings()
{
    return CWSettingsOf(*this);
}
