/*
 * Reads and writes the program's option file and holds the one current options object. A table of
 * rows, built on first use, ties each key to a member, its form, its default and the rule for
 * leaving it out; reading, writing and setting defaults all work from it. A read sets the
 * defaults, applies the lines, replaces values that are refused and then hands passwords to the
 * keyring. A write settles the passwords first, keeps a copy of the old file if a read replaced a
 * value, and then writes section by section. Both share the private part d_, so a write depends on
 * what the last read left there.
 */
#include "core/TavoInfo.h"

#include "core/MStrings.h"

#include "core/FontInfo.h"
#include "core/LogEntryDefaults.h"
#include "core/MMsgBox.h"
#include "core/OptionLine.h"
#include "core/MVal.h"
#include "core/MVerify.h"
#include "core/ProgramOptions.h"
#include "core/StationInfo.h"
#include "core/TavoInfoLinks.h"
#include "core/LayoutPageInfo.h"
#include "platform/RtError.h"
#include "platform/Secrets.h"
#include "platform/TextFile.h"
#include "platform/Ui.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace {

// The accounts whose passwords live in the keyring, keyed by kind and user ID.
struct SecretAccount {
    // First half of the keyring key, so the same user ID at two services gets two entries.
    // Changing a text here would leave passwords stored under the old key unfound.
    const char* kind;
    QString TavoInfo::*user;
    QString TavoInfo::*password;
};
// OptionTable::InFile finds an account by its password member, so each row marked secret needs an
// entry here; without one the row would find no kept password and write nothing.
const SecretAccount kSecretAccounts[] = {
    {"CallbookQRZ", &TavoInfo::sCallbookQRZUserID, &TavoInfo::sCallbookQRZPassword},
    {"CallbookHamQTH", &TavoInfo::sCallbookHamQTHUserID, &TavoInfo::sCallbookHamQTHPassword},
    {"LOTW", &TavoInfo::sLOTWUserID, &TavoInfo::sLOTWPassword},
};
constexpr size_t kSecretAccountCount = std::size(kSecretAccounts);

// User ID "abc" of the last account gives "LOTW:abc". An empty user ID is not to be passed in; the
// callers use an empty key for that case.
QString SecretKey(const SecretAccount& account, const QString& user)
{
    return QLatin1String(account.kind) + QLatin1Char(':') + user;
}

// Where an account's password is kept: the keyring said it stored it; the option file (this machine
// has no keyring, or it came from the file and no keyring has taken it yet); this session only (a
// keyring is there and did not store it).
enum class SecretPlace { Nowhere, Keyring, File, Session };

// The user's key and password as they were when last settled. SecretsBeforeWrite compares them
// with the members of the options object to find out whether the user ID or the password has
// changed since.
struct HeldSecret {
    QString key;  // the keyring key it is kept under; empty without a user ID
    QString value;
    SecretPlace place = SecretPlace::Nowhere;
    // The password the option file holds for the account. It stays there until a keyring has said it
    // stored the account's password (the file's own or one typed since), the option file becomes the
    // store (no keyring), or the operator empties the password.
    QString inFile;
};

}  // namespace

// State that a read leaves behind for later writes. It belongs to one options object, so
// ResetCurrent starts with all of it fresh, the two "told" flags included.
struct TavoInfo::Private {
    // While this is set, ConfigRead and ConfigWrite both return false at once. Without it an event
    // handled during the read could save a half-read object over the file.
    bool reading = false;       // ConfigRead is running (it lets events run)
    // A new read does not clear it; it falls only when KeepBackup has made the copy, so a copy
    // that failed is tried again at the next write.
    bool keepBackup = false;    // the last read replaced a value: keep the file before the next write
    // The key is the row's position in OptionTable::rows, so an older name and the present name of
    // a setting share one entry.
    QHash<int, QString> refused;  // rows whose value the last read replaced, with the value put in its place
    std::array<HeldSecret, kSecretAccountCount> secrets;  // in the order of kSecretAccounts
    bool toldNoKeyring = false;
    bool toldSessionOnly = false;
    QStringList customModeLines;  // "Mode=" lines read while no mode table takes them, written back as read
};

namespace {

const QString kTitle = QStringLiteral("Environment File");
const QString kCrLf = QStringLiteral("\r\n");

// These stand in file order. A row's section number counts from 1, so section 3 is "Callbook"; a
// name put in the middle moves all later ones and the numbers in Build have to follow.
const char* const kSections[] = {
    "Brevon", "Station Info", "Callbook", "Clock", "Colors", "CW", "WinKey", "QSO Display Window",
    "QSO and Mailing Labels", "Log Window", "Log Backups", "Log Field Defaults", "Log Import/Export",
    "Lookup Window", "LOTW", "Custom Modes", "Packet Window", "PacketCluster Spots", "Packet History", "Fonts",
    "Reports", "Rig Control", "Rig Panel", "Rotor Control", "World Map Window",
};
constexpr int kSectionCount = int(sizeof(kSections) / sizeof(kSections[0]));

// A line as a report may show it: the value of a key that holds "PASS" is never shown.
QString ShownLine(const QString& line)
{
    // The key and its separator stay, so "LOTWPassword=abc" is shown as "LOTWPassword=(not
    // shown)". A line without a separator has no value to hide and is shown whole.
    const OptionLine split = SplitLine(line);
    if (split.separator < 0 || !split.key.contains(QLatin1String("PASS")))
        return line;
    return line.left(split.separator + 1) + QStringLiteral("(not shown)");
}

// Decimal text (sign, digits, one ".") or "&H" with hexadecimal digits; &H with up to eight digits is the
// 32-bit value of those digits. False for any other text.
bool NumberValue(const QString& text, double& value)
{
    const QString t = MStrings::TrimBlanks(text);
    if (t.size() >= 2 && t[0] == QLatin1Char('&') && t[1].toUpper() == QLatin1Char('H')) {
        // A closing "&" is allowed and dropped, so "&HFF&" reads like "&HFF".
        QString digits = t.mid(2);
        if (digits.endsWith(QLatin1Char('&')))
            digits.chop(1);
        bool ok = false;
        const qulonglong raw = digits.toULongLong(&ok, 16);
        // A sign after "&H" is refused here, whatever the conversion made of it. Bare "&H" and
        // more digits than 64 bits can hold fail too.
        if (!ok || digits.isEmpty() || digits.startsWith(QLatin1Char('+')) || digits.startsWith(QLatin1Char('-')))
            return false;
        // "&H80000005" becomes -2147483643, the signed number with the same bits. With nine digits
        // or more the value stays whole: "&H100000000" is 4294967296, which ColourValue then
        // refuses as too large instead of cutting it to 0.
        value = digits.size() <= 8 ? double(int32_t(uint32_t(raw))) : double(raw);
        return true;
    }
    qsizetype i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        ++i;
    bool digits = false;
    bool point = false;
    for (; i < t.size(); ++i) {
        if (t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9'))
            digits = true;
        else if (t[i] == QLatin1Char('.') && !point)
            point = true;
        else
            return false;
    }
    if (!digits)
        return false;
    // The flag is used again here, now for the success of the conversion.
    value = t.toDouble(&digits);
    return digits;
}

// The conversion of a colour (or bit set) text to a 32-bit value: 13 for text that is no number, 6 for a
// number beyond 32 bits.
int32_t ColourValue(const QString& text)
{
    // Stricter than IntegerValue and LongValue, which take the leading number of a text: here the
    // whole text must be a number. The exception ends in the catch block of ConfigRead, which puts
    // a value in its place through Refused.
    double value = 0;
    if (!NumberValue(text, value))
        throw RtException(RtErr::TypeMismatch);
    return MVal::ToLong(value);
}

QString ColourText(int32_t value)
{
    // The unsigned cast makes a negative value come out as its bits: -2147483643 is written
    // "&H80000005", which NumberValue reads back as the same number.
    return QStringLiteral("&H") + QString::number(uint32_t(value), 16).toUpper();
}

int IntegerValue(const QString& text)
{
    return MVal::ToInteger(MVal::LeadingNumberValue(text));
}

int32_t LongValue(const QString& text)
{
    return MVal::ToLong(MVal::LeadingNumberValue(text));
}

// The rows of the table hand out references to single fields of a font, so there has to be a font
// object even where the pointer is still empty. It is made on first use and put into the pointer
// that was passed in.
FontInfo& EnsureFont(std::shared_ptr<FontInfo>& font)
{
    if (!font)
        font = std::make_shared<FontInfo>();
    return *font;
}

// The five fonts of the options object and their defaults.
struct FontDefault {
    std::shared_ptr<FontInfo> TavoInfo::*member;
    const char* text;
    const char* menu;
    const char* item;
};
const FontDefault kFontDefaults[] = {
    {&TavoInfo::oPacketFont, "Courier New 9", "'Options/Packet Options'", "Packet Form"},
    {&TavoInfo::oLogFont, "MS Sans Serif 8/Bold", "'Options/Log Options'", "Log Form"},
    {&TavoInfo::oReportFont, "Courier New 9", "'Options/Log Options'", "Report Form"},
    {&TavoInfo::oPrinterFont, "Courier New 9", "'Options/Log Options'", "Printer"},
    {&TavoInfo::oCWKBFont, "MS Sans Serif 8/Bold", "'CW KB Options'", "CW KB"},
};

// Makes a new object at each call. Setting the defaults thus swaps the shared pointer and leaves a
// font that someone else still holds as it was.
std::shared_ptr<FontInfo> NewFont(const char* text, const char* menu, const char* item)
{
    auto font = std::make_shared<FontInfo>();
    font->SetInfoFromString(QLatin1String(text));
    font->sFontMenuName = QLatin1String(menu);
    font->sFontItemName = QLatin1String(item);
    return font;
}

// --- the key table -------------------------------------------------------------------------------

enum class Form { Bool, Int, Long, Colour, Text, Size, Length, Custom, Ignore };
// What the value must be for its key to be written. It is not the last word: Write still puts out
// a key that falls under the rule when its value differs from what a read without that key would
// give. A rule applies only to the forms that Omitted tests it for; IfTrue on a text row has no
// effect.
enum class When { Always, IfTrue, IfFalse, IfNotEmpty, IfPositive, Never };

using Pred = std::function<bool(TavoInfo&)>;

// One key of the option file: where the writer puts it and in which form, which names the reader takes
// into which member, and the member's default.
struct Row {
    int section = 0;     // 1-25; 0 for keys that are only read
    QString key;         // as written
    // A name may belong to one row only, which the constructor of OptionTable asserts.
    QStringList reads;   // upper-case names the reader takes
    Form form = Form::Text;
    // A row uses one of b, i, f and s, the one its form calls for; the others stay empty, and
    // calling an empty std::function throws. They are functions and not addresses because many
    // fields lie in objects the options object points to, such as stations, fonts and label
    // sheets, and those may be replaced.
    std::function<bool&(TavoInfo&)> b;
    std::function<int32_t&(TavoInfo&)> i;  // 16-bit, 32-bit and colour forms
    std::function<float&(TavoInfo&)> f;
    std::function<QString&(TavoInfo&)> s;
    // Without a default, Default does not touch the member, and a refused whole number falls back
    // on the value the member holds at that moment.
    bool hasDefault = false;
    bool defBool = false;
    int32_t defInt = 0;
    float defFloat = 0;
    QString defText;
    When when = When::Always;
    Pred group;  // the key is written only while this holds (window places, fonts, port details)
    std::function<bool(TavoInfo&, QString&)> accept;  // reading: may rewrite the value; false drops it
    // Runs after a value from the file was stored and again after a replacement value was put in,
    // so it must bear being called twice.
    std::function<void(TavoInfo&)> after;              // reading: corrections after the member was set
    bool secret = false;  // a password: written only while the option file is where it is kept
    // When set, Apply hands the line over and does nothing else. Bounded and Refused do not treat
    // such rows either, so a read function checks its own values.
    std::function<void(TavoInfo&, const QString&, const QString&)> read;  // lines of their own
    // When set, Write calls it and looks at no other rule of the row: when, group and secret do
    // not count.
    std::function<void(TavoInfo&, QStringList&)> write;

    Row& DefB(bool v) { hasDefault = true; defBool = v; return *this; }
    Row& DefI(int32_t v) { hasDefault = true; defInt = v; return *this; }
    Row& DefF(float v) { hasDefault = true; defFloat = v; return *this; }
    Row& DefS(const char* v) { hasDefault = true; defText = QString::fromLatin1(v); return *this; }
    Row& Only(When w) { when = w; return *this; }
    Row& In(Pred p) { group = std::move(p); return *this; }
    // The names have to be given in capitals, as they go into the lookup unchanged and the keys of
    // the file are looked up in capitals.
    Row& Legacy(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            reads << QLatin1String(name);
        return *this;
    }
};

// Makes the getter for a member or a path such as oStationInfo->sMyGrid. The auto& result fits all
// four reference types, and the path is followed anew at each call, so a station object put in
// later is the one that is used.
#define M(member) [](TavoInfo& o) -> auto& { return o.member; }

class Builder {
public:
    std::vector<Row> rows;
    // Stamped on each row that Add makes, so it has to be set before the first key of a section is
    // added.
    int section = 0;

    // The reference returned holds only until the next Add, since the vector may move its rows
    // when it grows. Finish a row in one chained statement or before the next one is begun.
    Row& Add(Form form, const QString& key)
    {
        Row row;
        row.section = section;
        row.key = key;
        // A row without a key gets no name to be read by, so ConfigRead cannot reach it through
        // the table; the numbered message lists are such rows.
        if (!key.isEmpty())
            row.reads << key.toUpper();
        row.form = form;
        rows.push_back(std::move(row));
        return rows.back();
    }
    Row& Bool(const QString& key, std::function<bool&(TavoInfo&)> ref)
    {
        Row& r = Add(Form::Bool, key);
        r.b = std::move(ref);
        return r;
    }
    // Whole number, long and colour rows all refer to a 32-bit member. The form alone decides how
    // the text is converted and whether it is written in decimal or as "&H".
    Row& Int(const QString& key, std::function<int32_t&(TavoInfo&)> ref, Form form = Form::Int)
    {
        Row& r = Add(form, key);
        r.i = std::move(ref);
        return r;
    }
    Row& Long(const QString& key, std::function<int32_t&(TavoInfo&)> ref) { return Int(key, std::move(ref), Form::Long); }
    Row& Colour(const QString& key, std::function<int32_t&(TavoInfo&)> ref) { return Int(key, std::move(ref), Form::Colour); }
    Row& Text(const QString& key, std::function<QString&(TavoInfo&)> ref)
    {
        Row& r = Add(Form::Text, key);
        r.s = std::move(ref);
        return r;
    }
    // Form::Size is read by OptionSizeValue and then held to the dialog's bounds by Bounded;
    // Form::Length is read by ValSingle and not checked there.
    Row& Single(const QString& key, std::function<float&(TavoInfo&)> ref, Form form)
    {
        Row& r = Add(form, key);
        r.f = std::move(ref);
        return r;
    }
    Row& Custom(const QString& key, std::function<void(TavoInfo&, const QString&, const QString&)> read,
                std::function<void(TavoInfo&, QStringList&)> write)
    {
        Row& r = Add(Form::Custom, key);
        r.read = std::move(read);
        r.write = std::move(write);
        return r;
    }
    // Names the reader takes without a member of their own.
    Row& ReadOnly(std::initializer_list<const char*> names,
                  std::function<void(TavoInfo&, const QString&, const QString&)> read)
    {
        // With an empty function the row becomes an Ignore row: its names are known, so such a key
        // in an older file is passed over and not reported as a bad line.
        Row& r = Add(read ? Form::Custom : Form::Ignore, QString());
        // Lines counts sections from 1, so a row in section 0 is never written.
        r.section = 0;
        r.Legacy(names);
        r.read = std::move(read);
        return r;
    }

    // The six keys of a font, written together while the font has a name.
    void Font(const QString& prefix, const std::function<FontInfo&(TavoInfo&)>& font, const char* legacyPrefix = nullptr)
    {
        // Lets a font be read under a second prefix: "Report" with the older prefix "Screen" takes
        // both REPORTFONTNAME and SCREENFONTNAME. Writing uses the first prefix alone.
        auto legacy = [&](Row& r, const char* suffix) {
            if (legacyPrefix)
                r.reads << (QLatin1String(legacyPrefix) + QLatin1String(suffix)).toUpper();
        };
        // The font is fetched at each call, so the test looks at the font of the object being
        // written and not at one that stood there when the table was built. The getter is copied
        // into the lambda because the table outlives this call.
        const Pred named = [font](TavoInfo& o) { return !font(o).sFontName.isEmpty(); };
        legacy(Text(prefix + "FontName", [font](TavoInfo& o) -> QString& { return font(o).sFontName; }).In(named),
               "FontName");
        legacy(Single(prefix + "FontSize", [font](TavoInfo& o) -> float& { return font(o).xFontSize; }, Form::Size)
                   .In(named),
               "FontSize");
        legacy(Bool(prefix + "FontBold", [font](TavoInfo& o) -> bool& { return font(o).bFontBold; }).In(named),
               "FontBold");
        legacy(Bool(prefix + "FontItalic", [font](TavoInfo& o) -> bool& { return font(o).bFontItalic; }).In(named),
               "FontItalic");
        legacy(Bool(prefix + "FontUnderline", [font](TavoInfo& o) -> bool& { return font(o).bFontUnderline; })
                   .In(named),
               "FontUnderline");
        legacy(Bool(prefix + "FontStrikeThru", [font](TavoInfo& o) -> bool& { return font(o).bFontStrikethru; })
                   .In(named),
               "FontStrikeThru");
    }
};

}  // namespace

// The table itself, with the few keys that have lines of their own.
struct OptionTable {
    // In the order of the calls in Build, which is also the order of the keys within a section of
    // the file.
    std::vector<Row> rows;
    // From a name in capitals to the position in rows. Several names may lead to the same row, its
    // present key and older ones.
    QHash<QString, int> byName;

