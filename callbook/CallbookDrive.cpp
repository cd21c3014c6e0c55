// The three callbooks read from a drive through their makers' libraries: Buckmaster ("BUCK"), CallBook Inc.
// ("HORSE", with its QSL manager file) and QRZ ("QRZ"). Each search calls its library, takes the answer
// buffer apart into the record and sizes the address list to the lines it filled. A library that cannot be
// loaded, or lacks a function, raises a run-time error that the dispatch reports.
//
// The libraries take and return 8-bit texts in buffers they may write into; a drive letter of the options
// is turned into its folder (the drive map) before a path reaches them.

#include "callbook/CallbookInfo.h"
#include "callbook/CallbookText.h"
#include "callbook/CityLine.h"
#include "callbook/MCallbook.h"
#include "core/MFiles.h"
#include "core/MMsgBox.h"
#include "core/MVal.h"
#include "core/TavoInfo.h"
#include "platform/DriveLibrary.h"
#include "platform/TextFile.h"
#include "refdata/MPrefixes.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <cstdint>

namespace {

using LookupCallSignFn = int16_t (*)(char* path, char* call, int32_t length, char* buffer);
using GetCallInfoFn = void (*)(char* path, char* call, char* buffer, int32_t* status);
using QRZInitFn = int16_t (*)(char* drive);
using QRZSearchFn = int16_t (*)(int16_t mode, char* call, char* first, char* second, char* buffer, int16_t format);
using QRZExitFn = int16_t (*)();

// The cast is unchecked: the signatures declared above must match what the library really exports,
// because the compiler cannot notice a difference. The callers use the pointer without a null test
// and count on a missing library or function ending in the run-time error that SearchCallbook
// catches.
template <typename Fn>
Fn LibraryFunction(const char* library, const char* function)
{
    return reinterpret_cast<Fn>(DriveLibrary::Function(QString::fromLatin1(library), function));
}

QString MapFile()
{
    return MFiles::AppFilePath(QStringLiteral("Drives.ini"), false);
}

// A path of the options (drive letter, "\" separators) as the system names it.
QString SystemPath(const QString& path)
{
    return DriveLibrary::ResolvePath(path, MapFile());
}

// An 8-bit text the library may write into, ending in a zero character.
QByteArray Argument(const QString& text)
{
    // The added zero counts in the array's size, and data() on the caller's non-const array gives
    // the library memory of its own to write into. Callers keep the result in a named variable
    // because the pointer has to stay valid until the library returns.
    QByteArray bytes = TextFile::EncodeCp1252(text);
    bytes.append('\0');
    return bytes;
}

QString Text(const QByteArray& bytes)
{
    return CallbookText::Clean(TextFile::DecodeCp1252(bytes));
}

// A search that failed: the record says why (problem and cause), the box tells the operator.
void Box(CallbookInfo& record, int problem, const QString& text, const char* title)
{
    // Failed keeps just the first line of the text while the box shows it whole, so advice to the
    // operator belongs after a line break.
    record.Failed(problem, text);
    MMsgBox::ErrorMessageShow(text, nullptr, QString::fromLatin1(title), 48);
}

// Splits a buffer into fields: each byte for which isCode holds starts a field; the buffer's last byte
// ends the last field and is not part of it; bytes before the first code are ignored.
template <typename IsCode, typename Take>
void FieldsWalk(const QByteArray& buffer, IsCode isCode, Take take)
{
    // Worked example for six bytes 183 'C' 188 'X' 'Y' 0: end is 5, byte 0 opens field 183, byte 2
    // closes it as "C" and opens 188, and the closing byte at 5 hands over "XY". An empty buffer
    // gives end -1 and the loop does not run.
    const int end = int(buffer.size()) - 1;
    int code = -1;
    int start = 0;
    for (int i = 0; i <= end; ++i) {
        const auto byte = static_cast<unsigned char>(buffer[i]);
        // The closing byte is never taken as a code, even where isCode would hold for it, as a
        // zero byte does in the CallBook Inc. buffer. Otherwise it would open a field with nothing
        // behind it.
        const bool isTag = i < end && isCode(byte);
        if (!isTag && i < end)
            continue;
        // A code that occurs twice is handed over twice, in buffer order; joining or overwriting
        // is left to the take function.
        if (code >= 0)
            take(code, buffer.mid(start, i - start));
        if (isTag) {
            code = byte;
            start = i + 1;
        }
    }
}

// The island or part of a country that CallBook Inc. names for some calls, as a listed prefix.
QString IslandPrefix(const QString& call, const QString& text)
{
    // The words are tried in table order and the first one found in the text decides. The text has
    // to be in upper case already, as the caller passes it, because the comparisons are exact.
    struct Rule {
        const char* call;
        QList<QPair<const char*, const char*>> words;
    };
    static const Rule kThree[] = {
        {"3D2", {{"CONWAY", "3D2/C"}, {"FIJI", "3D2/F"}, {"ROTUMA", "3D2/R"}}},
        {"CE0", {{"EASTER", "CE0Y"}, {"FELIX", "CE0X"}, {"FERNANDEZ", "CE0Z"}}},
        {"JD1", {{"MINAMI", "JD1/M"}, {"OGASAWARA", "JD1/O"}}},
        {"PY0", {{"FERNANDO", "PY0/F"}, {"PETER", "PY0/S"}, {"TRINDADE", "PY0/T"}}},
        {"VP8", {{"FALKLAND", "VP8/F"}}},
        {"ZK1", {{"NORTH COOK", "ZK1/N"}, {"SOUTH COOK", "ZK1/S"}}},
    };
    static const Rule kTwo[] = {
        {"3Y", {{"BOUVET", "3Y/B"}, {"PETER", "3Y/P"}}},
        {"FO", {{"AUSTRAL", "FO/A"}, {"CLIPPERTON", "FO/C"}, {"MARQUES", "FO/M"}, {"POLYNESIA", "FO/P"}}},
        {"FR", {{"GLORIOSO", "FR/G"}, {"JUAN", "FR/J"}, {"REUNION", "FR/R"}, {"TROMELIN", "FR/T"}}},
    };
    // A call that fits a rule but none of its words is not settled: the later tests still get
    // their turn. A VP8 call with "SOUTH GEORGIA" misses FALKLAND here, finds nothing among the
    // two-character rules and ends as "VP8/G" in the SOUTH test below.
    auto match = [&](const Rule* rules, size_t count, int length) -> QString {
        for (size_t r = 0; r < count; ++r) {
            if (call.left(length) != QLatin1String(rules[r].call))
                continue;
            for (const auto& [word, prefix] : rules[r].words)
                if (text.contains(QLatin1String(word)))
                    return QString::fromLatin1(prefix);
        }
        return {};
    };
    // Three characters go before two, and both tables go before the tests that ignore the call. So
    // a ZK1 call with "SOUTH COOK" becomes "ZK1/S" before the word SOUTH is looked at by itself.
    QString prefix = match(kThree, std::size(kThree), 3);
    if (prefix.isEmpty())
        prefix = match(kTwo, std::size(kTwo), 2);
    if (!prefix.isEmpty())
        return prefix;
    if (text == QLatin1String("ANTARCTICA"))
        return QStringLiteral("KC4");
    if (text.contains(QLatin1String("SOUTH")))
        for (const auto& [word, south] : {QPair<const char*, const char*>{"GEORGIA", "VP8/G"}, {"ORKNEY", "VP8/O"},
                                          {"SANDWICH", "VP8/SA"}, {"SHETLAND", "VP8/SH"}})
            if (text.contains(QLatin1String(word)))
                return QString::fromLatin1(south);
    return {};
}

// Upper limit of address lines for the CallBook Inc. and QRZ searches; what lies beyond it is
// dropped without a message.
constexpr int kCDLinesMax = 20;

}  // namespace

