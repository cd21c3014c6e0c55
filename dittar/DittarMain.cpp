#include "dittar/MDittar.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return MDittar::Main(app);
}