    static const OptionTable& Get()
    {
        // Built at the first call and shared by all options objects. That works because a row
        // holds no values of an object, only functions that are given the object.
        static const OptionTable table;
        return table;
    }

    OptionTable()
    {
        Builder t;
        Build(t);
        // The rows take their final place before the index is made, since byName holds positions
        // in this vector.
        rows = std::move(t.rows);
        for (int n = 0; n < int(rows.size()); ++n)
            for (const QString& name : rows[n].reads) {
                // Should two rows claim one name, insert would let the later one win and the
                // earlier would never be read under it. The check runs in debug builds only.
                Q_ASSERT(!byName.contains(name));
                byName.insert(name, n);
            }
    }

    // --- lines of their own ----------------------------------------------------------------------

    static void AddressRead(TavoInfo& o, const QString& value, const QString&)
    {
        // The address is spread over several lines of the same key: "Address=A" followed by
        // "Address=B" gives A and B with a line break between them.
        o.sMyAddress = o.sMyAddress.isEmpty() ? value : o.sMyAddress + kCrLf + value;
    }

    static void AddressWrite(TavoInfo& o, QStringList& lines)
    {
        // Undoes what AddressRead does, one key line per line of the address. The step of 2 passes
        // over both characters of the line break; a break at the very end adds no empty line after
        // it.
        QString rest = o.sMyAddress;
        while (!rest.isEmpty()) {
            const qsizetype end = rest.indexOf(kCrLf);
            lines << QStringLiteral("Address=") + (end < 0 ? rest : rest.left(end));
            rest = end < 0 ? QString() : rest.mid(end + 2);
        }
    }

    // "43 53.50 N 72 11.25 W": both halves must pass their checks, else neither field changes.
    static void LocationRead(TavoInfo& o, const QString& value, const QString&)
    {
        int position = 1;
        float degrees = 0;
        QString latitude, longitude, errorText;
        // The order matters: the same position goes through both calls, latitude first. Both
        // results go into locals, so that a good latitude with a bad longitude changes nothing,
        // and the second check does not run after a failed first one, which leaves errorText to
        // the half that failed.
        if (MVerify::LatitudeVerify(value, position, latitude, degrees, errorText) &&
            MVerify::LongitudeVerify(value, position, longitude, degrees, errorText)) {
            o.oStationInfo->sMyLatitude = latitude;
            o.oStationInfo->sMyLongitude = longitude;
            return;
        }
        // Shown at once, in the middle of the read, and not collected with the bad lines. Both
        // fields keep what they held.
        MMsgBox::ErrorMessageShow(QStringLiteral("Bad location '") + value + QStringLiteral("' in environment file.") +
                                      kCrLf + errorText + kCrLf +
                                      QStringLiteral("Reset it using the 'Options/Station Info' menu item."),
                                  nullptr, kTitle, 48);
    }

    static void LocationWrite(TavoInfo& o, QStringList& lines)
    {
        const StationInfo& station = *o.oStationInfo;
        // One key holds both halves, and LocationRead takes the line only when both pass, so a
        // station with just one of them set gets no Location line.
        if (!station.sMyLatitude.isEmpty() && !station.sMyLongitude.isEmpty())
            lines << QStringLiteral("Location=") + station.sMyLatitude + QLatin1Char(' ') + station.sMyLongitude;
    }

    static void ListWrite(QStringList& lines, const QString& prefix, int count, const std::function<QString&(int)>& item)
    {
        // Empty entries are skipped but the others keep their numbers: with only messages 1 and 3
        // set, the file gets "MsgCW1=" and "MsgCW3=", and each returns to its own slot.
        for (int n = 1; n <= count; ++n)
            if (!item(n).isEmpty())
                lines << prefix + QString::number(n) + QLatin1Char('=') + item(n);
    }

    // RigMemory=slot,type,value,mode[,"title"][,&Hflags]
    static void MemoryRead(TavoInfo& o, const QString& value, const QString&)
    {
        const QStringList fields = MVal::TokensSplit(value, QStringLiteral(","));
        // Fields are counted from 1 and element 0 is not used, so a list of five elements holds
        // four fields. "3,1,14025000,CW" fills slot 3 with type 1, value 14025000 and mode CW.
        const int count = int(fields.size()) - 1;
        double number = 0;
        if (count < 4 || !NumberValue(fields[1], number))
            return;
        const int slot = MVal::ToInteger(number);
        // The upper limit is the member that DefaultsSet fills, one more reason why the defaults
        // have to be set before the first line is read. A line for a slot outside the range is
        // dropped without a report.
        if (slot < 1 || slot > o.iRigRotorMemoriesMax)
            return;
        // Each number is judged by itself: a type that is no number is skipped, while the value,
        // the mode and the rest of the line are still taken.
        if (NumberValue(fields[2], number))
            o.iRigRotorMemoryType(slot) = MVal::ToInteger(number);
        // A frequency is read whole, a microwave one too; only a number no frequency can be is left out.
        if (NumberValue(fields[3], number) && std::fabs(number) < 1e15)
            o.lRigRotorMemoryValue(slot) = int64_t(std::nearbyint(number));
        o.sRigRotorMemoryMode(slot) = fields[4];
        if (count >= 5)
            o.sRigRotorMemoryTitle(slot) = fields[5];
        if (count >= 6 && NumberValue(fields[6], number))
            o.lRigRotorMemoryFlags(slot) = MVal::ToLong(number);
    }

    static void MemoryWrite(TavoInfo& o, QStringList& lines)
    {
        // Two limits, because iRigRotorMemoriesMax is a plain member that anyone may set, while
        // kMemories is the highest index the accessors allow; beyond it they throw.
        for (int n = 1; n <= o.iRigRotorMemoriesMax && n <= TavoInfo::kMemories; ++n) {
            // Type 0 marks an empty slot, which is how DefaultsSet leaves them all.
            if (o.iRigRotorMemoryType(n) == 0)
                continue;
            QString line = QStringLiteral("RigMemory=%1,%2,%3,").arg(n).arg(o.iRigRotorMemoryType(n))
                               .arg(o.lRigRotorMemoryValue(n)) + o.sRigRotorMemoryMode(n);
            const QString& title = o.sRigRotorMemoryTitle(n);
            // A double quote inside the title is doubled, which the field splitter reads back as one.
            if (!title.isEmpty())
                line += QStringLiteral(",\"") + QString(title).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                        QLatin1Char('"');
            // The flags are the sixth field. Without a title an empty fifth field holds its place,
            // as in "RigMemory=2,1,7000000,CW,,&H1"; with a single comma the flags would be read
            // back as the title.
            if (o.lRigRotorMemoryFlags(n) > 0)
                line += (title.isEmpty() ? QStringLiteral(",,") : QStringLiteral(",")) +
                        ColourText(o.lRigRotorMemoryFlags(n));
            lines << line;
        }
    }

    // A filter list is stored only when the spot filters accept it whole; a refused one is dropped quietly.
    static std::function<bool(TavoInfo&, QString&)> AlertList(int kind)
    {
        // The kind is captured by value because the row keeps this function as long as the table
        // lives.
        return [kind](TavoInfo& o, QString& value) {
            // The parser is looked up at each call and not when the table is built, so a link
            // filled in later is still found. With no parser linked, the text is stored unchecked.
            const auto& parse = TavoInfoLinks::Seams().AlertOptionsParse;
            QString errorText;
            return !parse || parse(value, kind, errorText, o);
        };
    }

    static void CustomModeRead(TavoInfo& o, const QString& value, const QString&)
    {
        // With no mode table linked, the line is put together again with its key, so that
        // CustomModeWrite can write it out just as it is.
        if (const auto& take = TavoInfoLinks::Seams().CustomModeFromOption)
            take(value);
        else
            o.d_->customModeLines << QStringLiteral("Mode=") + value;
    }

    static void CustomModeWrite(TavoInfo& o, QStringList& lines)
    {
        // Chosen anew at each write: as soon as a mode table is linked, the lines come from it and
        // the ones kept from the read are no longer used.
        if (const auto& give = TavoInfoLinks::Seams().CustomModeOptions)
            lines << give();
        else
            lines << o.d_->customModeLines;
    }

