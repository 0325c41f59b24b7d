/*
 * Adds document paths to the list with no checking or deduplication.
 */
#include "doclist/ListItems.h"

namespace folioset::doclist {

void AddDocumentToList(ListItems& list, const std::string& path) {
    list.add(path);
}

} // namespace folioset::doclist