// === Buckmaster ============================================================================================

bool CallbookInfo::SearchBuckmaster(bool& bFlagC)
{
    // Cleared before the first return, so the caller can read the flag whatever the outcome.
    bFlagC = false;
    const QString location = TavoInfo::Current().sCallbookLocation;
    // A bare drive gets the callbook's folder added, "E:" becoming "E:\HAM0\"; a longer location
    // is used as it stands.
    const QString path = location.size() == 2 && location.endsWith(QLatin1Char(':'))
                             ? location + QStringLiteral("\\HAM0\\")
                             : location;
    // One byte more than the 400 the library is told about, and filled with spaces so that
    // trimmed() can later remove the unused part.
    QByteArray buffer(401, ' ');
    QByteArray pathArg = Argument(SystemPath(path));
    QByteArray callArg = Argument(sCallsign);
    const auto lookup = LibraryFunction<LookupCallSignFn>("hamcal32", "LookupCallSign");
    const int status = lookup(pathArg.data(), callArg.data(), 400, buffer.data());
    // Counts as a completed search: no box appears, the record stays as Reset left it, and
    // SearchCallbook still works out country and heading from the call.
    if (status == -1)
        return true;
    // Zero is an error here too and ends in the default text with its number; just a positive
    // status leads on to the fields.
    if (status < 1) {
        // No callbook where the options say stays so; an error of the search is this call's.
        QString text;
        int problem = SearchError;
        switch (status) {
        case -2: text = QStringLiteral("Callbook not found in ") + path; problem = NotSetUp; break;
        case -3: text = QStringLiteral("Callbook search error, Bad index."); break;
        case -4: text = QStringLiteral("Callbook search error, Not enough memory."); break;
        default: text = QStringLiteral("Callbook search error, Status = %1").arg(status); break;
        }
        Box(*this, problem, text, "Buckmaster Callbook Search");
        return false;
    }

    QString latitude, longitude;
    // Codes are the bytes from 180 up. Trimming removes the space filling first, since FieldsWalk
    // treats the last byte it is given as the closing one and would otherwise carry the filling
    // into the last field.
    FieldsWalk(buffer.trimmed(), [](unsigned char c) { return c >= 180; },
               [&](int tag, const QByteArray& bytes) {
                   const QString text = Text(bytes);
                   switch (tag) {
                   // Once set, the flag stays set even if a later field with this code holds
                   // something else. SearchCallbook uses it to decide whether to cut the remark
                   // from the first address line.
                   case 183: bFlagC = bFlagC || text.toUpper() == QLatin1String("C"); break;
                   case 184:
                   case 186:
                   // Three codes feed the name, in the order they stand in the buffer; the space
                   // left after the last part is trimmed below the walk.
                   case 187: sName += text + QLatin1Char(' '); break;
                   case 188: sStreet = text; break;
                   case 191: sCity = text; break;
                   case 192: sState = text; break;
                   case 193: sZip = text; break;
                   case 198: sCounty = text; break;
                   case 200: latitude = text; break;
                   case 201: longitude = text; break;
                   case 202: sGrid = text; break;
                   case 208: sQSLVia = text; break;
                   default: break;
                   }
               });
    float value = 0;
    // The record's latitude is replaced only by a text that can be parsed, so a missing or
    // unreadable field does not pass for latitude 0.
    if (MVal::LatitudeParse(latitude, value))
        xLatitude = value;
    // The record counts west as positive, so a parsed -75 is stored as 75.
    if (MVal::LongitudeParse(longitude, value))
        xLongitude = -value;  // the callbook's longitudes are east positive
    sName = sName.trimmed();
    QStringList lines;
    // Empty parts are left out, so the number of address lines equals the number of filled ones.
    // The name goes first when there is one, which is where SearchCallbook looks for the bracketed
    // remark.
    for (const QString& line : {sName, sStreet, CityLine::Build(sCity, sState, sZip)})
        if (!line.isEmpty())
            lines.append(line);
    address_ = lines;
    return true;
}

