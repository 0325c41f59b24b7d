/*
 * Rewrites the prefixes of XML moved from a source part into a target part. The constructor maps
 * each prefix declared on the source root to its URI, translated into the target flavor, and
 * records the URIs behind the source's mc:Ignorable prefixes. adopt walks the copied subtree
 * recursively, pushing each element's own declarations onto local_ so that prefixes bound inside
 * the content are left alone. targetPrefix supplies every other prefix, reusing or adding a
 * declaration on the target root and recording the URI in used_. finish runs once at the end to
 * list, in the target's mc:Ignorable, the recorded ignorable URIs that adopted content used.
 */
#include "word/transfer/NamespaceAdoption.h"

#include <algorithm>
#include <array>
#include <utility>

#include "word/transfer/FlavorTranslation.h"
#include "word/transfer/WordMl.h"

namespace folioset::word::transfer {

namespace {

constexpr std::string_view declarationPrefix = "xmlns:";

// Both the default declaration "xmlns" and any "xmlns:p" count.
bool isDeclaration(std::string_view name) {
    return name == "xmlns" || name.starts_with(declarationPrefix);
}

// The prefix a declaration attribute binds ("" for xmlns itself).
std::string_view declaredPrefix(std::string_view name) {
    return name == "xmlns" ? std::string_view{} : name.substr(declarationPrefix.size());
}

// Prefixes that readers of Word documents expect, for content that came with a default
// namespace and so brings no prefix of its own.
std::string_view conventionalPrefix(std::string_view uri) {
    // Lookup happens after translating to Transitional, so a Strict URI finds its prefix too. An
    // unknown URI falls back to "ns", which targetPrefix numbers ns1, ns2… when "ns" is taken.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> known{{
        {"http://schemas.openxmlformats.org/wordprocessingml/2006/main", "w"},
        {"http://schemas.openxmlformats.org/officeDocument/2006/relationships", "r"},
        {"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing", "wp"},
        {"http://schemas.openxmlformats.org/drawingml/2006/main", "a"},
        {"http://schemas.openxmlformats.org/drawingml/2006/picture", "pic"},
        {"http://schemas.openxmlformats.org/drawingml/2006/chart", "c"},
        {"http://schemas.openxmlformats.org/drawingml/2006/diagram", "dgm"},
        {"http://schemas.openxmlformats.org/officeDocument/2006/math", "m"},
        {"http://schemas.openxmlformats.org/markup-compatibility/2006", "mc"},
        {"urn:schemas-microsoft-com:vml", "v"},
        {"urn:schemas-microsoft-com:office:office", "o"},
        {"urn:schemas-microsoft-com:office:word", "w10"},
        {"http://schemas.microsoft.com/office/word/2010/wordml", "w14"},
        {"http://schemas.microsoft.com/office/word/2010/wordprocessingShape", "wps"},
        {"http://schemas.microsoft.com/office/word/2010/wordprocessingGroup", "wpg"},
        {"http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing", "wp14"},
    }};
    const std::string transitional = translateUri(uri, docx::Flavor::Transitional);
    for (const auto& [u, p] : known) {
        if (u == transitional) {
            return p;
        }
    }
    return "ns";
}

// Splits on XML whitespace; an empty or all-blank value gives an empty vector, and " w14  wp14"
// gives {"w14", "wp14"}. The views point into `value`, which must outlive them.
std::vector<std::string_view> tokens(std::string_view value) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < value.size()) {
        const std::size_t start = value.find_first_not_of(" \t\r\n", i);
        if (start == std::string_view::npos) {
            break;
        }
        std::size_t end = value.find_first_of(" \t\r\n", start);
        if (end == std::string_view::npos) {
            end = value.size();
        }
        out.push_back(value.substr(start, end - start));
        i = end;
    }
    return out;
}

} // namespace

