// Entry points the programs offer to the shared libraries they load, which have no windows of their own.
// The libraries find them by name at run time; the link of each program keeps them exported.
#include "platform/Ui.h"

// An OK box, shown through the Ui seam so that scripted runs log it.
extern "C" __attribute__((visibility("default"))) void BrevonLibraryMessageBox(const char* text, const char* title)
{
    Ui::MsgBox(QString::fromUtf8(text ? text : ""), Ui::OKOnly, QString::fromUtf8(title ? title : ""));
}
