#pragma once

// The relationships of one part (or of the package itself), read from and written to the
// part's .rels file. Part names are zip entry names without a leading "/".

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pugi {
class xml_document;
}

namespace folioset::docx {

namespace detail {
struct PackageState;
}

struct Relationship {
    std::string id;
    std::string type;
    // As written in the .rels file: relative to the source part's folder, or absolute with a
    // leading "/", or any URI for an external one.
    std::string target;
    bool external = false;
};

class Relationships {
  public:
    // The part these relationships belong to; empty for the package's own (_rels/.rels).
    const std::string& sourcePart() const noexcept { return source_; }
    // The .rels file that holds them ("word/_rels/document.xml.rels").
    const std::string& relsPart() const noexcept { return rels_; }

    std::vector<Relationship> list() const;
    std::optional<Relationship> findById(std::string_view id) const;
    // Relationships of type `name` ("header", "image"...) in either flavour, or whose type is
    // exactly `name` when it is a full URI.
    std::vector<Relationship> findByType(std::string_view name) const;

    // The zip entry name an internal relationship points to (target resolved against the source
    // part's folder, "." and ".." removed, percent-escapes decoded); nullopt for an external
    // one or a target outside the package.
    std::optional<std::string> resolve(const Relationship& relationship) const;

    // A relationship id not used in this .rels file ("rId7").
    std::string freshId() const;

    // Adds an internal relationship to `targetPart` (a zip entry name; written relative to the
    // source part's folder) and returns its new id. `type` is a full relationship type URI.
    std::string add(std::string_view type, std::string_view targetPart);
    // Adds an external relationship to `target` (kept as given) and returns its new id.
    std::string addExternal(std::string_view type, std::string_view target);
    void remove(std::string_view id);

  private:
    friend struct detail::PackageState;
    Relationships(detail::PackageState& state, std::string source, std::string rels)
        : state_(&state), source_(std::move(source)), rels_(std::move(rels)) {}

    // Null when the .rels file does not exist.
    const pugi::xml_document* document() const;
    pugi::xml_document& editDocument();
    std::string addEntry(std::string_view type, std::string_view target, bool external);

    detail::PackageState* state_;
    std::string source_;
    std::string rels_;
};

// The .rels file of `part` ("" for the package): "word/_rels/document.xml.rels".
std::string relsPartFor(std::string_view part);

// `target` resolved against the folder of `sourcePart`; nullopt when it leaves the package.
std::optional<std::string> resolvePartName(std::string_view sourcePart, std::string_view target);

// The relative target to write in `sourcePart`'s .rels for `targetPart`.
std::string relativeTarget(std::string_view sourcePart, std::string_view targetPart);

} // namespace folioset::docx
