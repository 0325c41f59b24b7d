/*
 * Resolves XML namespaces over pugixml trees, which keep prefixed names as plain text. A prefix is
 * looked up by walking from a node up through its ancestors' xmlns attributes, and names are
 * matched by the resolved URI against either URI of a Namespace. namespaceFault checks a whole
 * subtree in one walk, keeping bindings in a ScopeStack instead of walking ancestors for each
 * element. declarePrefix adds a declaration on the root when a URI has no usable prefix.
 */
#include "docx/Namespaces.h"

#include <cstring>
#include <set>
#include <unordered_map>
#include <vector>

namespace folioset::docx {

// The base for the flavour plus the name: Transitional and "header" give the Transitional base
// followed by "header".
std::string relationshipType(Flavor flavor, std::string_view name) {
    std::string type(ns::relationshipTypeBase.uri(flavor));
    type += name;
    return type;
}

// The size check together with the prefix and suffix tests means type is exactly base plus name.
// For name "notes", a type of base plus "footnotes" is four characters too long and is rejected.
bool isRelationshipType(std::string_view type, std::string_view name) noexcept {
    for (std::string_view base :
         {ns::relationshipTypeBase.transitional, ns::relationshipTypeBase.strict}) {
        if (type.size() == base.size() + name.size() && type.starts_with(base) &&
            type.ends_with(name)) {
            return true;
        }
    }
    return false;
}

// Only the first colon splits, so "a:b:c" gives "b:c".
std::string_view localName(std::string_view qualifiedName) noexcept {
    const auto colon = qualifiedName.find(':');
    return colon == std::string_view::npos ? qualifiedName : qualifiedName.substr(colon + 1);
}

std::string_view prefix(std::string_view qualifiedName) noexcept {
    const auto colon = qualifiedName.find(':');
    return colon == std::string_view::npos ? std::string_view{} : qualifiedName.substr(0, colon);
}

// "xml" is bound without any declaration, so it is answered before the walk. The nearest declaring
// element wins. The size test makes "w" match "xmlns:w" but not "xmlns:ww". An undeclaration
// xmlns="" returns an empty view, not nullopt.
std::optional<std::string_view> namespaceUriOfPrefix(pugi::xml_node node,
                                                     std::string_view prefixName) noexcept {
    if (prefixName == "xml") {
        return ns::xml;
    }
    for (; node; node = node.parent()) {
        // The walk reaches the document node and may start on text, and neither carries
        // declarations.
        if (node.type() != pugi::node_element) {
            continue;
        }
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
            const std::string_view name = a.name();
            if (prefixName.empty() ? name == "xmlns"
                                   : (name.size() == prefixName.size() + 6 &&
                                      name.starts_with("xmlns:") && name.ends_with(prefixName))) {
                return std::string_view(a.value());
            }
        }
    }
    return std::nullopt;
}

// An unbound prefix also gives the empty URI, the same as no namespace.
std::string_view namespaceUri(pugi::xml_node element) noexcept {
    if (element.type() != pugi::node_element) {
        return {};
    }
    return namespaceUriOfPrefix(element, prefix(element.name())).value_or(std::string_view{});
}

// Unprefixed attributes take no namespace, not the default one, while xmlns:p declarations
// themselves sit in the xmlns namespace.
std::string_view namespaceUri(pugi::xml_node element, pugi::xml_attribute attr) noexcept {
    const std::string_view p = prefix(attr.name());
    if (p.empty() || p == "xmlns") {
        return p.empty() ? std::string_view{} : ns::xmlns;
    }
    return namespaceUriOfPrefix(element, p).value_or(std::string_view{});
}

bool isElement(pugi::xml_node node, const Namespace& nsp, std::string_view local) noexcept {
    return node.type() == pugi::node_element && localName(node.name()) == local &&
           nsp.matches(namespaceUri(node));
}

pugi::xml_node child(pugi::xml_node parent, const Namespace& nsp, std::string_view local) noexcept {
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
        if (isElement(c, nsp, local)) {
            return c;
        }
    }
    return {};
}

pugi::xml_attribute attribute(pugi::xml_node element, const Namespace& nsp,
                              std::string_view local) noexcept {
    // Unprefixed attributes are skipped, so w:val is found but a bare val never is.
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
        if (localName(a.name()) == local && !prefix(a.name()).empty() &&
            nsp.matches(namespaceUri(element, a))) {
            return a;
        }
    }
    return {};
}

// Each declaration of uri met on the way up is kept only if its prefix still resolves to uri at
// node. With xmlns:a="U" on the root and xmlns:a="V" on a child, asking at the child skips the
// root's a.
std::optional<std::string> prefixForUri(pugi::xml_node node, std::string_view uri) {
    // The nearest declaration wins, and a prefix counts only if no nearer scope rebinds it.
    for (pugi::xml_node n = node; n; n = n.parent()) {
        if (n.type() != pugi::node_element) {
            continue;
        }
        for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
            const std::string_view name = a.name();
            if (uri != a.value()) {
                continue;
            }
            std::string_view p;
            if (name == "xmlns") {
                p = {};
            } else if (name.starts_with("xmlns:")) {
                p = name.substr(6);
            } else {
                continue;
            }
            const auto bound = namespaceUriOfPrefix(node, p);
            if (bound && *bound == uri) {
                return std::string(p);
            }
        }
    }
    return std::nullopt;
}

// The Transitional URI is tried first, and Strict is asked only when it is a different string.
std::optional<std::string> prefixFor(pugi::xml_node node, const Namespace& nsp) {
    if (auto p = prefixForUri(node, nsp.transitional)) {
        return p;
    }
    if (nsp.strict != nsp.transitional) {
        return prefixForUri(node, nsp.strict);
    }
    return std::nullopt;
}

