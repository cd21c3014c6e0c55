/*
 * Fills the country tables through the prefix loader, then looks at the number of countries it
 * left there. A count of 0 or below 200 brings a warning box but still returns true; only a failed
 * load returns false.
 */
#include "refdata/MDX.h"

#include "core/MMsgBox.h"
#include "refdata/MPrefixes.h"

namespace MDX {

bool DXInit()
{
    if (!MPrefixes::PrefixFileLoad())
        return false;
    const int count = MPrefixes::Table().iCountryCount;
    const QString title = QStringLiteral("DX Init");
    if (count == 0)
        MMsgBox::ErrorMessageShow(QStringLiteral("Problems with the prefixes file, no countries defined"), nullptr,
                                  title, 48);
    else if (count < 200)
        MMsgBox::ErrorMessageShow(QStringLiteral("Problems with the prefixes file, only ") + QString::number(count) +
                                      QStringLiteral(" countries defined"),
                                  nullptr, title, 48);
    return true;
}

}  // namespace MDX
