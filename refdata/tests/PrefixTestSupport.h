#pragma once
// Install and data folders of their own for the country-table tests, the tables and the exception list
// emptied before and after, and a scripted Ui that records the boxes.

#include "core/ProgramOptions.h"
#include "refdata/DXCallsigns.h"
#include "refdata/MPrefixes.h"
#include "testsupport/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

namespace PrefixTest {

class Folders {
public:
    explicit Folders(const QString& installFolder = QString())
    {
        ProgramOptions::ResetCurrent();
        ProgramOptions::Current().sInstallAreaName = installFolder.isEmpty() ? install_.path() : installFolder;
        ProgramOptions::Current().sDataAreaName = data_.path();
        MPrefixes::TablesReset();
        DXCallsigns::ResetCurrent();
    }
    ~Folders()
    {
        MPrefixes::TablesReset();
        DXCallsigns::ResetCurrent();
        ProgramOptions::ResetCurrent();
    }
    Folders(const Folders&) = delete;
    Folders& operator=(const Folders&) = delete;

    QString InstallPath(const QString& name) const { return ProgramOptions::Current().sInstallAreaName + '/' + name; }
    QString DataPath(const QString& name) const { return data_.path() + '/' + name; }
    void WriteInstall(const QString& name, const QByteArray& text) const
    {
        TestSupport::WriteBytes(InstallPath(name), text);
    }
    void WriteData(const QString& name, const QByteArray& text) const { TestSupport::WriteBytes(DataPath(name), text); }

private:
    QTemporaryDir install_;
    QTemporaryDir data_;
};

// Row of a main prefix, 0 when the tables have none.
inline int Row(const char* mainPrefix)
{
    return MPrefixes::MainPrefixSearch(QString::fromLatin1(mainPrefix));
}

// Main prefix of a row ("" for 0).
inline QString Main(int row)
{
    const MPrefixes::Tables& t = MPrefixes::Table();
    return row > 0 && row <= t.iCountryCount ? t.sCountryPrefix[row] : QString();
}

}  // namespace PrefixTest
