#include "app/TavoStartup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return TavoStartup::Run(app);
}
