#include "app/TavoStartup.h"

#include "platform/NumericLocale.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The application object took the C library's locale from the environment; numbers in files and to
    // devices keep ".".
    NumericLocale::UseCNumbers();
    return TavoStartup::Run(app);
}