NamespaceAdoption::NamespaceAdoption(pugi::xml_node sourceRoot, pugi::xml_node targetRoot,
                                     docx::Flavor targetFlavor)
    : targetRoot_(targetRoot), flavor_(targetFlavor) {
    for (pugi::xml_attribute a : sourceRoot.attributes()) {
        if (isDeclaration(a.name())) {
            // Keyed by prefix, with "" for the default namespace; an undeclaration (xmlns="") is
            // stored as an empty URI, which mapPrefix treats as unbound.
            sourceScope_[std::string(declaredPrefix(a.name()))] =
                translateUri(a.value(), targetFlavor);
        }
    }
    const pugi::xml_attribute ignorable =
        docx::attribute(sourceRoot, docx::ns::markupCompatibility, "Ignorable");
    // A prefix listed as ignorable but not declared on the source root is skipped.
    for (const std::string_view p : tokens(ignorable.value())) {
        const auto found = sourceScope_.find(p);
        if (found != sourceScope_.end()) {
            sourceIgnorable_.insert(found->second);
        }
    }
}

void NamespaceAdoption::adopt(pugi::xml_node copy) {
    // Text, comment and other non-element nodes need no rewriting.
    if (copy.type() == pugi::node_element) {
        adoptElement(copy);
    }
}

bool NamespaceAdoption::locallyBound(std::string_view prefix) const {
    // A declaration on any enclosing copied element shadows the source root's binding for that
    // prefix.
    for (const Scope& scope : local_) {
        if (scope.find(prefix) != scope.end()) {
            return true;
        }
    }
    return false;
}

std::optional<std::string> NamespaceAdoption::mapPrefix(std::string_view prefix, bool forElement) {
    // The prefix "xml" is bound by XML itself and never declared, so it is never mapped.
    if (prefix == "xml" || locallyBound(prefix)) {
        return std::nullopt;
    }
    const auto found = sourceScope_.find(prefix);
    if (found == sourceScope_.end() || found->second.empty()) {
        return std::nullopt;
    }
    return targetPrefix(found->second, forElement, prefix);
}

std::string NamespaceAdoption::targetPrefix(const std::string& uri, bool forElement,
                                            std::string_view preferred) {
    // Each URI asked for is recorded, and finish keeps only ignorable URIs found here.
    used_.insert(uri);
    std::optional<std::string> bound;
    for (pugi::xml_attribute a : targetRoot_.attributes()) {
        const std::string_view name = a.name();
        if (!isDeclaration(name) || uri != a.value()) {
            continue;
        }
        const std::string_view p = declaredPrefix(name);
        // A prefixed declaration of the URI is returned at once.
        if (!p.empty()) {
            return std::string(p);
        }
        // A default declaration fits only element names, since unprefixed attributes are in no
        // namespace. It is remembered, and the loop keeps looking for a prefixed one.
        if (forElement) {
            bound = std::string();
        }
    }
    if (bound) {
        return *bound;
    }
    // The source's own prefix is preferred; content that used a default namespace brings none, so
    // the conventional one is used.
    const std::string base(preferred.empty() ? conventionalPrefix(uri) : preferred);
    std::string candidate = base;
    // A suffix is counted up while the root already declares the candidate: when the target binds
    // "w14" to another URI, the name becomes "w141", then "w142".
    for (int n = 1; targetRoot_.attribute((std::string(declarationPrefix) + candidate).c_str());
         ++n) {
        candidate = base + std::to_string(n);
    }
    targetRoot_.append_attribute((std::string(declarationPrefix) + candidate).c_str())
        .set_value(uri.c_str());
    return candidate;
}

std::string NamespaceAdoption::rewritePrefixList(std::string_view value) {
    std::string out;
    for (const std::string_view p : tokens(value)) {
        if (!out.empty()) {
            out += ' ';
        }
        const std::optional<std::string> mapped = mapPrefix(p, false);
        // Tokens are joined by single spaces; a prefix that does not map stays as written.
        out += mapped ? *mapped : std::string(p);
    }
    return out;
}

std::string NamespaceAdoption::rewriteNameList(std::string_view value) {
    std::string out;
    for (const std::string_view name : tokens(value)) {
        if (!out.empty()) {
            out += ' ';
        }
        const std::string_view p = docx::prefix(name);
        const std::optional<std::string> mapped = p.empty() ? std::nullopt : mapPrefix(p, false);
        // Only prefixed names are rewritten; an unprefixed name is copied unchanged.
        out += mapped ? docx::qualify(*mapped, docx::localName(name)) : std::string(name);
    }
    return out;
}

