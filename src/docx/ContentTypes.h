#pragma once

// The content types of a package's parts, read from and written to [Content_Types].xml.

#include <string>
#include <string_view>

namespace pugi {
class xml_document;
}

namespace folioset::docx {

namespace contentType {
inline constexpr std::string_view header =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml";
inline constexpr std::string_view footer =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml";
inline constexpr std::string_view styles =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml";
inline constexpr std::string_view numbering =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml";
inline constexpr std::string_view settings =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml";
inline constexpr std::string_view relationships =
    "application/vnd.openxmlformats-package.relationships+xml";
} // namespace contentType

namespace detail {
struct PackageState;
}

// A view of [Content_Types].xml inside its package. Part names are the package's zip entry
// names ("word/header1.xml"); the leading "/" of the file's PartName attributes is handled here.
class ContentTypes {
  public:
    // The Override for the part, else the Default for its extension (both compared without
    // regard to case); empty when the part has no content type.
    std::string typeOf(std::string_view partName) const;

    // The Default content type for an extension such as "png", empty when there is none.
    std::string defaultFor(std::string_view extension) const;
    bool hasOverride(std::string_view partName) const;

    // Sets the part's Override, replacing one that is there.
    void addOverride(std::string_view partName, std::string_view type);
    // Adds a Default for the extension unless the package has one already.
    void addDefault(std::string_view extension, std::string_view type);
    void removeOverride(std::string_view partName);

  private:
    friend struct detail::PackageState;
    explicit ContentTypes(detail::PackageState& state) : state_(&state) {}

    const pugi::xml_document& document() const;
    pugi::xml_document& editDocument();

    detail::PackageState* state_;
};

} // namespace folioset::docx
