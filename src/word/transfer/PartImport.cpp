/*
 * Writes a CopiedStory's parts into a target package. importParts makes two passes: the first
 * stores each part under a new name, or matches it to an identical part already present, and
 * registers its content type. The second writes .rels files, because a link's target name is known
 * only once every part has a name. The names importParts returns are the partNames that
 * importLinks takes to point the owner part's relationships at those parts, reusing matching
 * relationships and mapping old ids to the ids used in the target.
 */
#include "word/transfer/PartImport.h"

#include <array>
#include <cctype>
#include <optional>
#include <utility>

#include <pugixml.hpp>

#include "core/Ascii.h"
#include "docx/Package.h"
#include "word/transfer/FlavorTranslation.h"

namespace folioset::word::transfer {

namespace {

struct NameParts {
    std::string stem;
    std::string extension;
};

// "word/media/image12.png" -> {"word/media/image", "png"}: the trailing number goes, so the
// new name takes the package's next free number.
NameParts splitName(std::string_view name) {
    const std::size_t slash = name.rfind('/');
    const std::size_t folderEnd = slash == std::string_view::npos ? 0 : slash + 1;
    std::string_view file = name.substr(folderEnd);
    std::string extension;
    // The dot must not be the first character, so a name such as ".rels" keeps its dot and has no
    // extension.
    if (const std::size_t dot = file.rfind('.'); dot != std::string_view::npos && dot > 0) {
        extension = std::string(file.substr(dot + 1));
        file = file.substr(0, dot);
    }
    while (!file.empty() && std::isdigit(static_cast<unsigned char>(file.back())) != 0) {
        file.remove_suffix(1);
    }
    // A name made only of digits, such as "word/embeddings/12", becomes "word/embeddings/part"
    // with no extension.
    if (file.empty()) {
        file = "part";
    }
    return {std::string(name.substr(0, folderEnd)) + std::string(file), extension};
}

std::string newPartName(const docx::Package& target, const NameParts& split) {
    if (!split.extension.empty()) {
        return target.uniquePartName(split.stem, split.extension);
    }
    // Without an extension, numbers from 1 are appended until the name is free:
    // "word/embeddings/part1", then "part2".
    for (unsigned n = 1;; ++n) {
        std::string name = split.stem + std::to_string(n);
        if (!target.hasPart(name)) {
            return name;
        }
    }
}

// Content types for media that came without one: the source package was incomplete.
std::string guessContentType(std::string_view extension) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 12> known{{
        {"png", "image/png"},
        {"jpeg", "image/jpeg"},
        {"jpg", "image/jpeg"},
        {"gif", "image/gif"},
        {"bmp", "image/bmp"},
        {"tif", "image/tiff"},
        {"tiff", "image/tiff"},
        {"emf", "image/x-emf"},
        {"wmf", "image/x-wmf"},
        {"svg", "image/svg+xml"},
        {"xml", "application/xml"},
        {"bin", "application/vnd.openxmlformats-officedocument.oleObject"},
    }};
    // Compared lower-cased, so "PNG" and "png" both give image/png.
    const std::string ext = core::asciiLowercase(extension);
    for (const auto& [e, type] : known) {
        if (e == ext) {
            return std::string(type);
        }
    }
    return "application/octet-stream";
}

bool isXmlType(std::string_view type) {
    return type.ends_with("+xml") || type.ends_with("/xml");
}

void registerType(docx::Package& target, const std::string& name, const std::string& extension,
                  std::string type, bool byDefault) {
    // A part with no content type is given a guessed one and is always typed through an extension
    // Default.
    if (type.empty()) {
        type = guessContentType(extension);
        byDefault = true;
    }
    docx::ContentTypes& types = target.contentTypes();
    // The extension's Default is added when there is none, and is enough when it already gives
    // this type, ignoring case. When it gives another type, or the part had an Override, or there
    // is no extension, an Override for this name is added, so the Default still applies to the
    // other parts.
    if (byDefault && !extension.empty()) {
        const std::string existing = types.defaultFor(extension);
        if (existing.empty()) {
            types.addDefault(extension, type);
            return;
        }
        if (core::equalIgnoringAsciiCase(existing, type)) {
            return;
        }
    }
    types.addOverride(name, type);
}

// The .rels file of a pasted part, written with the ids its XML already uses.
void writeRelationships(docx::Package& target, const std::string& name, const CopiedPart& part,
                        const std::vector<std::string>& partNames, docx::Flavor flavor) {
    // The ids are kept as the part's XML already uses them, so that XML needs no rewriting; only
    // the type URI is translated into the target flavor.
    pugi::xml_document& rels = target.addXmlPart(docx::relsPartFor(name));
    pugi::xml_node root = rels.append_child("Relationships");
    root.append_attribute("xmlns").set_value(docx::ns::packageRelationships.transitional.data());
    for (const CopiedLink& link : part.links) {
        pugi::xml_node r = root.append_child("Relationship");
        r.append_attribute("Id").set_value(link.id.c_str());
        r.append_attribute("Type").set_value(translateUri(link.type, flavor).c_str());
        if (link.external) {
            r.append_attribute("Target").set_value(link.externalTarget.c_str());
            r.append_attribute("TargetMode").set_value("External");
        } else {
            // partNames must already hold every part's new name, which is why this runs in the
            // second pass of importParts.
            r.append_attribute("Target").set_value(
                docx::relativeTarget(name, partNames[link.part]).c_str());
        }
    }
    target.contentTypes().addDefault("rels", docx::contentType::relationships);
}

} // namespace