    static void Build(Builder& t)
    {
        // The order of the calls below is the order of keys in the written file. A key added here
        // is read, written and given its default without changes elsewhere, unless it needs a line
        // of its own or a numbered name.
        t.section = 1;  // [Brevon]
        t.Text("Version", M(sBrevonVersion)).DefS("");
        t.Bool("EnableTestFeatures", M(bEnableTestFeatures)).DefB(false).Only(When::IfTrue);

        t.section = 2;  // [Station Info]
        t.Text("Call", M(oStationInfo->sMyCallsign)).Only(When::IfNotEmpty);
        t.Text("MyOperator", M(oStationInfo->sMyOperator)).Only(When::IfNotEmpty).Legacy({"OPERATOR"});
        t.Custom("Location", LocationRead, LocationWrite);
        t.Text("MyIOTA", M(oStationInfo->sMyIOTA)).Only(When::IfNotEmpty);
        t.Text("MyGrid", M(oStationInfo->sMyGrid)).Only(When::IfNotEmpty);
        t.Text("MyCQZone", M(oStationInfo->sMyCQZone)).Only(When::IfNotEmpty);
        t.Text("MyITUZone", M(oStationInfo->sMyITUZone)).Only(When::IfNotEmpty);
        t.Text("MyCity", M(oStationInfo->sMyCity)).Only(When::IfNotEmpty);
        t.Text("MyState", M(oStationInfo->sMyState)).Only(When::IfNotEmpty);
        t.Text("MyCounty", M(oStationInfo->sMyCounty)).Only(When::IfNotEmpty);
        t.Text("MyPrefix", M(oStationInfo->sMyPrefix)).Only(When::IfNotEmpty);
        t.Text("MyCountry", M(oStationInfo->sMyCountry)).Only(When::IfNotEmpty);
        t.Custom("Address", AddressRead, AddressWrite);

        t.section = 3;  // [Callbook]
        t.Text("CallbookType", M(sCallbookType)).DefS("").Only(When::IfNotEmpty);
        t.Text("CallbookLoc", M(sCallbookLocation)).DefS("").Only(When::IfNotEmpty);
        t.Bool("CallbookForHeadings", M(bCallbookHeadings)).DefB(false).Only(When::IfTrue);
        t.Text("CallbookQRZUserID", M(sCallbookQRZUserID)).DefS("").Only(When::IfNotEmpty);
        // A secret row takes its own way through Write: what goes out is the password kept for the
        // file, not this member, so the IfNotEmpty rule plays no part in it. The flag needs a
        // matching entry in kSecretAccounts.
        t.Text("CallbookQRZPassword", M(sCallbookQRZPassword)).DefS("").Only(When::IfNotEmpty).secret = true;
        t.Text("CallbookHamQTHUserID", M(sCallbookHamQTHUserID)).DefS("").Only(When::IfNotEmpty);
        t.Text("CallbookHamQTHPassword", M(sCallbookHamQTHPassword)).DefS("").Only(When::IfNotEmpty).secret = true;
        t.Text("CallbookQRZAddress", M(sCallbookQRZAddress)).DefS("").Only(When::IfNotEmpty);
        t.Text("CallbookHamQTHAddress", M(sCallbookHamQTHAddress)).DefS("").Only(When::IfNotEmpty);
        t.Text("CallbookQV5ZKAddress", M(sCallbookQV5ZKAddress)).DefS("").Only(When::IfNotEmpty);
        // Two older keys that can only switch headings on; a 0 in either leaves the flag as it is.
        // The exception is caught here, so that a number too large to read counts as "on" and the
        // line is not reported as refused. ConfigRead still switches headings off at the end if
        // there is no callbook type.
        t.ReadOnly({"CALLBOOKFORALERTS", "CALLBOOKFORROTOR"}, [](TavoInfo& o, const QString& value, const QString&) {
            double number = 1;
            try {
                number = MVal::LeadingNumberValue(value);
            } catch (const RtException&) {
                number = 1;  // too large to read, so not 0
            }
            if (number != 0)
                o.bCallbookHeadings = true;
        });

        t.section = 4;  // [Clock]
        t.Bool("ClockUTC", M(bClockUTC)).DefB(true);
        // Three names feed one text. If a file holds several of them, the one that comes last in
        // the file stands.
        t.Text("ClockFormat", M(sClockFormat)).DefS("ddd mmm dd - hh:mm").Legacy({"CLOCKFORMLOG", "CLOCKFORMPACKET"});
        t.Bool("ClockLog", M(bClockLog)).DefB(true);
        t.Bool("ClockPacket", M(bClockPacket)).DefB(true);
        t.Bool("ClockHistory", M(bClockHistory)).DefB(true);

        t.section = 5;  // [Colors]: system window text 8, window background 5, button face 15
        // 0x80000008 is too large for a signed 32-bit number, hence the cast to a negative one.
        // ColourText casts it back, so the file shows "&H80000008".
        t.Colour("ColorLogFore", M(lColorLogFore)).DefI(int32_t(0x80000008));
        t.Colour("ColorLogBack", M(lColorLogBack)).DefI(int32_t(0x80000005));
        t.Colour("ColorLogFields", M(lColorLogFields)).DefI(int32_t(0x80000005));
        t.Colour("ColorPktFore", M(lColorPktFore)).DefI(int32_t(0x80000008));
        t.Colour("ColorPktBack", M(lColorPktBack)).DefI(int32_t(0x80000005));
        t.Colour("ColorPktFields", M(lColorPktFields)).DefI(int32_t(0x80000005));
        t.Colour("ColorOtherFore", M(lColorOtherFore)).DefI(int32_t(0x80000008));
        t.Colour("ColorOtherBack", M(lColorOtherBack)).DefI(int32_t(0x8000000F));
        t.Colour("ColorOtherFields", M(lColorOtherFields)).DefI(int32_t(0x80000005));

        t.section = 6;  // [CW]
        t.Text("CWPort", M(sCWPort)).DefS("None");
        t.Int("CWPortType", M(iCWPortType)).DefI(0);
        t.Int("CWSpeed", M(iCWSpeed)).DefI(20);
        t.Int("CWSidetone_Device", M(iCWSidetoneDevice)).DefI(4).after = [](TavoInfo& o) {
            if (o.iCWSidetoneDevice == 2)
                o.iCWSidetoneDevice = 1;  // the older second speaker choice is the PC speaker
        };
        t.Bool("CWSidetone_Enable", M(bCWSidetoneEnable)).DefB(true).Legacy({"CWSIDETONE"});
        t.Bool("CWPTT_Enable", M(bCWPTTEnable)).DefB(false);
        t.Int("CWPTT_Delay", M(iCWPTTDelay)).DefI(0);
        // The correction runs inside Apply, before Bounded looks at the value, so a 0 in the file
        // turns into 600 without being reported as a replaced value.
        t.Int("CWTone", M(iCWTone)).DefI(600).after = [](TavoInfo& o) {
            if (o.iCWTone == 0)
                o.iCWTone = 600;
        };
        t.Int("CWWeight", M(iCWWeight)).DefI(50);
        // Only written here. The keys carry a number, so reading them is left to the "MSGCW"
        // branch in ConfigRead; the empty read function and the empty key keep the row out of the
        // lookup.
        t.Custom(QString(), {}, [](TavoInfo& o, QStringList& lines) {
            ListWrite(lines, QStringLiteral("MsgCW"), TavoInfo::kMessages, [&o](int n) -> QString& { return o.sCWMsgs(n); });
        });
        t.Bool("CWKBEnabled", M(bCWKBWindowEnabled)).DefB(false);
        // A top of -1, the default, says that no place has been kept yet. The four keys then stay
        // out of the file while they hold their defaults.
        const Pred cwkbPlaced = [](TavoInfo& o) { return o.lCWKBWindowTop >= 0; };
        t.Long("CWKBTop", M(lCWKBWindowTop)).DefI(-1).In(cwkbPlaced);
        t.Long("CWKBLeft", M(lCWKBWindowLeft)).DefI(0).In(cwkbPlaced);
        t.Long("CWKBHeight", M(lCWKBWindowHeight)).DefI(0).In(cwkbPlaced);
        t.Long("CWKBWidth", M(lCWKBWindowWidth)).DefI(0).In(cwkbPlaced);
        t.Font("CWKB", [](TavoInfo& o) -> FontInfo& { return EnsureFont(o.oCWKBFont); });

        t.section = 7;  // [WinKey]
        t.Int("WinKeyType", M(iWinKeyType)).DefI(0);
        t.Int("WinKeyPaddleType", M(iWinKeyPaddleType)).DefI(2);
        t.Int("WinKeySideTone", M(iWinKeySideTone)).DefI(5);
        t.Int("WinKeyPinout", M(iWinKeyPinout)).DefI(1);
        t.Bool("WinKeyPaddleReverse", M(bWinKeyPaddleReverse)).DefB(false);
        t.Bool("WinKeyPaddleWatchdog", M(bWinKeyPaddleWatchdog)).DefB(true);
        t.Bool("WinKeyAutoSpace", M(bWinKeyAutoSpace)).DefB(false);
        t.Bool("WinKeyCTSpace", M(bWinKeyCTSpace)).DefB(false);
        t.Int("WinKeyWeight", M(iWinKeyWeight)).DefI(50);
        t.Int("WinKeyExtension", M(iWinKeyExtension)).DefI(0);
        t.Int("WinKeyCompensation", M(iWinKeyCompensation)).DefI(0);
        t.Int("WinKeyPTTLead", M(iWinKeyPTTLead)).DefI(0);
        t.Int("WinKeyPTTTail", M(iWinKeyPTTTail)).DefI(0);
        t.Int("WinKeyMinWPM", M(iWinKeyMinWPM)).DefI(5);
        t.Int("WinKeyMaxWPM", M(iWinKeyMaxWPM)).DefI(50);
        t.Int("WinKeyPotRange", M(iWinKeyPotRange)).DefI(255);
        t.Bool("WinKey2Key1Out", M(bWinKey2Key1Out)).DefB(true);
        t.Bool("WinKey2Key2Out", M(bWinKey2Key2Out)).DefB(false);
        t.Bool("WinKey2PTT", M(bWinKey2PTT)).DefB(true);
        t.Bool("WinKey2Sidetone", M(bWinKey2Sidetone)).DefB(false);
        t.Bool("WinKey2SidetonePaddleOnly", M(bWinKey2SidetonePaddleOnly)).DefB(false);

        t.section = 8;  // [QSO Display Window]
        t.Bool("DisplayQSOsEnabled", M(bQSOsWindowEnabled)).DefB(false);
        t.Bool("DisplayQSOsShowList", M(bQSOsWindowShowList)).DefB(true);
        t.Bool("DisplayQSOsShowName", M(bQSOsWindowShowName)).DefB(true);
        t.Bool("DisplayQSOsShowQTH", M(bQSOsWindowShowQTH)).DefB(true);
        t.Bool("DisplayQSOsShowPrompt", M(bQSOsWindowShowPrompt)).DefB(true);
        t.Bool("DisplayQSOsShowInfo", M(bQSOsWindowShowInfo)).DefB(true);
        t.Bool("DisplayQSOsShowButtons", M(bQSOsWindowShowButtons)).DefB(false);
        // Here the height tells whether a place was kept, not the top: it starts at 0, and a shown
        // window has more than that.
        const Pred qsosSized = [](TavoInfo& o) { return o.lQSOsWindowHeight > 0; };
        t.Long("DisplayQSOsTop", M(lQSOsWindowTop)).DefI(-1).In(qsosSized);
        t.Long("DisplayQSOsLeft", M(lQSOsWindowLeft)).DefI(0).In(qsosSized);
        t.Long("DisplayQSOsHeight", M(lQSOsWindowHeight)).DefI(0).In(qsosSized);
        t.Long("DisplayQSOsWidth", M(lQSOsWindowWidth)).DefI(0).In(qsosSized);
        t.Bool("DisplayQSOsIncludeLOTW", M(bQSOsWindowIncludeLOTW)).DefB(true);

        t.section = 9;  // [QSO and Mailing Labels]
        t.Bool("LabelAddCallSign", M(bLabelAddCallSign)).DefB(false);
        t.Bool("LabelCombineMailAndQSL", M(bLabelCombineMailAndQSL)).DefB(false);
        t.Bool("LabelUpdateQSLSent", M(bLabelUpdateQSLSent)).DefB(true);
        t.Bool("LabelPromptForStart", M(bLabelPromptForStart)).DefB(true);
        // Both sheets use the same set of keys behind their own prefix: "LabelHCount" for sheet 1,
        // "LabelMailHCount" for sheet 2. The layout key is passed apart, since it does not follow
        // the prefix.
        LabelSheet(t, 1, QStringLiteral("Label"), QStringLiteral("LabelQSLCustom"));
        LabelSheet(t, 2, QStringLiteral("LabelMail"), QStringLiteral("LabelMailCustom"));

        t.section = 10;  // [Log Window]
        t.Text("Log", M(sDefaultLogName)).Only(When::IfNotEmpty);
        t.Bool("ModifyButton", M(bLogShowModifyButton)).DefB(true);
        t.Bool("LogAutoSelect", M(bLogAutoSelect)).DefB(true);
        t.Bool("UseUTC", M(bUseUTC)).DefB(true).Legacy({"TIMEOFFSET"});  // an offset other than 0 meant UTC
        t.Bool("VerifyGuesses", M(bLogVerifyGuesses)).DefB(false).Legacy({"GUESSPREFIX"});
        t.Bool("ZonePrompts", M(bLogZonePrompts)).DefB(false);
        t.Long("LogTop", M(lLogWindowTop)).DefI(-1);
        t.Long("LogLeft", M(lLogWindowLeft)).DefI(0);
        t.Int("LogState", M(iLogWindowState)).DefI(0);
        t.Int("LogInfoFrame", M(iLogInfoFrame)).DefI(1);
        t.Bool("LogShowQSO", M(bLogShowQSO)).DefB(false);
        t.Bool("LogShowAddress", M(bLogShowAddress)).DefB(false);
        t.Bool("LogShowAwards", M(bLogShowAwards)).DefB(false);
        t.Bool("LogHideAwards", M(bLogHideAwards)).DefB(false);
        t.Bool("LogShowStationInfo", M(bLogShowStationInfo)).DefB(false);
        t.Bool("LogHideStationInfo", M(bLogHideStationInfo)).DefB(true);
        t.Bool("LogShowNoInfo", M(bLogShowNoInfo)).DefB(true);
        t.Bool("LogHideLastFrame", M(bLogHideLastFrame)).DefB(false);
        t.Bool("LogShowTimeOff", M(bLogShowTimeOff)).DefB(false);
        t.Bool("LogShowSatellite", M(bLogShowSatellite)).DefB(false);
        t.Bool("LogShowContest", M(bLogShowContest)).DefB(false);
        t.Int("LogStationInfoPrompts", M(iStationInfoPrompts)).DefI(0);
        t.Bool("LogEuroDate", M(bEuroDate)).DefB(false);
        t.Bool("LogKM", M(bUseKm)).DefB(false);
        t.Bool("LogShare", M(bLogShare)).DefB(false).Only(When::IfTrue);
        t.Text("LogSortBy", M(sLogSortBy)).DefS("When").Only(When::IfNotEmpty);
        // On by default and written only when off, so a file without the key means upper case.
        t.Bool("LogUpperCase", M(bLogCallUpperCase)).DefB(true).Only(When::IfFalse);
        t.Long("LogBeepType", M(lLogBeepType)).DefI(-1);
        t.Font("Log", [](TavoInfo& o) -> FontInfo& { return EnsureFont(o.oLogFont); });
        t.ReadOnly({"TIMEDST"}, {});

        t.section = 11;  // [Log Backups]
        t.Bool("LogBackupPeriodic", M(bLogBackupPeriodic)).DefB(true);
        t.Bool("LogBackupBeforeImport", M(bLogBackupBeforeImport)).DefB(true);
        t.Int("LogBackupPeriod", M(iLogBackupPeriod)).DefI(14);
        t.Int("LogBackupCount", M(iLogBackupCount)).DefI(5);
        t.Text("LogBackupLocation", M(sLogBackupLocation)).DefS("");
        t.Bool("LogBackupOptions", M(bLogBackupOptions)).DefB(true);

        t.section = 12;  // [Log Field Defaults]
        t.Bool("LogDefaultFields", M(bLogApplyDefaults)).DefB(false);
        t.Bool("LogDefaultStationInfo", M(bLogApplyStationInfoDefaults)).DefB(true);
        // The log and the import share one set of keys behind different prefixes. The flags of
        // this record are always written, those of the import record only while they are on.
        FieldDefaults(t, QStringLiteral("LogDef"), [](TavoInfo& o) -> LogEntryDefaults& { return *o.oLogDefaults; },
                      When::Always, {"LOGDEFUSECBADDR", "LOGDEFUSECBQTH", "LOGDEFUSECBNAME"});
        // One older key stands for two present flags, so both are set from it, on or off.
        t.ReadOnly({"AUTODATE"}, [](TavoInfo& o, const QString& value, const QString&) {
            o.oLogDefaults->bUseCurrentDate = o.oLogDefaults->bUseCurrentTime = MVal::BoolParse(value);
        });

        t.section = 13;  // [Log Import/Export]
        t.Bool("LogImportVerifyGuesses", M(bImportVerifyGuesses)).DefB(false);
        t.Bool("LogImportIgnoreDupes", M(bImportIgnoreDupes)).DefB(true);
        t.Bool("LogImportDefaultFields", M(bImportApplyDefaults));
        FieldDefaults(t, QStringLiteral("LogImportDef"),
                      [](TavoInfo& o) -> LogEntryDefaults& { return *o.oLogImportDefaults; }, When::IfTrue,
                      {"LOGIMPORTDEFUSECBADDR", "LOGIMPORTDEFUSECBQTH", "LOGIMPORTDEFUSECBNAME"});
        t.Int("LogImportStationInfoSource", M(iImportStationInfoSource)).DefI(1);
        static const std::pair<const char*, QString StationInfo::*> kImportStation[] = {
            {"Callsign", &StationInfo::sMyCallsign}, {"Operator", &StationInfo::sMyOperator},
            {"Latitude", &StationInfo::sMyLatitude}, {"Longitude", &StationInfo::sMyLongitude},
            {"IOTA", &StationInfo::sMyIOTA},         {"Grid", &StationInfo::sMyGrid},
            {"CQZone", &StationInfo::sMyCQZone},     {"ITUZone", &StationInfo::sMyITUZone},
            {"City", &StationInfo::sMyCity},         {"State", &StationInfo::sMyState},
            {"County", &StationInfo::sMyCounty},     {"Prefix", &StationInfo::sMyPrefix},
            {"Country", &StationInfo::sMyCountry},
        };
        for (const auto& [suffix, field] : kImportStation) {
            // Copied to a plain variable because a lambda cannot capture a structured binding
            // before C++20.
            const auto member = field;
            t.Text(QStringLiteral("LogImportStationInfo") + QLatin1String(suffix),
                   [member](TavoInfo& o) -> QString& { return (*o.oLogImportStationInfo).*member; })
                .Only(When::IfNotEmpty);
        }

        t.section = 14;  // [Lookup Window]
        t.Long("LookupTop", M(lLookupWindowTop)).DefI(-1);
        t.Long("LookupLeft", M(lLookupWindowLeft)).DefI(0);
        t.Bool("LookupIncludeLOTW", M(bLookupWindowIncludeLOTW)).DefB(true);

        t.section = 15;  // [LOTW]
        t.Text("LOTWUserID", M(sLOTWUserID)).DefS("").Only(When::IfNotEmpty);
        t.Text("LOTWPassword", M(sLOTWPassword)).DefS("").Only(When::IfNotEmpty).secret = true;
        t.Text("LOTWFolder", M(sLOTWFolder)).DefS("").Only(When::IfNotEmpty);
        t.Text("LOTWFilename", M(sLOTWFilename)).DefS("").Only(When::IfNotEmpty);
        t.Text("LOTWDownloadURL", M(sLOTWDownloadURL))
            .DefS("https://lotw.arrl.org/lotwuser/lotwreport.adi")
            .Only(When::IfNotEmpty);

        t.section = 16;  // [Custom Modes]: rows of the mode table after the built-in ones
        t.Custom("Mode", CustomModeRead, CustomModeWrite);

        t.section = 17;  // [Packet Window]
        t.Int("PacketPortType", M(iPktPortType)).DefI(0);
        t.Int("CommPort", M(iPktPort)).DefI(1);
        t.Text("CommBaud", M(sPktBaud)).DefS("9600");
        t.Text("CommParity", M(sPktParity)).DefS("N");
        t.Text("CommDataBits", M(sPktDBits)).DefS("8");
        t.Text("CommStopBits", M(sPktSBits)).DefS("1");
        t.Int("CommFlow", M(iPktFlow)).DefI(0);
        t.Bool("CommEcho", M(bPktEcho)).DefB(false);
        t.Bool("CommBeep", M(bPktBeep)).DefB(true);
        t.Text("PacketNetPortAddress", M(sPktNetPortAddress)).DefS("").Only(When::IfNotEmpty).Legacy({"PACKETPORTADDRESS"});
        t.Text("PacketCommPortAddress", M(sPktCommPortAddress)).DefS("").Only(When::IfNotEmpty);
        t.Text("NodeLast", M(sPktNodeLast)).Only(When::IfNotEmpty);
        t.Text("PacketAddressLast", M(sPktAddressLast)).DefS("").Only(When::IfNotEmpty);
        // Written here and read in the "PACKETADDRESS" branch of ConfigRead. "PacketAddressLast"
        // begins with the same letters but has its own row just above.
        t.Custom(QString(), {}, [](TavoInfo& o, QStringList& lines) {
            ListWrite(lines, QStringLiteral("PacketAddress"), TavoInfo::kAddresses,
                      [&o](int n) -> QString& { return o.sPktAddresses(n); });
        });
        t.Bool("PacketHighlight", M(bPktHighlight)).DefB(true).Legacy({"PACKETANSI", "ANSI"});
        t.Bool("PacketAuto", M(bPktAuto)).DefB(false);
        t.Bool("PacketSpotDisplay", M(bPktSpotMapDisplay)).DefB(false);
        t.Bool("PacketSpotHistoryDisplay", M(bPktSpotHistoryDisplay)).DefB(false);
        t.Bool("PacketHScroll", M(bPktHScroll)).DefB(true);
        t.Bool("PacketSplit", M(bPacketSplit)).DefB(true);
        t.Long("PacketBeepType", M(lPktBeepType)).DefI(-1);
        t.Bool("PacketKeepAliveEnabled", M(bPktKeepAliveEnabled)).DefB(false);
        t.Int("PacketKeepAliveMinutes", M(iPktKeepAliveMinutes)).DefI(5);
        t.Text("PacketKeepAliveCommand", M(sPktKeepAliveCommand)).DefS("").Only(When::IfNotEmpty);
        t.Bool("PacketKeepAliveEnabled2", M(bPktKeepAliveEnabled2)).DefB(false);
        t.Int("PacketKeepAliveMinutes2", M(iPktKeepAliveMinutes2)).DefI(10);
        t.Long("PacketTop", M(lPktWindowTop)).DefI(-1);
        t.Long("PacketLeft", M(lPktWindowLeft)).DefI(0);
        t.Long("PacketHeight", M(lPktWindowHeight)).DefI(0);
        t.Long("PacketWidth", M(lPktWindowWidth)).DefI(0);
        t.Int("PacketState", M(iPktWindowState)).DefI(0);
        t.Font("Packet", [](TavoInfo& o) -> FontInfo& { return EnsureFont(o.oPacketFont); });
        t.Int("SendPause", M(iPktSendPause)).DefI(1);
        t.Int("TNCEscape", M(iPktTNCEscape)).DefI(3);
        t.Custom(QString(), {}, [](TavoInfo& o, QStringList& lines) {
            ListWrite(lines, QStringLiteral("Msg"), TavoInfo::kMessages, [&o](int n) -> QString& { return o.sPktMsgs(n); });
        });
        t.ReadOnly({"PACKETSTATBAR", "PACKETCHECKCALLTOP", "PACKETCHECKCALLLEFT"}, {});

        t.section = 18;  // [PacketCluster Spots]
        t.Int("CWSpots", M(iDXAllowCWSpots)).DefI(1);
        t.Bool("VoiceSpots", M(bDXAllowVoiceSpots)).DefB(false);
        t.Bool("DXInhibitAlertInfo", M(bDXInhibitDisplayInfo)).DefB(false);
        t.Bool("DXInhibitBandMode", M(bDXInhibitBandModeAlerts)).DefB(false);
        t.Bool("DXInhibitWorked", M(bDXInhibitWorked)).DefB(false);
        t.Bool("DXInhibitOutstanding", M(bDXInhibitOutstanding)).DefB(false);
        t.Text("DXInhibitBands", M(sDXInhibitBands)).DefS("").Only(When::IfNotEmpty).accept =
            [](TavoInfo& o, QString& value) {
                // The rewritten text goes to the parser and is also what Apply stores, so the next
                // write puts "vhf" in the file. The rewrite has to come first, or the parser would
                // be given the older form.
                if (value == QLatin1String("6"))
                    value = QStringLiteral("vhf");  // older files kept 6 m and up as "6"
                return AlertList(AlertLists::KindBands)(o, value);
            };
        t.Text("DXInhibitFrequencies", M(sDXInhibitFrequencies)).DefS("").Only(When::IfNotEmpty).accept =
            AlertList(AlertLists::KindFrequencies);
        t.Text("DXInhibitModes", M(sDXInhibitModes)).DefS("").Only(When::IfNotEmpty).accept =
            AlertList(AlertLists::KindModes);
        t.Text("DXInhibitCountries", M(sDXInhibitCountries)).DefS("").Only(When::IfNotEmpty).accept =
            AlertList(AlertLists::KindInhibitCountries);
        t.Text("DXAllowCountries", M(sDXAllowCountries)).DefS("").Only(When::IfNotEmpty).accept =
            AlertList(AlertLists::KindAllowCountries);
        t.Text("DXAllowZones", M(sDXAllowZones)).DefS("").Only(When::IfNotEmpty).accept =
            AlertList(AlertLists::KindAllowZones);
        t.Text("DXAllowUSRegions", M(sDXAllowUSRegions)).DefS("").Only(When::IfNotEmpty).accept =
            AlertList(AlertLists::KindAllowUSRegions);
        // An older list of mixed kinds without a member here. The parser is given the options
        // object to work on; the copy of the text only serves the reference parameter, and whether
        // the list was accepted makes no difference afterwards.
        t.ReadOnly({"DXINHIBIT"}, [](TavoInfo& o, const QString& value, const QString&) {
            QString kept = value;
            AlertList(AlertLists::KindMixed)(o, kept);
        });

        t.section = 19;  // [Packet History]
        t.Bool("History", M(bPktHistory)).DefB(true);
        t.Long("HistoryLines", M(lPktHistoryLines)).DefI(1000);
        t.Long("SpotsSaved", M(lSpotsSaved)).DefI(500);

        t.section = 20;  // [Fonts]
        t.Font("Printer", [](TavoInfo& o) -> FontInfo& { return EnsureFont(o.oPrinterFont); });

        t.section = 21;  // [Reports]
        t.Font("Report", [](TavoInfo& o) -> FontInfo& { return EnsureFont(o.oReportFont); }, "Screen");
        Reports(t);
        t.ReadOnly({"REPORTINCLUDELOTWDXCC", "REPORTINCLUDELOTWWAS"}, {});

        t.section = 22;  // [Rig Control]
        // Only these four spellings are taken, letter case included. With any other text the line
        // is dropped without a report and the default stands.
        t.Text("RigVia", M(sRigVia)).DefS("Brevon").accept = [](TavoInfo&, QString& value) {
            return value == QLatin1String("Brevon") || value == QLatin1String("OmniRig") ||
                   value == QLatin1String("OmniRig1") || value == QLatin1String("OmniRig2");
        };
        t.Bool("RigOmniCWLower", M(bRigOmniCWLower)).DefB(false);
        t.Bool("RigOmniDataLower", M(bRigOmniDataLower)).DefB(false);
        // Port 0 means no port is set up. The keys below are then left out while they hold their
        // defaults; one that differs, such as a rig type chosen earlier, is still written and so
        // comes back after a restart.
        const Pred rigPort = [](TavoInfo& o) { return o.iRigPort > 0; };
        t.Text("RigType", M(sRigType)).DefS("").In(rigPort);
        t.Int("RigPort", M(iRigPort)).DefI(0).In(rigPort);
        t.Text("RigAddress", M(sRigAddress)).DefS("").In(rigPort);
        t.Text("RigBaud", M(sRigBaud)).DefS("4800").In(rigPort);
        t.Text("RigParity", M(sRigParity)).DefS("N").In(rigPort);
        t.Int("RigFlow", M(iRigFlow)).DefI(0).In(rigPort);
        t.Text("RigDataBits", M(sRigDBits)).DefS("8").In(rigPort);
        t.Text("RigStopBits", M(sRigSBits)).DefS("1").In(rigPort);
        t.Bool("RigRTSAlwaysOn", M(bRigRTSAlwaysOn)).DefB(true).In(rigPort);
        t.Bool("RigMemoriesEnabled", M(bPacketMemoriesEnabled)).DefB(false);
        t.Custom("RigMemory", MemoryRead, MemoryWrite);
        t.Bool("RigPortClose", M(bRigPortClose)).DefB(false).Only(When::IfTrue);
        // A chosen 0 falls under the IfPositive rule and is written nevertheless: a missing key
        // would read back as 2, so Write finds the two values different and puts "RigDataMode=0"
        // in the file.
        t.Int("RigDataMode", M(iRigDataMode)).DefI(2).Only(When::IfPositive);
        t.ReadOnly({"RIGGETDELAY", "RIGSETDELAY", "RIGSETREVERSE"}, {});

        t.section = 23;  // [Rig Panel]
        t.Bool("RigPanelEnabled", M(bRigPanelWindowEnabled)).DefB(false);
        // The top of the window decides for all nine keys below, the ones that are not about its
        // place included, such as the button count and the input format.
        const Pred panelPlaced = [](TavoInfo& o) { return o.lRigPanelWindowTop >= 0; };
        t.Long("RigPanelTop", M(lRigPanelWindowTop)).DefI(-1).In(panelPlaced);
        t.Long("RigPanelLeft", M(lRigPanelWindowLeft)).DefI(0).In(panelPlaced);
        t.Int("RigPanelState", M(iRigPanelWindowState)).DefI(0).In(panelPlaced);
        t.Int("RigPanelCurrentBank", M(iRigPanelCurrentBank)).DefI(1).In(panelPlaced);
        t.Int("RigPanelButtonCount", M(iRigPanelButtonCount)).DefI(10).In(panelPlaced);
        t.Int("RigPanelScrollType", M(iRigPanelScrollType)).DefI(0).In(panelPlaced);
        t.Bool("RigPanelShowFrequencyControls", M(bRigPanelShowFrequencyControls)).DefB(true).In(panelPlaced);
        t.Text("RigPanelInputFormat", M(sRigPanelInputFormat)).DefS("mhz").In(panelPlaced);
        t.Text("RigPanelInputMode", M(sRigPanelInputMode)).DefS("usb").In(panelPlaced);

        t.section = 24;  // [Rotor Control]
        const Pred rotorPort = [](TavoInfo& o) { return o.iRotorPort > 0; };
        t.Text("RotorType", M(sRotorType)).DefS("").In(rotorPort);
        t.Int("RotorPort", M(iRotorPort)).DefI(0).In(rotorPort);
        t.Text("RotorBaud", M(sRotorBaud)).DefS("4800").In(rotorPort);
        t.Text("RotorParity", M(sRotorParity)).DefS("N").In(rotorPort);
        t.Int("RotorFlow", M(iRotorFlow)).DefI(0).In(rotorPort);
        t.Text("RotorDataBits", M(sRotorDBits)).DefS("8").In(rotorPort);
        t.Text("RotorStopBits", M(sRotorSBits)).DefS("1").In(rotorPort);
        t.Bool("RotorPortClose", M(bRotorPortClose)).DefB(false).Only(When::IfTrue);

        t.section = 25;  // [World Map Window]
        t.Bool("WorldMapEnabled", M(bWorldMapWindowEnabled)).DefB(false);
        const Pred mapSized = [](TavoInfo& o) { return o.lWorldMapWindowHeight > 0; };
        t.Long("WorldMapTop", M(lWorldMapWindowTop)).DefI(-1).In(mapSized);
        t.Long("WorldMapLeft", M(lWorldMapWindowLeft)).DefI(0).In(mapSized);
        t.Long("WorldMapHeight", M(lWorldMapWindowHeight)).DefI(0).In(mapSized);
        t.Long("WorldMapWidth", M(lWorldMapWindowWidth)).DefI(0).In(mapSized);
        t.Bool("WorldMapGreatCircleMap", M(bWorldMapGreatCircleMap)).DefB(true);
        t.Bool("WorldMapShowGrayLine", M(bWorldMapShowGrayLine)).DefB(true);
        t.Int("WorldMapUpdateInterval", M(iWorldMapUpdateInterval)).DefI(15);
        t.Bool("WorldMapDisplayToolbar", M(bWorldMapDisplayToolbar)).DefB(true);
        t.Bool("WorldMapDisplayPopup", M(bWorldMapDisplayPopup)).DefB(true);
    }