void NamespaceAdoption::adoptElement(pugi::xml_node element) {
    Scope scope;
    // The element's own declarations are translated and pushed before its name is looked at,
    // because the element may use a prefix it declares itself.
    for (pugi::xml_attribute a : element.attributes()) {
        if (isDeclaration(a.name())) {
            const std::string uri = translateUri(a.value(), flavor_);
            a.set_value(uri.c_str());
            scope[std::string(declaredPrefix(a.name()))] = uri;
        }
    }
    local_.push_back(std::move(scope));

    const std::string_view mcUri = docx::ns::markupCompatibility.transitional;
    const std::string name = element.name();
    const std::string_view elementPrefix = docx::prefix(name);
    // Worked out from the source scope before the rename below, after which the prefix belongs to
    // the target.
    const bool isMc = !locallyBound(elementPrefix) && [&] {
        const auto found = sourceScope_.find(elementPrefix);
        return found != sourceScope_.end() && found->second == mcUri;
    }();
    if (const auto mapped = mapPrefix(elementPrefix, true)) {
        element.set_name(docx::qualify(*mapped, docx::localName(name)).c_str());
    }

    for (pugi::xml_attribute a : element.attributes()) {
        const std::string attributeName = a.name();
        if (isDeclaration(attributeName)) {
            continue;
        }
        const std::string_view p = docx::prefix(attributeName);
        const std::string_view local = docx::localName(attributeName);
        if (p.empty()) {
            // mc:Choice names the namespaces it requires by prefix.
            if (isMc && docx::localName(name) == "Choice" && local == "Requires") {
                a.set_value(rewritePrefixList(a.value()).c_str());
            }
            continue;
        }
        // A prefix bound locally is not looked up, so it never counts as the markup-compatibility
        // namespace.
        const auto found = locallyBound(p) ? sourceScope_.end() : sourceScope_.find(p);
        const bool mcAttribute = found != sourceScope_.end() && found->second == mcUri;
        if (const auto mapped = mapPrefix(p, false)) {
            a.set_name(docx::qualify(*mapped, local).c_str());
        }
        if (!mcAttribute) {
            continue;
        }
        // These values name prefixes; left unmapped, they would name prefixes the target root may
        // not bind.
        if (local == "Ignorable" || local == "MustUnderstand") {
            a.set_value(rewritePrefixList(a.value()).c_str());
        } else if (local == "ProcessContent" || local == "PreserveElements" ||
                   local == "PreserveAttributes") {
            a.set_value(rewriteNameList(a.value()).c_str());
        }
    }

    // The scope pushed above stays on local_ while the children are walked and is popped after
    // them, so local_ follows the nesting.
    for (pugi::xml_node c : elementsOf(element)) {
        adoptElement(c);
    }
    local_.pop_back();
}

void NamespaceAdoption::finish() {
    std::vector<std::string> wanted;
    // Ignorable namespaces that the adopted content never used are not added.
    for (const std::string& uri : sourceIgnorable_) {
        if (used_.count(uri) != 0) {
            // forElement is false, so a URI the root binds only as its default namespace still
            // gets a declared prefix, which mc:Ignorable needs.
            wanted.push_back(targetPrefix(uri, false, conventionalPrefix(uri)));
        }
    }
    if (wanted.empty()) {
        return;
    }
    const std::string mcPrefix =
        targetPrefix(std::string(docx::ns::markupCompatibility.transitional), false, "mc");
    const std::string attributeName = docx::qualify(mcPrefix, "Ignorable");
    pugi::xml_attribute ignorable = targetRoot_.attribute(attributeName.c_str());
    if (!ignorable) {
        ignorable = targetRoot_.append_attribute(attributeName.c_str());
    }
    std::string value = ignorable.value();
    const std::vector<std::string_view> present = tokens(value);
    // Copied into strings before `value` is appended to, because the appends may reallocate it and
    // leave the views from tokens pointing at freed memory.
    std::vector<std::string> have(present.begin(), present.end());
    for (const std::string& p : wanted) {
        // Prefixes already listed are not repeated.
        if (std::find(have.begin(), have.end(), p) == have.end()) {
            value += value.empty() ? "" : " ";
            value += p;
            have.push_back(p);
        }
    }
    ignorable.set_value(value.c_str());
}

} // namespace folioset::word::transfer
