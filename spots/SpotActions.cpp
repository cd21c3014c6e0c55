/*
 * Holds one shared set of links, made on first use.
 */
#include "spots/SpotActions.h"

SpotActionLinks& SpotActions()
{
    static SpotActionLinks links;
    return links;
}
