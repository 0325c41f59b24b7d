#pragma once

// XML moved from one part into another keeps its meaning only through namespace URIs: the
// prefixes of the source part mean nothing in the target. NamespaceAdoption rewrites every
// name of the moved content to the prefix the target part's root binds to the same URI,
// declaring the binding on that root when it is missing, and carries over which namespaces the
// source marked ignorable (mc:Ignorable) so that older readers still accept the part.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "docx/Namespaces.h"

namespace folioset::word::transfer {

class NamespaceAdoption {
  public:
    // `sourceRoot` is the root element the content was copied under (its declarations give the
    // content's prefixes their meaning); `targetRoot` is the root of the part that receives it.
    // URIs are translated into `targetFlavor`'s form.
    NamespaceAdoption(pugi::xml_node sourceRoot, pugi::xml_node targetRoot,
                      docx::Flavor targetFlavor);

    // Rewrites the names in `copy`, a subtree already inserted under the target root.
    void adopt(pugi::xml_node copy);

    // Adds to the target root's mc:Ignorable the namespaces that the source root listed there
    // and that adopted content uses. Call once, after the last adopt().
    void finish();

  private:
    using Scope = std::map<std::string, std::string, std::less<>>;

    void adoptElement(pugi::xml_node element);
    // The target prefix for the content's prefix `prefix`, or nullopt when the content binds
    // it itself (a local declaration) or nothing binds it.
    std::optional<std::string> mapPrefix(std::string_view prefix, bool forElement);
    std::string targetPrefix(const std::string& uri, bool forElement, std::string_view preferred);
    std::string rewritePrefixList(std::string_view value);
    std::string rewriteNameList(std::string_view value);
    bool locallyBound(std::string_view prefix) const;

    pugi::xml_node targetRoot_;
    docx::Flavor flavor_;
    Scope sourceScope_;
    std::set<std::string> sourceIgnorable_;
    std::set<std::string> used_;
    std::vector<Scope> local_;
};

} // namespace folioset::word::transfer