    // The keys of one label sheet: its font, orientation, counts, lengths and custom layout.
    static void LabelSheet(Builder& t, int index, const QString& prefix, const QString& customKey)
    {
        // The lambda is copied into each row with its index. The sheet itself is looked up at each
        // call and made on first use by oLayoutPageInfo.
        auto sheet = [index](TavoInfo& o) -> LayoutPageInfo& { return o.oLayoutPageInfo(index); };
        t.Font(prefix, [sheet](TavoInfo& o) -> FontInfo& { return EnsureFont(sheet(o).oStandardFont); });
        t.Bool(prefix + "Inches", [sheet](TavoInfo& o) -> bool& { return sheet(o).bUseInches; }).DefB(true);
        t.Bool(prefix + "Landscape", [sheet](TavoInfo& o) -> bool& { return sheet(o).bLandscape; }).DefB(false);
        t.Int(prefix + "HCount", [sheet](TavoInfo& o) -> int32_t& { return sheet(o).iHCount; }).DefI(2);
        // The outer lambda may capture by reference, as it is used only while this function runs.
        // The inner one goes into the table and therefore captures the sheet getter and the member
        // by value.
        auto length = [&](const char* name, float LayoutPageInfo::*member, float def) {
            t.Single(prefix + name, [sheet, member](TavoInfo& o) -> float& { return sheet(o).*member; }, Form::Length)
                .DefF(def);
        };
        length("HSpace", &LayoutPageInfo::xHSpace, 3.5f);
        length("HMargin", &LayoutPageInfo::xHMargin, 0.5f);
        t.Int(prefix + "VCount", [sheet](TavoInfo& o) -> int32_t& { return sheet(o).iVCount; }).DefI(7);
        length("VSpace", &LayoutPageInfo::xVSpace, 1.35f);
        length("VMargin", &LayoutPageInfo::xVMargin, 0.5f);
        length("HPage", &LayoutPageInfo::xHPage, 8.5f);
        length("VPage", &LayoutPageInfo::xVPage, 11.0f);
        t.Text(customKey, [sheet](TavoInfo& o) -> QString& { return sheet(o).sLayoutName; })
            .DefS("")
            .Only(When::IfNotEmpty);
    }

