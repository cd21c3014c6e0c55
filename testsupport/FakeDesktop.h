#pragma once
// A desktop of fake xdg-utils for tests of opening documents: PATH holds only a fake xdg-mime, which
// writes its arguments to asked.txt and answers `answer` to "query default", and a fake xdg-open, which
// writes its argument to opened.txt. Without an answer there is no xdg-mime. The old PATH comes back at
// the end of the scope.

#include "testsupport/TestSupport.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace TestSupport {

class FakeDesktop {
public:
    explicit FakeDesktop(const char* answer) : path_(qgetenv("PATH"))
    {
        if (answer)
            Script("xdg-mime", QStringLiteral("echo \"$@\" > '%1/asked.txt'\nprintf '%2'\n").arg(dir_.path(), answer));
        Script("xdg-open", QStringLiteral("echo \"$1\" > '%1/opened.txt'\n").arg(dir_.path()));
        qputenv("PATH", dir_.path().toLocal8Bit());
    }
    ~FakeDesktop() { qputenv("PATH", path_); }

    QString File(const char* name) const { return dir_.filePath(QLatin1String(name)); }
    QString Read(const char* name) const { return QString::fromLocal8Bit(TestSupport::ReadBytes(File(name))).trimmed(); }

private:
    void Script(const char* name, const QString& body)
    {
        QFile file(dir_.filePath(QLatin1String(name)));
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write(("#!/bin/sh\n" + body).toLocal8Bit());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QTemporaryDir dir_;
    QByteArray path_;
};

}  // namespace TestSupport
