/*
 * Keeps the single set of links, built on first use.
 */
#include "cw/CWSettings.h"

namespace CWLinks {

Links& Seams()
{
    static Links links;
    return links;
}

}  // namespace CWLinks