    // The keys of one field-defaults record: five use-flags, then seventeen texts.
    static void FieldDefaults(Builder& t, const QString& prefix, std::function<LogEntryDefaults&(TavoInfo&)> record,
                              When flags, std::initializer_list<const char*> callbookLegacy)
    {
        // Returns the row so that the callbook flag below can be given more names and its accept
        // function.
        auto flag = [&](const char* name, bool LogEntryDefaults::*member) -> Row& {
            return t.Bool(prefix + name, [record, member](TavoInfo& o) -> bool& { return record(o).*member; })
                .Only(flags);
        };
        flag("UseCurrentDate", &LogEntryDefaults::bUseCurrentDate);
        flag("UseCurrentTime", &LogEntryDefaults::bUseCurrentTime);
        flag("UseRigFreq", &LogEntryDefaults::bUseRigFreq);
        flag("UseRigMode", &LogEntryDefaults::bUseRigMode);
        // The callbook flag, and its older separate forms, can only switch the flag on.
        Row& callbook = flag("UseCBInfo", &LogEntryDefaults::bUseCBInfo).Legacy(callbookLegacy);
        // A false value is dropped before it is stored. Four names feed this flag, and this way
        // the order of their lines in the file makes no difference: one that is on is enough.
        callbook.accept = [](TavoInfo&, QString& value) { return MVal::BoolParse(value); };

        static const std::pair<const char*, QString LogEntryDefaults::*> kTexts[] = {
            {"Date", &LogEntryDefaults::sDate},       {"Time", &LogEntryDefaults::sTime},
            {"Call", &LogEntryDefaults::sCall},       {"Freq", &LogEntryDefaults::sFreq},
            {"RSTIn", &LogEntryDefaults::sRSTIn},     {"RSTOut", &LogEntryDefaults::sRSTOut},
            {"Prefix", &LogEntryDefaults::sPrefix},   {"Country", &LogEntryDefaults::sCountry},
            {"Mode", &LogEntryDefaults::sMode},       {"Power", &LogEntryDefaults::sPower},
            {"QSLSent", &LogEntryDefaults::sQSLSent}, {"QSLRcvd", &LogEntryDefaults::sQSLRcvd},
            {"Zone", &LogEntryDefaults::sZone},       {"QSLVia", &LogEntryDefaults::sQSLVia},
            {"QTH", &LogEntryDefaults::sQTH},         {"Name", &LogEntryDefaults::sName},
            {"Notes", &LogEntryDefaults::sNotes},
        };
        for (const auto& [name, member] : kTexts) {
            // Copied for the lambda, for the same reason as the import station's fields in Build.
            const auto field = member;
            t.Text(prefix + QLatin1String(name), [record, field](TavoInfo& o) -> QString& { return record(o).*field; })
                .Only(When::IfNotEmpty);
        }
    }

