/*
 * Picks the query type for an element and for its children: an explicit type applies to both;
 * otherwise the storage's type applies locally, and to children only when recursive.
 */
#include "xml/FrameDataStorage.h"

void ReadQueryType(FrameDataStorage& fds, eXMLQueryType eQuery, eXMLQueryType* eLocalQuery,
                   eXMLQueryType* eChildQuery)
{
    if (eQuery != XML_QUERY_NONE)
    {
        *eLocalQuery = eQuery;
        *eChildQuery = eQuery;
        return;
    }
    eXMLQueryType eDocQuery = XML_QUERY_NONE;
    bool bRecursive = false;
    // A failed lookup leaves both as none.
    if (fds.GetQueryType(&eDocQuery, &bRecursive) != eERR_OK)
    {
        *eLocalQuery = XML_QUERY_NONE;
        *eChildQuery = XML_QUERY_NONE;
        return;
    }
    *eLocalQuery = eDocQuery;
    *eChildQuery = bRecursive ? eDocQuery : XML_QUERY_NONE;
}
