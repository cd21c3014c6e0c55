#pragma once
// Small helpers shared by the tests.

#include "platform/ScriptedUi.h"

#include <QString>
#include <QTemporaryDir>
#include <functional>

namespace TestSupport {

// The source tree and the folder of the built programs (the install folder with its data files).
QString SourceDir();
QString BinDir();

// A file's whole content as bytes (empty when missing).
QByteArray ReadBytes(const QString& path);
void WriteBytes(const QString& path, const QByteArray& bytes);

// Lets events run until done answers true or the time is up; done's last answer.
bool WaitFor(const std::function<bool()>& done, int timeoutMs);

// A scripted Ui installed for one test: answers pushed, boxes recorded.
class ScriptedUiScope {
public:
    ScriptedUiScope() : scope_(ui) {}
    Ui::ScriptedBackend ui;

private:
    Ui::ScopedBackend scope_;
};

}  // namespace TestSupport