    // The report choices, in the order the writer keeps (critical WAS departs from its neighbours).
    static void Reports(Builder& t)
    {
        auto b = [&](const char* name, bool TavoInfo::*member, bool def) {
            t.Bool(QStringLiteral("Report") + QLatin1String(name), [member](TavoInfo& o) -> bool& { return o.*member; })
                .DefB(def);
        };
        // These hold bit sets, not colours. The Colour form is used because it reads and writes
        // the full 32 bits in hexadecimal; "CriticalWAS" gives the key
        // "ReportCriticalWASLastBandsModes".
        auto bands = [&](const char* name, int32_t TavoInfo::*member) {
            t.Colour(QStringLiteral("Report") + QLatin1String(name) + QLatin1String("LastBandsModes"),
                     [member](TavoInfo& o) -> int32_t& { return o.*member; })
                .DefI(0);
        };
        using T = TavoInfo;
        b("ChecklistDXCCExcel", &T::bReportChecklistDXCCExcel, false);
        b("ChecklistWASExcel", &T::bReportChecklistWASExcel, false);
        b("ChecklistWAZExcel", &T::bReportChecklistWAZExcel, false);
        b("ChecklistIOTAExcel", &T::bReportChecklistIOTAExcel, false);
        b("ChecklistCountiesExcel", &T::bReportChecklistCountiesExcel, false);
        b("ChecklistDXCCIncludeLOTW", &T::bReportChecklistDXCCIncludeLOTW, true);
        b("ChecklistWASIncludeLOTW", &T::bReportChecklistWASIncludeLOTW, true);
        b("ChecklistDXCCShowSources", &T::bReportChecklistDXCCShowSources, false);
        b("ChecklistWASShowSources", &T::bReportChecklistWASShowSources, false);
        b("ChecklistPacketStatusIncludeLOTW", &T::bReportChecklistPacketStatusIncludeLOTW, true);
        b("CriticalDXCCExcel", &T::bReportCriticalDXCCExcel, false);
        b("CriticalDXCCReset", &T::bReportCriticalDXCCReset, false);
        b("CriticalDXCCIncludeLOTW", &T::bReportCriticalDXCCIncludeLOTW, true);
        bands("CriticalDXCC", &T::lReportCriticalDXCCPreviousBandsModes);
        b("CriticalWASExcel", &T::bReportCriticalWASExcel, false);
        b("CriticalWASIncludeLOTW", &T::bReportCriticalWASIncludeLOTW, true);
        b("CriticalWASReset", &T::bReportCriticalWASReset, false);
        bands("CriticalWAS", &T::lReportCriticalWASPreviousBandsModes);
        b("CriticalWAZExcel", &T::bReportCriticalWAZExcel, false);
        b("CriticalWAZReset", &T::bReportCriticalWAZReset, false);
        bands("CriticalWAZ", &T::lReportCriticalWAZPreviousBandsModes);
        b("CriticalIOTAExcel", &T::bReportCriticalIOTAExcel, false);
        b("CriticalIOTAReset", &T::bReportCriticalIOTAReset, false);
        bands("CriticalIOTA", &T::lReportCriticalIOTAPreviousBandsModes);
        b("CriticalCountiesExcel", &T::bReportCriticalCountiesExcel, false);
        b("CriticalCountiesReset", &T::bReportCriticalCountiesReset, false);
        bands("CriticalCounties", &T::lReportCriticalCountiesPreviousBandsModes);
        b("SubTrackingDXCCExcel", &T::bReportSubTrackingDXCCExcel, false);
        b("SubTrackingDXCCReset", &T::bReportSubTrackingDXCCReset, false);
        b("SubTrackingDXCCAccept", &T::bReportSubTrackingDXCCAccept, true);
        b("SubTrackingDXCCIncludeLOTW", &T::bReportSubTrackingDXCCIncludeLOTW, true);
        bands("SubTrackingDXCC", &T::lReportSubTrackingDXCCPreviousBandsModes);
        b("SubTrackingWASExcel", &T::bReportSubTrackingWASExcel, false);
        b("SubTrackingWASReset", &T::bReportSubTrackingWASReset, false);
        b("SubTrackingWASAccept", &T::bReportSubTrackingWASAccept, true);
        b("SubTrackingWASIncludeLOTW", &T::bReportSubTrackingWASIncludeLOTW, true);
        bands("SubTrackingWAS", &T::lReportSubTrackingWASPreviousBandsModes);
        b("SubTrackingWAZExcel", &T::bReportSubTrackingWAZExcel, false);
        b("SubTrackingWAZReset", &T::bReportSubTrackingWAZReset, false);
        b("SubTrackingWAZAccept", &T::bReportSubTrackingWAZAccept, true);
        bands("SubTrackingWAZ", &T::lReportSubTrackingWAZPreviousBandsModes);
        b("SubFormsDXCCReset", &T::bReportSubFormsDXCCReset, false);
        b("SubFormsWASReset", &T::bReportSubFormsWASReset, false);
        b("SummaryDXCCExcel", &T::bReportSummaryDXCCExcel, false);
        b("SummaryChallengeExcel", &T::bReportSummaryChallengeExcel, false);
        b("SummaryWASExcel", &T::bReportSummaryWASExcel, false);
        b("SummaryWAZExcel", &T::bReportSummaryWAZExcel, false);
        b("SummaryIOTAExcel", &T::bReportSummaryIOTAExcel, false);
        b("SummaryCountiesExcel", &T::bReportSummaryCountiesExcel, false);
        b("SummaryDXCCIncludeLOTW", &T::bReportSummaryDXCCIncludeLOTW, true);
        b("SummaryChallengeIncludeLOTW", &T::bReportSummaryChallengeIncludeLOTW, true);
        b("SummaryWASIncludeLOTW", &T::bReportSummaryWASIncludeLOTW, true);
        b("SummaryDXCCShowSources", &T::bReportSummaryDXCCShowSources, false);
        b("SummaryChallengeShowSources", &T::bReportSummaryChallengeShowSources, false);
        b("SummaryWASShowSources", &T::bReportSummaryWASShowSources, false);
        b("WorkConfirmDXCCExcel", &T::bReportWorkConfirmDXCCExcel, false);
        b("WorkConfirmDXCCReset", &T::bReportWorkConfirmDXCCReset, false);
        b("WorkConfirmDXCCAccept", &T::bReportWorkConfirmDXCCAccept, true);
        b("WorkConfirmDXCCIncludeLOTW", &T::bReportWorkConfirmDXCCIncludeLOTW, true);
        bands("WorkConfirmDXCC", &T::lReportWorkConfirmDXCCPreviousBandsModes);
        b("WorkConfirmWASExcel", &T::bReportWorkConfirmWASExcel, false);
        b("WorkConfirmWASReset", &T::bReportWorkConfirmWASReset, false);
        b("WorkConfirmWASAccept", &T::bReportWorkConfirmWASAccept, true);
        b("WorkConfirmWASIncludeLOTW", &T::bReportWorkConfirmWASIncludeLOTW, true);
        bands("WorkConfirmWAS", &T::lReportWorkConfirmWASPreviousBandsModes);
        b("WorkConfirmWAZExcel", &T::bReportWorkConfirmWAZExcel, false);
        b("WorkConfirmWAZReset", &T::bReportWorkConfirmWAZReset, false);
        b("WorkConfirmWAZAccept", &T::bReportWorkConfirmWAZAccept, true);
        bands("WorkConfirmWAZ", &T::lReportWorkConfirmWAZPreviousBandsModes);
        b("WorkConfirmIOTAExcel", &T::bReportWorkConfirmIOTAExcel, false);
        b("WorkConfirmIOTAReset", &T::bReportWorkConfirmIOTAReset, false);
        b("WorkConfirmIOTAAccept", &T::bReportWorkConfirmIOTAAccept, true);
        bands("WorkConfirmIOTA", &T::lReportWorkConfirmIOTAPreviousBandsModes);
        b("WorkConfirmCountiesExcel", &T::bReportWorkConfirmCountiesExcel, false);
        b("WorkConfirmCountiesReset", &T::bReportWorkConfirmCountiesReset, false);
        b("WorkConfirmCountiesAccept", &T::bReportWorkConfirmCountiesAccept, true);
        bands("WorkConfirmCounties", &T::lReportWorkConfirmCountiesPreviousBandsModes);
        b("WorkConfirmGridsExcel", &T::bReportWorkConfirmGridsExcel, false);
        b("WorkConfirmGridsReset", &T::bReportWorkConfirmGridsReset, false);
        b("WorkConfirmGridsAccept", &T::bReportWorkConfirmGridsAccept, true);
        b("WorkConfirmGridsIncludeLOTW", &T::bReportWorkConfirmGridsIncludeLOTW, true);
        // A plain number among flags and bit sets, so neither helper fits and the key is given in
        // full.
        t.Int("ReportWorkConfirmGridsType", M(iReportWorkConfirmGridsType)).DefI(2);
        bands("WorkConfirmGrids", &T::lReportWorkConfirmGridsPreviousBandsModes);
        b("NeededDXCCExcel", &T::bReportNeededDXCCExcel, false);
        // Spelled "LoTW" here and in the state report below, unlike the other report keys. The
        // spelling shows only in the written file; reading goes by capitals.
        b("NeededDXCCIncludeLoTW", &T::bReportNeededDXCCIncludeLOTW, true);
        bands("NeededDXCC", &T::lReportNeededDXCCPreviousBandsModes);
        b("NeededWASExcel", &T::bReportNeededWASExcel, false);
        b("NeededWASIncludeLoTW", &T::bReportNeededWASIncludeLOTW, true);
        bands("NeededWAS", &T::lReportNeededWASPreviousBandsModes);
        b("NeededWAZExcel", &T::bReportNeededWAZExcel, false);
        bands("NeededWAZ", &T::lReportNeededWAZPreviousBandsModes);
        b("ValidCountyExcel", &T::bReportValidCountyExcel, false);
        b("ValidCountyReset", &T::bReportValidCountyReset, false);
        b("ValidZoneExcel", &T::bReportValidZoneExcel, false);
        b("ValidZoneReset", &T::bReportValidZoneReset, false);
        b("ValidLOTWExcel", &T::bReportValidLOTWExcel, false);
        b("ValidLOTWReset", &T::bReportValidLOTWReset, false);
    }

    // --- reading and writing one row -------------------------------------------------------------

    static void Apply(const Row& row, TavoInfo& o, QString value, const QString& raw)
    {
        // The value comes in as a copy because accept may rewrite it. The order is fixed: a read
        // function takes the line over whole, then accept may change or drop the value, then it is
        // converted and stored, and last come the corrections.
        if (row.read) {
            row.read(o, value, raw);
            return;
        }
        if (row.form == Form::Ignore)
            return;
        // A dropped value leaves the member as it was, which is the default unless an earlier line
        // set it. Nothing is reported.
        if (row.accept && !row.accept(o, value))
            return;
        // If a conversion throws, the assignment has not happened and the corrections do not run;
        // ConfigRead catches the exception and calls Refused for the same row.
        switch (row.form) {
        case Form::Bool: row.b(o) = MVal::BoolParse(value); break;
        case Form::Int: row.i(o) = IntegerValue(value); break;
        case Form::Long: row.i(o) = LongValue(value); break;
        case Form::Colour: row.i(o) = ColourValue(value); break;
        case Form::Text: row.s(o) = value; break;
        case Form::Size: row.f(o) = OptionSizeValue(value); break;
        case Form::Length: row.f(o) = MVal::ValSingle(value); break;
        case Form::Custom:
        case Form::Ignore: break;
        }
        if (row.after)
            row.after(o);
    }

    // The value of a row as the writer puts it after "="; false for rows without a value of their own.
    static bool ValueText(const Row& row, TavoInfo& o, QString& text)
    {
        // The counterpart of Apply: each form is written in the way its own reader takes. The text
        // also serves for comparing values, in Write against the default and in ReadAsWritten
        // against a replacement.
        switch (row.form) {
        case Form::Bool: text = MVal::BoolText(row.b(o)); return true;
        case Form::Int:
        case Form::Long: text = QString::number(row.i(o)); return true;
        case Form::Colour: text = ColourText(row.i(o)); return true;
        case Form::Text: text = row.s(o); return true;
        case Form::Size:
        case Form::Length: text = FontInfo::SizeText(row.f(o)); return true;
        case Form::Custom:
        case Form::Ignore: break;
        }
        return false;
    }

    // True when the row's own rule leaves it out of the file: a group that does not apply, or a value of
    // the kind the row writes only when it is set.
    static bool Omitted(const Row& row, TavoInfo& o)
    {
        // A group that does not hold is enough, whatever the value is. Write then still compares
        // the value with the default before it leaves the key out.
        if (row.group && !row.group(o))
            return true;
        switch (row.form) {
        case Form::Bool:
            return (row.when == When::IfTrue && !row.b(o)) || (row.when == When::IfFalse && row.b(o));
        case Form::Int:
        case Form::Long: return row.when == When::IfPositive && row.i(o) <= 0;
        case Form::Text: return row.when == When::IfNotEmpty && row.s(o).isEmpty();
        default: return false;
        }
    }

    // The password the option file holds for the account of a secret row; empty when it holds none.
    static QString InFile(const Row& row, TavoInfo& o)
    {
        const QString& password = row.s(o);
        for (size_t i = 0; i < kSecretAccountCount; ++i) {
            // Compares addresses and not texts. Two accounts with the same password, or with none,
            // would otherwise be taken for each other.
            if (&(o.*kSecretAccounts[i].password) == &password)
                return o.d_->secrets[i].inFile;
        }
        return {};
    }

    static void Write(const Row& row, TavoInfo& o, QStringList& lines)
    {
        if (row.write) {
            row.write(o, lines);
            return;
        }
        if (row.form == Form::Ignore || row.when == When::Never)
            return;
        if (row.secret) {
            // What the file holds, which may not be the password in use (kept for this session only).
            const QString kept = InFile(row, o);
            if (!kept.isEmpty())
                lines << row.key + QLatin1Char('=') + kept;
            // Leaves even when nothing was kept, so that the password in use never gets to the
            // general path below.
            return;
        }
        QString text;
        if (!ValueText(row, o, text))
            return;
        // A left-out key reads back as its start-up value, so it may be left out only while it holds
        // that value: a 0 or an empty text the operator chose must come back after a restart.
        if (Omitted(row, o)) {
            // An example is "LogSortBy", whose default is "When": if it is emptied, its rule would
            // leave it out, but the empty text differs from "When", so "LogSortBy=" is written and
            // the choice lasts.
            QString absentText;
            ValueText(row, Absent(), absentText);
            if (text == absentText)
                return;
        }
        lines << row.key + QLatin1Char('=') + text;
    }

    // A value the row cannot take (a number beyond its type, a colour that is no number): a number takes
    // the nearest value the row's dialog allows, anything else the row's default. The value now held, as
    // the writer puts it; empty for a line that is left out (a row without a value form of its own).
    static QString Refused(const Row& row, TavoInfo& o, const QString& value)
    {
        // A row with its own read function has no single value to put right. The empty result
        // makes the caller report the line as left out.
        if (row.read)
            return {};
        switch (row.form) {
        case Form::Int:
        case Form::Long:
        // The default goes along as the value to fall back on; a row without one offers what it
        // holds now.
        case Form::Colour: row.i(o) = OptionNearest(row.key, value, row.hasDefault ? row.defInt : row.i(o)); break;
        case Form::Size:
        case Form::Length: {
            int32_t lowest = 0;
            int32_t highest = 0;
            // The bounds are asked for by the key as written, also when the line used an older
            // name. Font sizes have no default in the table, so if there were no bounds for one,
            // Default would change nothing and the font would keep its size.
            if (OptionBounds(row.key, lowest, highest))
                row.f(o) = float(OptionNearest(row.key, value, lowest));
            else
                Default(row, o);
            break;
        }
        default: return {};
        }
        return Taken(row, o);
    }

    // The value a row took in place of the one read, as the writer puts it, once its corrections ran.
    static QString Taken(const Row& row, TavoInfo& o)
    {
        // The corrections come first, so that the returned text is what the member really holds.
        // ConfigRead stores it in refused, and ReadAsWritten later compares the member with it.
        if (row.after)
            row.after(o);
        QString text;
        ValueText(row, o, text);
        return text;
    }