namespace {

bool isDeclaration(std::string_view name) {
    return name == "xmlns" || name.starts_with("xmlns:");
}

// The namespace bindings in scope during one walk over a tree, so that a prefix is looked up
// without walking the ancestors of every element again.
class ScopeStack {
  public:
    // frames_ records how many declarations existed before this element, so leave pops exactly the
    // ones it added. bindings_ keeps one stack per prefix, with the innermost binding last.
    void enter(pugi::xml_node element) {
        frames_.push_back(declared_.size());
        for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
            const std::string_view name = a.name();
            if (isDeclaration(name)) {
                const std::string_view p = name == "xmlns" ? std::string_view{} : name.substr(6);
                bindings_[p].push_back(a.value());
                declared_.push_back(p);
            }
        }
    }
    // Must pair with the matching enter, innermost first.
    void leave() {
        const size_t mark = frames_.back();
        frames_.pop_back();
        while (declared_.size() > mark) {
            bindings_[declared_.back()].pop_back();
            declared_.pop_back();
        }
    }
    // A prefix never declared, or one whose declarations have all been left, gives nullopt.
    std::optional<std::string_view> uriOf(std::string_view p) const {
        if (p == "xml") {
            return ns::xml;
        }
        const auto found = bindings_.find(p);
        if (found == bindings_.end() || found->second.empty()) {
            return std::nullopt;
        }
        return found->second.back();
    }

  private:
    // The views point into the pugixml document, so the tree must not change during a walk.
    std::unordered_map<std::string_view, std::vector<std::string_view>> bindings_;
    std::vector<std::string_view> declared_;
    std::vector<size_t> frames_;
};

// An unprefixed element never faults here. Prefixed attributes are keyed by expanded name: with
// xmlns:a="U" and xmlns:b="U", both a:x and b:x become "{U}x" and the second is reported as a
// duplicate.
std::string elementFault(pugi::xml_node element, const ScopeStack& scope) {
    const std::string_view name = element.name();
    const std::string_view elementPrefix = prefix(name);
    if (!elementPrefix.empty() && !scope.uriOf(elementPrefix)) {
        return "<" + std::string(name) + "> uses the prefix " + std::string(elementPrefix) +
               ", which is not declared";
    }
    std::set<std::string, std::less<>> seen;
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
        const std::string_view attributeName = a.name();
        std::string key(attributeName);
        // Declarations and unprefixed attributes keep their written name as key.
        if (!isDeclaration(attributeName) && !prefix(attributeName).empty()) {
            const auto uri = scope.uriOf(prefix(attributeName));
            if (!uri) {
                return "the attribute " + key + " of <" + std::string(name) +
                       "> uses a prefix that is not declared";
            }
            key = "{" + std::string(*uri) + "}" + std::string(localName(attributeName));
        }
        if (!seen.insert(std::move(key)).second) {
            return "<" + std::string(name) + "> has the attribute " + std::string(attributeName) +
                   " twice";
        }
    }
    return {};
}

} // namespace

std::string namespaceFault(pugi::xml_node subtree) {
    ScopeStack scope;
    std::vector<pugi::xml_node> ancestors;
    // Ancestors are gathered from the bottom and entered from the top, so the bindings nearest the
    // subtree end up innermost. They are never left, since the stack is dropped on return.
    for (pugi::xml_node n = subtree.parent(); n; n = n.parent()) {
        if (n.type() == pugi::node_element) {
            ancestors.push_back(n);
        }
    }
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) {
        scope.enter(*it);
    }
    // Depth first, staying inside `subtree`; each element's declarations are in scope while
    // its descendants are checked.
    for (pugi::xml_node n = subtree; n;) {
        if (n.type() == pugi::node_element) {
            scope.enter(n);
            if (std::string fault = elementFault(n, scope); !fault.empty()) {
                return fault;
            }
            // The leave for an element with children is deferred until the walk climbs back out of
            // it.
            if (n.first_child()) {
                n = n.first_child();
                continue;
            }
            scope.leave();
        }
        // Each step up leaves the parent being climbed out of, ending with subtree's own frame
        // before the break.
        while (n != subtree && !n.next_sibling()) {
            n = n.parent();
            scope.leave();
        }
        if (n == subtree) {
            break;
        }
        n = n.next_sibling();
    }
    return {};
}

// qualify("w", "p") gives "w:p", and qualify("", "p") gives "p".
std::string qualify(std::string_view prefixName, std::string_view local) {
    std::string name;
    if (!prefixName.empty()) {
        name.append(prefixName).push_back(':');
    }
    name.append(local);
    return name;
}

std::string declarePrefix(pugi::xml_node root, std::string_view preferredPrefix,
                          std::string_view uri) {
    // An existing binding is reused unless it is the default namespace and a named prefix was
    // asked for.
    if (auto existing = prefixForUri(root, uri)) {
        // A default namespace cannot qualify attributes, so it only serves elements; callers
        // that need a prefix for attributes ask with a non-empty preferred prefix.
        if (!existing->empty() || preferredPrefix.empty()) {
            return *existing;
        }
    }
    std::string candidate(preferredPrefix.empty() ? std::string_view("ns") : preferredPrefix);
    // Candidates are numbered from 1 while the name is bound at root: with "w" taken, "w1", then
    // "w2". An empty preference uses "ns", so no default namespace is ever declared here.
    for (int n = 1; namespaceUriOfPrefix(root, candidate).has_value(); ++n) {
        candidate =
            std::string(preferredPrefix.empty() ? "ns" : preferredPrefix) + std::to_string(n);
    }
    root.append_attribute(("xmlns:" + candidate).c_str()).set_value(std::string(uri).c_str());
    return candidate;
}

} // namespace folioset::docx