// === CallBook Inc. =========================================================================================

bool CallbookInfo::SearchCallbookCD()
{
    const QString location = TavoInfo::Current().sCallbookLocation;
    // A reference to state shared with SearchQRZCD, which keeps a drive such as "E:" in it. While
    // it holds a folder the checks below are skipped, so a changed location takes effect here only
    // after the cache has been emptied.
    QString& remembered = MCallbook::CallbookDriveCache();
    if (remembered.isEmpty()) {
        QString folder = location;
        // The separator is needed because "data\" is appended directly: "C:\CB" becomes "C:\CB\"
        // and then "C:\CB\data\thedata.dat".
        if (!folder.endsWith(QLatin1Char('\\')) && !folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('\\');
        const QString hint = QStringLiteral("\r\n\r\nUse Options/Callbook to change callbook location.");
        const QFileInfo where(SystemPath(location));
        if (location.isEmpty() || !where.exists()) {
            Box(*this, NotSetUp, QStringLiteral("Callbook path '") + location + QStringLiteral("' not found.") + hint,
                "RAC Callbook Search");
            return false;
        }
        if (!where.isDir()) {
            Box(*this, NotSetUp,
                QStringLiteral("Callbook path '") + location + QStringLiteral("' must specify a folder, not a file name.") +
                    hint,
                "RAC Callbook Search");
            return false;
        }
        const QString dataFile = folder + QStringLiteral("data\\thedata.dat");
        // Tested before the library is called, so that a location one folder too deep or too high
        // gets a text that explains the expected layout.
        if (!QFileInfo(SystemPath(dataFile)).isFile()) {
            Box(*this, NotSetUp, QStringLiteral("Can't find callbook data file '") + dataFile + QLatin1Char('\'') + hint +
                    QStringLiteral("\r\n\r\nThe location should specify a folder that contains a folder named 'data'.\r\n"
                                   "Don't include 'data' as part of the location."),
                "RAC Callbook Search");
            return false;
        }
        // Stored only after the three checks have passed; after a failed one the next search
        // checks again, so a drive that has since been put in is found.
        remembered = folder;
    }

    QByteArray pathArg = Argument(SystemPath(remembered));
    // This library gets the call in lower case; the other two get it as the record holds it.
    QByteArray callArg = Argument(sCallsign.toLower());
    QByteArray buffer(500, ' ');
    // The zero is the closing byte that FieldsWalk expects at the end and leaves out of the last
    // field.
    buffer.append('\0');
    int32_t status = 0;
    const auto search = LibraryFunction<GetCallInfoFn>("RACCD32A", "sGetCallInfo");
    search(pathArg.data(), callArg.data(), buffer.data(), &status);
    // Both values count as a completed search without an entry: no box, an empty address, and the
    // completion in SearchCallbook goes on.
    if (status == 1101 || status == 65532)
        return true;
    if (status != 0) {
        // A database that is not there, or not to be read, stays so; an error of the search is this call's.
        QString text;
        // The default is the reverse of the one in SearchBuckmaster: here a status means a set-up
        // problem unless its case says SearchError.
        int problem = NotSetUp;
        switch (status) {
        case 2: text = QStringLiteral("Callbook database not found."); break;
        case 3:
            text = QStringLiteral("Callbook path '") + location +
                   QStringLiteral("' not found.\r\n\r\nUse Options/Callbook to change callbook location.");
            break;
        case 5: text = QStringLiteral("Callbook database access denied."); break;
        case -2: text = QStringLiteral("Bad parameters for search routine?"); problem = SearchError; break;
        default: text = QStringLiteral("Callbook search error, Status = %1").arg(status); problem = SearchError; break;
        }
        Box(*this, problem, text, "RAC Callbook Search");
        return false;
    }
    FillCallbookCDFields(buffer);
    return true;
}

void CallbookInfo::FillCallbookCDFields(const QByteArray& buffer)
{
    // These parts are collected first and used after the walk, because the address layout depends
    // on whether a zip came and the name may have to be taken from the address.
    QString address, nameA, nameB, manager, latitude, longitude;
    // Codes are the bytes below 26, zero included. A zero the library writes behind its answer
    // therefore ends the last real field, and the filling after it falls to the default case.
    FieldsWalk(buffer, [](unsigned char c) { return c < 26; }, [&](int code, const QByteArray& bytes) {
        const QString text = Text(bytes);
        switch (code) {
        // Repeated address fields are joined with commas, so the split below treats them just like
        // commas inside one field.
        case 2: address += (address.isEmpty() ? QString() : QStringLiteral(", ")) + text; break;
        case 3: nameB = text; break;
        case 4: sCity = text; break;
        case 5:
            // Five zeros stand for no zip. Leaving sZip empty also changes the layout below, where
            // short parts are then joined.
            if (text != QLatin1String("00000"))
                sZip = text;
            break;
        case 6: sState = text; break;
        case 10: longitude = text; break;
        case 11: latitude = text; break;
        case 13: sCounty = text; break;
        case 16: {
            // An index set here survives the completion: CountryFromPrefix derives one from the
            // call only while it is 0.
            const QString prefix = IslandPrefix(sCallsign, text.toUpper());
            if (!prefix.isEmpty())
                iPrefixIndex = MPrefixes::PrefixToIndex(prefix);
            break;
        }
        case 18: manager = text; break;
        case 25: nameA = text; break;
        default: break;
        }
    });
    float value = 0;
    // Taken over without a change of sign, unlike the Buckmaster value.
    if (MVal::LongitudeParse(longitude, value))
        xLongitude = value;
    if (MVal::LatitudeParse(latitude, value))
        xLatitude = value;

    sName = nameA;
    if (!nameA.isEmpty() && !nameB.isEmpty())
        sName += QLatin1Char(' ');
    sName += nameB;
    // Without a name the first address part serves as one; it remains in the address lines as
    // well.
    if (sName.isEmpty() && !address.isEmpty())
        sName = address.section(QLatin1Char(','), 0, 0).trimmed();

    QStringList lines;
    for (const QString& raw : address.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (lines.size() >= kCDLinesMax)
            break;
        const QString part = raw.trimmed();
        // Without a zip, a part under 7 characters joins a line under 20, from the second line on.
        // "J DOE, 12 MAIN ST, APT 4, PARIS" gives "J DOE" and "12 MAIN ST, APT 4, PARIS": the
        // second line has 10 characters, then 17, and at 24 takes no more. With a zip the four
        // parts stay on four lines.
        if (lines.size() < 2 || lines.last().size() >= 20 || part.size() >= 7 || !sZip.isEmpty())
            lines.append(part);
        else
            lines.last() += QStringLiteral(", ") + part;
    }
    // With a zip the last part stands on its own line, so "SPRINGFIELD" becomes "SPRINGFIELD, IL
    // -  62701".
    if (!sZip.isEmpty() && !lines.isEmpty())
        lines.last() += QStringLiteral(", ") + sState + QStringLiteral("  -  ") + sZip;
    address_ = lines;

    QString via;
    // True with an empty manager means that there is none and empties sQSLVia; a failed read
    // leaves it unchanged and does not fail the search.
    if (QSLManagerGet(manager, via))
        sQSLVia = via;
}

bool CallbookInfo::QSLManagerGet(const QString& sRecord, QString& sManager)
{
    constexpr int kRecordSize = 53;
    constexpr int kCallMax = 13;
    // Cleared first, so that each early return hands back an empty manager.
    sManager.clear();
    double number = 0;
    // A record number that is not numeric, or rounds to zero or less, means no manager and is no
    // error.
    if (!MVal::IsNumericText(sRecord) || (number = std::nearbyint(sRecord.trimmed().toDouble())) <= 0)
        return true;
    // Relies on SearchCallbookCD having filled the cache; the location of the options is not read
    // here.
    QString folder = MCallbook::CallbookDriveCache();
    if (!folder.endsWith(QLatin1Char('\\')) && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('\\');
    QFile file(SystemPath(folder + QStringLiteral("data\\qslmgr.dat")));
    if (!file.exists())
        return true;
    // Records are numbered from 1 and have a fixed length, so number 3 starts at byte 106.
    if (!file.open(QIODevice::ReadOnly) || !file.seek(qint64(number - 1) * kRecordSize))
        return false;
    const QByteArray record = file.read(kRecordSize);
    // A short read means that the number points past the end of the file; it is reported as a
    // failure, not as a missing manager.
    if (record.size() < kRecordSize)
        return false;
    const int length = static_cast<unsigned char>(record[0]);
    // The first byte gives the length of the call behind it. A length outside 1 to 13 is taken as
    // no manager.
    if (length >= 1 && length <= kCallMax)
        sManager = Text(record.mid(1, length));
    return true;
}

// === QRZ on a drive ========================================================================================

bool CallbookInfo::SearchQRZCD()
{
    const QString location = TavoInfo::Current().sCallbookLocation;
    QString& remembered = MCallbook::CallbookDriveCache();
    const auto init = LibraryFunction<QRZInitFn>("qrz32", "QRZInit");
    // Fetched before anything is opened, so that a library without this function fails while there
    // is still nothing to close.
    const auto exitFn = LibraryFunction<QRZExitFn>("qrz32", "QRZExit");
    int status = 0;
    // Equal only when the location is a bare drive as stored below, such as "E:"; a longer
    // location takes the other branch at each search.
    if (!remembered.isEmpty() && remembered == location) {
        QByteArray drive = Argument(SystemPath(remembered));
        status = init(drive.data());
    } else {
        exitFn();
        const QString letter = location.left(1).toUpper();
        // Just the first letter of the location counts: "e:\qrz" is opened as "E:", passed through
        // the drive map.
        QByteArray drive = Argument(letter.isEmpty() ? QString() : SystemPath(letter + QLatin1Char(':')));
        // A positive status is read as the character code of the drive: 69 is stored as "E:".
        status = init(drive.data());
        // A location that no setting can equal makes the next search open afresh.
        remembered = status > 0 ? QString(QChar(status)) + QLatin1Char(':') : QStringLiteral("\n");
    }
    // Ends the library's session on each way out from here, errors included. The cache is read at
    // that moment, not when the object is made, so emptying it in between suppresses the call.
    struct Closer {
        QRZExitFn exitFn;
        ~Closer()
        {
            if (!MCallbook::CallbookDriveCache().isEmpty())
                exitFn();
        }
    } closer{exitFn};

    // Negative is a passing state and blames this search; zero blames the set-up.
    if (status <= 0) {
        Box(*this, status < 0 ? SearchError : NotSetUp,
            status < 0 ? QStringLiteral("Callbook database busy") : QStringLiteral("Callbook database not found"),
            "QRZ Callbook Search");
        return false;
    }
    QByteArray callArg = Argument(sCallsign);
    // Two separate buffers, since the library may write into either.
    QByteArray empty1 = Argument(QString()), empty2 = Argument(QString());
    QByteArray buffer(1000, ' ');
    buffer.append('\0');
    const auto search = LibraryFunction<QRZSearchFn>("qrz32", "QRZSearch");
    const int found = search(1, callArg.data(), empty1.data(), empty2.data(), buffer.data(), 2);
    if (found < 0) {
        Box(*this, SearchError, QStringLiteral("Error accessing callbook database, Status = %1").arg(found),
            "QRZ Callbook Search");
        return false;
    }
    // Dropping the closing zero lets trimmed() reach the space filling. A buffer left blank then
    // gives no lines, and the search still counts as completed.
    buffer.truncate(1000);
    QString rest = TextFile::DecodeCp1252(buffer).trimmed();
    QStringList lines;
    // Blank lines are skipped but count towards the limit, since n counts the lines read and not
    // the lines kept.
    for (int n = 0; n < kCDLinesMax && !rest.isEmpty(); ++n) {
        const int end = rest.indexOf(QStringLiteral("\r\n"));
        const QString line = CallbookText::Clean(end < 0 ? rest : rest.left(end));
        rest = end < 0 ? QString() : rest.mid(end + 2);
        if (!line.isEmpty())
            lines.append(line);
    }
    if (!lines.isEmpty()) {
        // The first line can carry the call after the name: "J DOE, " followed by the call is cut
        // to "J DOE". The comparison uses an upper-case copy, the cut keeps the original spelling,
        // and the result serves both as name and as first address line.
        const int cut = lines[0].toUpper().indexOf(QStringLiteral(", ") + sCallsign);
        if (cut >= 0)
            lines[0] = lines[0].left(cut);
        sName = lines[0];
    }
    address_ = lines;
    return true;
}