    // A value read that the row's own dialog would refuse (a backup count of 0, a speed of 150, a font
    // size of 0) is replaced by the nearest value the dialog allows. That value as the writer puts it;
    // empty when the value read stands.
    static QString Bounded(const Row& row, TavoInfo& o)
    {
        if (row.read)
            return {};
        // Works on the value already stored, so it has to run after Apply. When the value is not
        // allowed, OptionAllowed has put the nearest allowed one here. Lengths, colours, flags and
        // texts are not checked.
        double nearest = 0;
        switch (row.form) {
        case Form::Int:
        case Form::Long:
            if (OptionAllowed(row.key, row.i(o), nearest))
                return {};
            row.i(o) = int32_t(nearest);
            break;
        case Form::Size:
            if (OptionAllowed(row.key, row.f(o), nearest))
                return {};
            row.f(o) = float(nearest);
            break;
        default: return {};
        }
        return Taken(row, o);
    }

    static void Default(const Row& row, TavoInfo& o)
    {
        if (!row.hasDefault)
            return;
        switch (row.form) {
        case Form::Bool: row.b(o) = row.defBool; break;
        case Form::Int:
        case Form::Long:
        case Form::Colour: row.i(o) = row.defInt; break;
        case Form::Text: row.s(o) = row.defText; break;
        case Form::Size:
        case Form::Length: row.f(o) = row.defFloat; break;
        case Form::Custom:
        case Form::Ignore: break;
        }
    }

    // The values a start-up without an option file leaves: the table's defaults and the default fonts.
    static void TableDefaults(TavoInfo& o)
    {
        // The rows go first and the fonts after them. The font rows carry no defaults of their
        // own, so each font is replaced whole by a new one, which also puts back its menu and item
        // names.
        for (const Row& row : Get().rows)
            Default(row, o);
        for (const FontDefault& font : kFontDefaults)
            o.*font.member = NewFont(font.text, font.menu, font.item);
        // Label sheets are counted from 1. Asking for a sheet makes it if need be, so all of them
        // exist from here on.
        for (int n = 1; n <= TavoInfo::kLayoutPages; ++n)
            o.oLayoutPageInfo(n).oStandardFont = NewFont("Arial 9", "'Options/Labels'", "Label Form");
    }

    // An object holding what the reader gives every key that is not in the file.
    static TavoInfo& Absent()
    {
        // Made once and compared with at every write. The reference is not const because the
        // getters of the rows need it so, but nobody may change this object: Write would then
        // leave out keys that a restart does not bring back.
        static const std::unique_ptr<TavoInfo> absent = [] {
            auto o = std::make_unique<TavoInfo>();
            TableDefaults(*o);
            return o;
        }();
        return *absent;
    }

