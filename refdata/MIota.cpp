/*
 * Reads the island references into one shared list and finds a reference's index by a search from
 * the top. IOTAListLoad must have run before IOTAToIndex can find anything.
 */
#include "refdata/MIota.h"

#include "core/MFiles.h"
#include "core/MMsgBox.h"
#include "refdata/ListRecords.h"

namespace MIota {

List& Data()
{
    static List list;
    return list;
}

bool IOTAListLoad()
{
    List& list = Data();
    list = List{};
    const QString path = MFiles::AppFilePath(QStringLiteral("IOTA.lst"), true);
    QStringList records;
    RtError error;
    if (!ListRecords::Read(path, records, &error)) {
        MMsgBox::ErrorMessageShow("Can't read IOTA information from file '" + path + "'.", &error,
                                  QStringLiteral("IOTA Load"));
        return false;
    }
    for (const QString& record : records) {
        if (list.iIOTACount >= kIOTAMax)
            break;
        // In "EU-005 Name" the reference is the first six characters; the seventh is a separator
        // and is dropped unread.
        list.sIOTARef << record.left(6).trimmed().toUpper();
        list.sIOTAName << record.mid(7).trimmed();
        ++list.iIOTACount;
    }
    if (list.iIOTACount == 0) {
        MMsgBox::ErrorMessageShow("No IOTA information found in file '" + path + "'.", nullptr,
                                  QStringLiteral("IOTA Load"));
        return false;
    }
    return true;
}

int IOTAToIndex(const QString& reference)
{
    if (reference.isEmpty())
        return 0;
    const List& list = Data();
    const QString wanted = reference.toUpper();
    // The search starts at 1 because element 0 is a placeholder. Of a reference listed twice the
    // first one answers.
    for (int i = 1; i <= list.iIOTACount; ++i)
        if (list.sIOTARef[i] == wanted)
            return i;
    return 0;
}

}  // namespace MIota