std::vector<std::string> importParts(docx::Package& target, const CopiedStory& clip,
                                     docx::Flavor targetFlavor) {
    std::vector<std::string> names(clip.parts.size());
    for (std::size_t i = 0; i < clip.parts.size(); ++i) {
        const CopiedPart& part = clip.parts[i];
        std::string bytes;
        // A part that is only referenced has no bytes to read, and XML is translated only when the
        // flavors differ.
        if (!part.stored) {
            bytes = clip.flavor != targetFlavor && isXmlType(part.contentType)
                        ? translateXmlPart(part.bytes, targetFlavor)
                        : part.bytes;
        }
        // Only parts with no relationships and naming none of the story's own ids are matched by
        // content, since the ids in other parts would have to resolve the same way in the target
        // as well. The comparison uses the bytes after translation, and the content types are
        // compared ignoring case.
        if (part.links.empty() && !part.namesStoryRelationships) {
            const std::optional<std::string> same = part.stored
                                                        ? target.findPartWithBytes(*part.stored)
                                                        : target.findPartWithBytes(bytes);
            if (same && core::equalIgnoringAsciiCase(target.contentTypes().typeOf(*same),
                                                     part.contentType)) {
                names[i] = *same;
                continue;
            }
        }
        const NameParts split = splitName(part.sourceName);
        names[i] = newPartName(target, split);
        // Added at once, so that an identical part later in the clipboard finds it.
        if (part.stored) {
            target.addPart(names[i], part.stored);
        } else {
            target.addPart(names[i], std::move(bytes));
        }
        // split.extension comes from the source name and is the extension of the new name as well.
        registerType(target, names[i], split.extension, part.contentType, part.typedByDefault);
    }
    for (std::size_t i = 0; i < clip.parts.size(); ++i) {
        // Parts that were matched to existing ones still get a .rels only when they have links,
        // and they never do, because matching skips such parts.
        if (!clip.parts[i].links.empty()) {
            writeRelationships(target, names[i], clip.parts[i], names, targetFlavor);
        }
    }
    return names;
}

std::map<std::string, std::string> importLinks(docx::Package& target, const std::string& ownerPart,
                                               const std::vector<CopiedLink>& links,
                                               const std::vector<std::string>& partNames,
                                               docx::Flavor targetFlavor) {
    std::map<std::string, std::string> ids;
    if (links.empty()) {
        return ids;
    }
    docx::Relationships& rels = target.relationships(ownerPart);
    // A copy made before any relationship is added, so only relationships the owner had beforehand
    // are candidates for reuse.
    const std::vector<docx::Relationship> existing = rels.list();
    for (const CopiedLink& link : links) {
        const std::string type = translateUri(link.type, targetFlavor);
        std::optional<std::string> id;
        for (const docx::Relationship& r : existing) {
            if (r.type != type || r.external != link.external) {
                continue;
            }
            // Internal targets are compared as resolved part names, ignoring case. Example: a link
            // rId4 to an image that matched the existing word/media/image1.png, when the owner
            // already has rId9 of the same type to that part, gives ids["rId4"] = "rId9".
            const bool same = link.external
                                  ? r.target == link.externalTarget
                                  : core::equalIgnoringAsciiCase(rels.resolve(r).value_or(""),
                                                                 partNames[link.part]);
            if (same) {
                id = r.id;
                break;
            }
        }
        if (!id) {
            id = link.external ? rels.addExternal(type, link.externalTarget)
                               : rels.add(type, partNames[link.part]);
        }
        // The caller rewrites the pasted XML's ids through this map.
        ids[link.id] = *id;
    }
    return ids;
}

} // namespace folioset::word::transfer
