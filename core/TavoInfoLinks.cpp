/*
 * Holds the single set of links, created empty on first use.
 */
#include "core/TavoInfoLinks.h"

namespace TavoInfoLinks {

Links& Seams()
{
    static Links links;
    return links;
}

}  // namespace TavoInfoLinks