    static QStringList Lines(TavoInfo& o)
    {
        const OptionTable& table = Get();
        QStringList lines;
        // Goes through the whole table once for each section, so the sections come out in the
        // order of kSections wherever their rows stand. A heading is written even when none of its
        // keys is.
        for (int section = 1; section <= kSectionCount; ++section) {
            lines << QLatin1Char('[') + QLatin1String(kSections[section - 1]) + QLatin1Char(']');
            for (const Row& row : table.rows)
                if (row.section == section)
                    Write(row, o, lines);
        }
        return lines;
    }
};

#undef M

// --- the object ----------------------------------------------------------------------------------

TavoInfo::TavoInfo()
    : oStationInfo(std::make_unique<StationInfo>()),
      oCWKBFont(std::make_shared<FontInfo>()),
      oLogFont(std::make_shared<FontInfo>()),
      oLogDefaults(std::make_unique<LogEntryDefaults>()),
      oLogImportDefaults(std::make_unique<LogEntryDefaults>()),
      oLogImportStationInfo(std::make_unique<StationInfo>()),
      oPacketFont(std::make_shared<FontInfo>()),
      oPrinterFont(std::make_shared<FontInfo>()),
      oReportFont(std::make_shared<FontInfo>()),
      d_(std::make_unique<Private>())
{
}

// Stands here and not in the header because Private is complete only in this place, and the
// unique_ptr to it needs the full type to delete it.
TavoInfo::~TavoInfo() = default;

namespace {
std::unique_ptr<TavoInfo>& Instance()
{
    // Made at the first call, so other code may ask for it during start-up without caring about
    // the order in which statics are set up.
    static std::unique_ptr<TavoInfo> instance = std::make_unique<TavoInfo>();
    return instance;
}

void CheckIndex(int index, int upper)
{
    // The upper limit itself is allowed and so is 0, so an array behind an accessor needs upper +
    // 1 elements. The lists are used from 1 on.
    if (index < 0 || index > upper)
        throw RtException(RtErr::SubscriptOutOfRange);
}
}  // namespace

TavoInfo& TavoInfo::Current()
{
    return *Instance();
}

void TavoInfo::ResetCurrent()
{
    // The old object is destroyed here. References got from Current before, or from its accessors,
    // no longer hold and must be fetched again; the object that Notice returns lives apart and
    // stays.
    Instance() = std::make_unique<TavoInfo>();
}

TavoInfoNotice& TavoInfo::Notice()
{
    // Never destroyed: holders may disconnect from it while the program's statics end.
    static auto* notice = new TavoInfoNotice;
    return *notice;
}

LayoutPageInfo& TavoInfo::oLayoutPageInfo(int index)
{
    CheckIndex(index, kLayoutPages);
    // Made on first use with an empty pointer for its font in mind: the font rows go through
    // EnsureFont, and TableDefaults puts a font in.
    if (!layoutPages_[index])
        layoutPages_[index] = std::make_unique<LayoutPageInfo>();
    return *layoutPages_[index];
}

QString& TavoInfo::sCWMsgs(int index)
{
    CheckIndex(index, kMessages);
    return cwMsgs_[index];
}

QString& TavoInfo::sPktMsgs(int index)
{
    CheckIndex(index, kMessages);
    return pktMsgs_[index];
}

QString& TavoInfo::sPktAddresses(int index)
{
    CheckIndex(index, kAddresses);
    return pktAddresses_[index];
}

int& TavoInfo::iRigRotorMemoryType(int index)
{
    CheckIndex(index, kMemories);
    return memoryType_[index];
}

int64_t& TavoInfo::lRigRotorMemoryValue(int index)
{
    CheckIndex(index, kMemories);
    return memoryValue_[index];
}

QString& TavoInfo::sRigRotorMemoryMode(int index)
{
    CheckIndex(index, kMemories);
    return memoryMode_[index];
}

QString& TavoInfo::sRigRotorMemoryTitle(int index)
{
    CheckIndex(index, kMemories);
    return memoryTitle_[index];
}

int32_t& TavoInfo::lRigRotorMemoryFlags(int index)
{
    CheckIndex(index, kMemories);
    return memoryFlags_[index];
}

QString TavoInfo::OptionFilePath()
{
    const ProgramOptions& options = ProgramOptions::Current();
    // With the data folder "/data" and no name given the result is "/data/Tavo.ini".
    const QString name = options.sIniFileName.isEmpty() ? QStringLiteral("Tavo.ini") : options.sIniFileName;
    const QString& folder = options.sDataAreaName;
    // A leading slash or backslash, or a drive letter as in "C:", makes the name stand alone.
    // Otherwise it is joined to the data folder, if there is one.
    const bool absolute = name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')) ||
                          (name.size() >= 2 && name[1] == QLatin1Char(':'));
    if (absolute || folder.isEmpty())
        return name;
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

bool TavoInfo::RigViaServer() const
{
    const QString via = sRigVia.toUpper();
    return via == QLatin1String("OMNIRIG") || via == QLatin1String("OMNIRIG1") || via == QLatin1String("OMNIRIG2");
}

bool TavoInfo::RigConfigured() const
{
    // A server needs neither a rig type nor a port here; without one both have to be set.
    return RigViaServer() || (!sRigType.isEmpty() && iRigPort != 0);
}

int TavoInfo::ConfigCWPort(const QString& sPort, QString& sErrMsg)
{
    // The result is 0 for no port, 1 to 16 for a COM port, and -1 or -2 for a printer port. A bad
    // text gives 0 as well, so the caller has to look at sErrMsg to tell the two apart; it is
    // emptied first for that reason.
    sErrMsg.clear();
    const QString port = MStrings::TrimBlanks(sPort).toUpper();
    if (port.isEmpty() || port == QLatin1String("NONE") || port == QLatin1String("0"))
        return 0;
    // A bare digit from 1 to 4 is short for the COM port of that number: "3" gives 3, like "COM3".
    // A bare "5" is an error.
    if (port.size() == 1 && port[0] >= QLatin1Char('1') && port[0] <= QLatin1Char('4'))
        return port[0].unicode() - '0';
    if (port.startsWith(QLatin1String("COM"))) {
        bool ok = false;
        const int number = port.mid(3).toInt(&ok);
        // Turning the number back into text and comparing lets only the plain spelling through:
        // "COM3" passes, "COM03" and "COM+3" do not, although toInt reads both as 3.
        if (ok && number >= 1 && number <= 16 && port.mid(3) == QString::number(number))
            return number;
    }
    if (port == QLatin1String("LPT1"))
        return -1;
    if (port == QLatin1String("LPT2"))
        return -2;
    sErrMsg = QStringLiteral("Bad CW port '") + port + QStringLiteral("'.");
    return 0;
}

int TavoInfo::ConfigCWPortRead(QString& sPort, const QString& title)
{
    QString errorText;
    const int number = ConfigCWPort(sPort, errorText);
    if (errorText.isEmpty())
        return number;
    MMsgBox::ErrorMessageShow(QStringLiteral("Bad CW port '") + sPort + QStringLiteral("' in environment file.") +
                                  kCrLf + QStringLiteral("Reset it using the 'Options/CW Options' menu."),
                              nullptr, title, 48);
    // Comes after the box, which still quotes the text from the file. From here on the setting is
    // "None", and the next write stores that.
    sPort = QStringLiteral("None");
    return 0;
}

void TavoInfo::DefaultsSet()
{
    // Covers what has a row with a default. The lists below are reached by number and not through
    // a member of a row, so they are emptied one by one.
    OptionTable::TableDefaults(*this);

    for (QString& message : cwMsgs_)
        message.clear();
    for (QString& message : pktMsgs_)
        message.clear();
    for (QString& address : pktAddresses_)
        address.clear();

    // Set ahead of the loop that uses it, and ahead of the file, whose memory lines are checked
    // against it.
    iRigRotorMemoriesMax = kMemories;
    iPacketFormMemoriesMax = 20;
    for (int n = 1; n <= iRigRotorMemoriesMax; ++n) {
        // Type 0 makes the slot count as empty, so its old value and mode may stay: MemoryWrite
        // passes the slot over.
        memoryType_[n] = 0;
        memoryTitle_[n].clear();
        memoryFlags_[n] = 0;
    }

    // The read adds the lines of the file to this list. Without emptying it, a second read would
    // double them.
    d_->customModeLines.clear();
    if (const auto& reset = TavoInfoLinks::Seams().AlertOptionsReset)
        reset();
}

bool TavoInfo::ConfigRead()
{
    if (d_->reading)
        return false;  // an event let in while reading cannot start a second read
    // The file is laid over the defaults, so a key that is missing from it ends with its default.
    // Write counts on this when it leaves a key out.
    DefaultsSet();

    const QString path = OptionFilePath();
    if (!QFileInfo::exists(path))
        return true;  // a first run: the defaults stand, and the first write creates the file
    QStringList lines;
    if (!TextFile::ReadLines(path, lines)) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't open environment file ") + path, nullptr, kTitle, 48);
        // The object is left with the defaults in this case, and no password is looked up.
        return false;
    }

    const OptionTable& table = OptionTable::Get();
    d_->reading = true;
    // Starts empty for each read, while keepBackup is left alone: a copy still owed from an
    // earlier read remains due.
    d_->refused.clear();
    int badCount = 0;
    QString badText;
    int counter = 0;
    // A line is listed while fewer than 20 bad ones were met; a value that could not be taken always is,
    // since its setting now holds another.
    const auto badLine = [&](const QString& line, const QString& note) {
        // The count goes up before the test, so 19 plain bad lines are listed and the 20th is the
        // first left out. A line with a note is listed regardless, and those left out still count.
        if (++badCount >= 20 && note.isEmpty())
            return;
        if (badText.isEmpty())
            badText = QStringLiteral("Bad line(s) in environment file ") + path + QLatin1Char(':') + kCrLf;
        badText += kCrLf + QStringLiteral("Line # ") + QString::number(counter) + QStringLiteral(": ") + ShownLine(line);
        if (!note.isEmpty())
            badText += QStringLiteral(": ") + note;
    };
    for (const QString& line : lines) {
        // Lets events run before the 1st, 21st, 41st line and so on, but only where there is an
        // application object. A handler called from here may ask for a read or a write, which the
        // reading flag turns away.
        if (counter % 20 == 0 && QCoreApplication::instance())
            QCoreApplication::processEvents();
        ++counter;
        const OptionLine split = SplitLine(line);
        const QString& key = split.key;
        // Headings are skipped because they do not matter for reading: a name is unique in the
        // whole table, so a key is taken in whichever section it stands.
        if (key.startsWith(QLatin1Char('[')))
            continue;
        // Looked up before the numbered names below, so "PacketAddressLast" reaches its row and is
        // not taken for one of the numbered addresses.
        const auto named = table.byName.constFind(key);
        if (named != table.byName.constEnd()) {
            const Row& row = table.rows[*named];
            try {
                OptionTable::Apply(row, *this, split.value, split.raw);
                const QString taken = OptionTable::Bounded(row, *this);
                if (taken.isEmpty()) {
                    // A key may come more than once, also under an older name. A later line with a
                    // good value takes back the mark of an earlier bad one; the copy of the file
                    // is still made.
                    d_->refused.remove(*named);
                } else {
                    d_->refused.insert(*named, taken);
                    d_->keepBackup = true;
                    badLine(line, OptionOutsideNote(row.key, taken));
                }
            } catch (const RtException& failure) {
                // The rest of the file is read all the same: the setting takes a value it can hold, and
                // the file as it stands is kept aside before it is next written.
                const QString taken = OptionTable::Refused(row, *this, split.value);
                d_->refused.insert(*named, taken);
                d_->keepBackup = true;
                // Rows that are only read have no key of their own, so the note then uses the name
                // found in the file.
                badLine(line, OptionRefusedNote(row.key.isEmpty() ? key : row.key, failure.Error(), taken));
            }
            continue;
        }
        if (key.isEmpty() || key.startsWith(QLatin1Char(';')))
            continue;
        if (key.startsWith(QLatin1String("MSGCW")) || key.startsWith(QLatin1String("MSG"))) {
            const QChar last = key.back();
            // The last character is the number: "MSGCW3" goes to CW message 3 and "MSG3" to packet
            // message 3. The test for 128 rules out digits of other scripts, which isDigit
            // accepts. A key without a digit gives 0 and is dropped without a report.
            const int index = last.isDigit() && last.unicode() < 128 ? last.unicode() - '0' : 0;
            if (index >= 1 && index <= kMessages)
                (key.startsWith(QLatin1String("MSGCW")) ? cwMsgs_ : pktMsgs_)[index] = split.raw;
            continue;
        }
        if (key.startsWith(QLatin1String("PACKETADDRESS"))) {
            double number = 0;
            // "PACKETADDRESS" has 13 letters, so what follows is the number: "PACKETADDRESS4"
            // gives 4.
            if (NumberValue(key.mid(13), number)) {
                // Compared with the limits while still a double and turned into an int only
                // afterwards, since converting a number too large for an int is undefined.
                const double index = std::nearbyint(number);
                if (index >= 1 && index <= kAddresses)
                    pktAddresses_[int(index)] = split.value;
            }
            continue;
        }
        badLine(line, QString());
    }

    // This and the next steps wait until all lines are read, because the keys may stand in any
    // order. The port number is not stored in the file; it is worked out here from the port's
    // text.
    if (!sCWPort.isEmpty())
        iCWPortNum = ConfigCWPortRead(sCWPort, kTitle);
    // Headings need a callbook, so the flag falls whatever the file said, the two older keys that
    // switch it on included.
    if (sCallbookType.isEmpty())
        bCallbookHeadings = false;
    // The rotor list once called the Orion 2800PX just "2800"; such a file turns the rotor from its first read.
    if (sRotorType == QLatin1String("2800"))
        sRotorType = QStringLiteral("Orion 2800PX");
    const QString call = oStationInfo->sMyCallsign.toUpper();
    if (call == QLatin1String("Q1AAA") || call == QLatin1String("QZ9K"))
        bEnableTestFeatures = true;
    // Has to be cleared before ConfigWrite is called below, which would otherwise return without
    // writing.
    d_->reading = false;

    if (!d_->refused.isEmpty())
        badText += kCrLf + kCrLf + OptionKeptNote(path);
    // One box for all lines together, shown once the settings are complete.
    if (badCount > 0)
        MMsgBox::ErrorMessageShow(badText, nullptr, kTitle, 48);

    // A password found in the file that a keyring has now stored leaves the file at once; one that
    // stays there makes the file its owner's alone.
    if (SecretsAfterRead(path))
        ConfigWrite();
    // Whether the write above worked makes no difference to the result: the settings themselves
    // were read.
    return true;
}

bool TavoInfo::ReadAsWritten(const QString& key)
{
    // False only while the setting still holds the value that the read put in place of the file's
    // own. If a speed of 150 was replaced by the highest one allowed, the answer is false until
    // the speed is changed to something else. Unknown keys and keys that were read without trouble
    // give true.
    const OptionTable& table = OptionTable::Get();
    const auto named = table.byName.constFind(key.toUpper());
    if (named == table.byName.constEnd())
        return true;
    const auto refused = d_->refused.constFind(*named);
    if (refused == d_->refused.constEnd())
        return true;
    QString now;
    OptionTable::ValueText(table.rows[*named], *this, now);
    return now != *refused;
}

bool TavoInfo::SecretsAfterRead(const QString& path)
{
    Secrets::Store& store = Secrets::Current();
    bool moved = false;
    bool inFile = false;
    for (size_t i = 0; i < kSecretAccountCount; ++i) {
        const SecretAccount& account = kSecretAccounts[i];
        const QString& user = this->*account.user;
        QString& password = this->*account.password;
        HeldSecret& held = d_->secrets[i];
        // Starts from what the file gave: the password counts both as the value in use and as the
        // one the file holds. The key is empty without a user ID.
        held = {user.isEmpty() ? QString() : SecretKey(account, user), password, SecretPlace::Nowhere, password};
        if (!password.isEmpty()) {
            // From the file: it leaves it only once a keyring has stored it. Without a user ID there is
            // nothing to file it under, so it stays where it is.
            const Secrets::Kept kept = user.isEmpty() ? Secrets::Kept::NotStored : store.Write(held.key, password);
            // With no keyring, with one that did not store it, or without a user ID the password
            // stays the file's, and inFile then goes on holding it for the next write.
            held.place = kept == Secrets::Kept::Stored ? SecretPlace::Keyring : SecretPlace::File;
            if (held.place == SecretPlace::Keyring)
                held.inFile.clear();
            moved = moved || held.place == SecretPlace::Keyring;
            inFile = inFile || held.place == SecretPlace::File;
            // Only a missing keyring is announced here. One that is there but did not store the
            // password leaves it in the file without a word.
            if (kept == Secrets::Kept::NoKeyring)
                TellPasswordsKept(true);
        } else if (!user.isEmpty() && store.Read(held.key, password)) {
            // Read has put the password into the options object itself; it is copied here so that
            // the next SecretsBeforeWrite sees no change. inFile stays empty, as the file held
            // none.
            held.value = password;
            held.place = SecretPlace::Keyring;
        }
    }
    if (inFile) {
        const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        // Qt reports the owner's rights under both the Owner and the User flags, so both are
        // masked out. Permissions are changed only when something beyond reading and writing by
        // the owner is left over.
        if (QFile::permissions(path) & ~(ownerOnly | QFileDevice::ReadUser | QFileDevice::WriteUser))
            QFile::setPermissions(path, ownerOnly);
    }
    // True asks the caller to write the file again, now without the passwords that the keyring
    // took.
    return moved;
}

void TavoInfo::SecretsBeforeWrite()
{
    bool toFile = false;
    bool toSession = false;
    bool fileKeepsOld = false;  // a password kept for the session only where the file holds one from before
    // Each account goes one of four ways. Nothing changed: go on. The password is the one the file
    // holds, or there is no user ID: nothing is asked of the keyring. The password was emptied: it
    // is removed from the keyring and the file. In all other cases it is offered to the keyring,
    // whose answer decides where it is kept.
    for (size_t i = 0; i < kSecretAccountCount; ++i) {
        const SecretAccount& account = kSecretAccounts[i];
        const QString& user = this->*account.user;
        const QString& password = this->*account.password;
        HeldSecret& held = d_->secrets[i];
        const QString key = user.isEmpty() ? QString() : SecretKey(account, user);
        // Nothing changed since it was kept; one kept for this session only is offered to the keyring
        // again at every write, so that the file lets its own go once a keyring has the new one.
        const bool unchanged = held.key == key && held.value == password;
        if (unchanged && held.place != SecretPlace::Session)
            continue;
        // The password the file holds (under another user ID now, or without one) stays in the file
        // until a keyring has stored it; one typed now is handed to the keyring, and whatever the file
        // holds stays there until the keyring has said it stored the new one.
        HeldSecret now{key, password, SecretPlace::Nowhere, held.inFile};
        // Typing the very password the file holds, or only changing the user ID beside it, leaves
        // it with the file for this write.
        if (!password.isEmpty() && password == held.inFile)
            now.place = SecretPlace::File;
        // An empty password under a new user ID is no order to delete: the keyring may hold one
        // for that ID, so Remove is not called. Without a user ID there is no key to store
        // anything under.
        if (key.isEmpty() || now.place == SecretPlace::File || (password.isEmpty() && held.key != key)) {
            if (password.isEmpty())
                now.inFile.clear();
            held = now;
            continue;
        }
        Secrets::Store& store = Secrets::Current();
        if (password.isEmpty()) {
            // Reached only when the operator emptied the password and left the user ID as it was.
            // It goes from the keyring, and clearing inFile takes it out of the file with this
            // write.
            store.Remove(key);
            now.inFile.clear();
            held = now;
            continue;
        }
        // The answer decides what Write will put out. Stored: the file lets its password go. No
        // keyring: the file takes the new one. Not stored: inFile still holds an older password,
        // if there was one, and that stays in the file while the new one lasts for this session.
        switch (store.Write(key, password)) {
        case Secrets::Kept::Stored:
            now.place = SecretPlace::Keyring;
            now.inFile.clear();
            break;
        case Secrets::Kept::NoKeyring:
            now.place = SecretPlace::File;
            now.inFile = password;
            break;
        case Secrets::Kept::NotStored: now.place = SecretPlace::Session; break;
        }
        held = now;
        // An unchanged password gets this far only when it was kept for the session and is being
        // offered again; the operator has been told about that one already.
        if (now.place == SecretPlace::Keyring || unchanged)
            continue;
        toFile = toFile || now.place == SecretPlace::File;
        toSession = toSession || now.place == SecretPlace::Session;
        fileKeepsOld = fileKeepsOld || (now.place == SecretPlace::Session && !now.inFile.isEmpty());
    }
    // Told after the loop, so several accounts with the same outcome lead to one box and every
    // account is settled before it opens.
    if (toFile)
        TellPasswordsKept(true);
    if (toSession)
        TellPasswordsKept(false, fileKeepsOld);
}

void TavoInfo::TellPasswordsKept(bool inFile, bool fileKeepsOld)
{
    bool& told = inFile ? d_->toldNoKeyring : d_->toldSessionOnly;
    if (told)
        return;
    // Marked before the box opens, so a further call while it is up does not open another. Each of
    // the two texts is shown at most once for an options object.
    told = true;
    const QString file = QDir::toNativeSeparators(OptionFilePath());
    QString text;
    if (inFile)
        text = QStringLiteral("This machine has no keyring, so passwords are kept in the option file ") + file +
               QStringLiteral(", readable by you only.");
    else
        text = QStringLiteral("No keyring answered, so passwords typed now are kept for this session only.\r\n") +
               (fileKeepsOld ? QStringLiteral("At the next start the passwords that were in the option file ") + file +
                                   QStringLiteral(" before come back; the ones typed now have to be entered again.")
                             : QStringLiteral("They have to be entered again after the next start."));
    Ui::MsgBox(text, Ui::Information, QStringLiteral("Passwords"));
}

bool TavoInfo::KeepBackup(const QString& path)
{
    // The copy is the file's own bytes, but holds a password only while no keyring holds it.
    const auto inKeyring = [this](const QString& line) {
        // True for a password line whose value the keyring now holds. A password that has since
        // been replaced by another does not match, so it is not counted as held by the keyring.
        const OptionLine split = SplitLine(line);
        return split.separator >= 0 && split.key.contains(QLatin1String("PASS")) &&
               std::any_of(d_->secrets.begin(), d_->secrets.end(), [&](const HeldSecret& held) {
                   return held.place == SecretPlace::Keyring && held.value == split.value;
               });
    };
    if (!OptionFileKeep(path, inKeyring, QStringLiteral("environment file"), kTitle,
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    // Reached only when the copy was made. After a failure the flag stays, ConfigWrite gives up,
    // and the old file remains as it is until a later write manages the copy.
    d_->keepBackup = false;
    return true;
}

bool TavoInfo::ConfigWrite()
{
    // Nothing is written while the file is being read (a nested event), nor without a cluster baud rate.
    if (d_->reading || sPktBaud.isEmpty())
        return false;

    const QString path = OptionFilePath();
    // Has to come before the other steps: KeepBackup asks which passwords the keyring holds, and
    // Lines writes the ones left to the file, and both are decided here.
    SecretsBeforeWrite();
    if (d_->keepBackup && !KeepBackup(path))
        return false;

    // All lines are made before the file is opened, so an exception from a getter cannot leave a
    // half-written file behind.
    const QStringList lines = OptionTable::Lines(*this);
    TextFile::Writer writer;
    RtError error;
    // Readable and writable by the owner alone, since the file may hold passwords on a machine
    // without a keyring.
    if (!writer.Open(path, &error, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't open environment file ") + path, error, kTitle, 48);
        return false;
    }
    for (const QString& line : lines)
        writer.WriteLine(line);
    // Nothing is checked line by line above; whether the write succeeded is judged here alone.
    if (!writer.Commit(&error)) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't write environment file ") + path, error, kTitle, 48);
        return false;
    }
    return true;
}
