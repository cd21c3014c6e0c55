#include "dittar/MDittar.h"

#include "platform/NumericLocale.h"
#include "platform/SessionBus.h"
#include "platform/StandardStreams.h"
#include "platform/WriteLimit.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // First of all: a write to a pipe or socket whose reader has gone (stderr into a logger that ended)
    // fails where it is made, rather than ending the program in the middle of its work.
    WriteLimit::WritesToGoneReadersFail();
    // Before anything is opened: a standard descriptor left closed would be taken by the first file or
    // connection the program opens, and stderr's warnings would go into it.
    StandardStreams::NullOntoClosed();
    // Before anything is written: making the application object already writes (Qt's messages, to an
    // output that may be a file).
    WriteLimit::WritesPastLimitFail();
    // Before the first window: a session bus that takes connections and stays silent would hold it.
    SessionBus::SilentBusAvoid();
    QApplication app(argc, argv);
    // The application object took the C library's locale from the environment; numbers in files and to
    // devices keep ".".
    NumericLocale::UseCNumbers();
    return MDittar::Main(app);
}
