#include "office/OfficeLinks.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <com/sun/star/beans/XPropertySetInfo.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/document/XEmbeddedObjectSupplier2.hpp>
#include <com/sun/star/drawing/XDrawPageSupplier.hpp>
#include <com/sun/star/drawing/XShapes.hpp>
#include <com/sun/star/embed/XEmbeddedObject.hpp>
#include <com/sun/star/embed/XLinkageSupport.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/graphic/GraphicType.hpp>
#include <com/sun/star/graphic/XGraphic.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/text/XTextEmbeddedObjectsSupplier.hpp>
#include <com/sun/star/text/XTextGraphicObjectsSupplier.hpp>
#include <osl/file.hxx>
#include <rtl/uri.hxx>

namespace folioset::office {

namespace {

// Which filters of LibreOffice 7.4 write each kind of link as a link, found by storing
// documents with links in every format and looking for the linked file's bytes. What a filter
// writes for a link it cannot keep is the linked file, or a drawing of it.

// A picture in a Writer frame: Word 97 writes an INCLUDEPICTURE field marked \d, Word 2007 and
// OpenDocument an external reference; RTF writes the picture.
constexpr auto kFramePictureKept = std::to_array<std::string_view>(
    {"MS Word 97", "MS Word 97 Vorlage", "MS Word 2007 XML", "writer8", "writer8_template"});
// A picture of a drawing shape, as in a group: Word 2007 writes the picture. RTF wrote an empty
// one in every trial, which holds only while nothing has drawn the picture yet.
constexpr auto kShapePictureKept = std::to_array<std::string_view>(
    {"MS Word 97", "MS Word 97 Vorlage", "writer8", "writer8_template"});
// A linked object: Word 97 writes the linked document's content; RTF and Word 2007 write a
// drawing of it once one was made, which depends on what the office had drawn.
constexpr auto kObjectKept = std::to_array<std::string_view>({"writer8", "writer8_template"});

template <std::size_t N>
bool keeps(const std::array<std::string_view, N>& filters, std::string_view filter) {
    return std::find(filters.begin(), filters.end(), filter) != filters.end();
}

template <typename T>
T propertyOr(const uno::Reference<css::beans::XPropertySet>& set, const char* name, T fallback) {
    if (!set.is()) {
        return fallback;
    }
    const rtl::OUString key = rtl::OUString::createFromAscii(name);
    const uno::Reference<css::beans::XPropertySetInfo> info = set->getPropertySetInfo();
    if (!info.is() || !info->hasPropertyByName(key)) {
        return fallback;
    }
    T value = fallback;
    set->getPropertyValue(key) >>= value;
    return value;
}

// A path for a file URL, which is what the user knows; any other URL as it is.
std::string shown(const rtl::OUString& url) {
    rtl::OUString path;
    if (osl::FileBase::getSystemPathFromFileURL(url, path) == osl::FileBase::E_None) {
        return std::filesystem::path(utf8(path)).lexically_normal().string();
    }
    return utf8(url);
}

std::string describe(const char* what, const rtl::OUString& url) {
    if (url.isEmpty()) {
        return std::string("a ") + what + " linked to another file";
    }
    return std::string("the ") + what + " linked to \"" + shown(url) + "\"";
}

// The URL a picture is linked to, for a picture whose bytes the document does not hold. The
// frame's own GraphicURL no longer answers in 7.4; the picture's descriptor does.
std::optional<rtl::OUString> pictureLink(const uno::Reference<css::beans::XPropertySet>& holder) {
    const auto graphic = propertyOr(holder, "Graphic", uno::Reference<css::graphic::XGraphic>());
    const uno::Reference<css::beans::XPropertySet> descriptor(graphic, uno::UNO_QUERY);
    if (!descriptor.is()) {
        return std::nullopt;
    }
    const auto origin = propertyOr(descriptor, "OriginURL", rtl::OUString());
    if (propertyOr(descriptor, "Linked", false) || !origin.isEmpty()) {
        return origin;
    }
    return std::nullopt;
}

std::optional<rtl::OUString> objectLink(const uno::Reference<css::embed::XEmbeddedObject>& object) {
    const uno::Reference<css::embed::XLinkageSupport> linkage(object, uno::UNO_QUERY);
    if (linkage.is() && linkage->isLink()) {
        return linkage->getLinkURL();
    }
    return std::nullopt;
}

// A frame's picture whose link could not be followed when the document was loaded: the Word 97
// reader then leaves an empty picture with no trace of the link, yet the frame still links, and
// a store that writes pictures follows the link again.
bool emptyPicture(const uno::Reference<css::beans::XPropertySet>& holder) {
    const auto graphic = propertyOr(holder, "Graphic", uno::Reference<css::graphic::XGraphic>());
    const uno::Reference<css::beans::XPropertySet> descriptor(graphic, uno::UNO_QUERY);
    return descriptor.is() &&
           propertyOr(descriptor, "GraphicType", sal_Int8(-1)) == css::graphic::GraphicType::EMPTY;
}

// `emptyMayBeLinked` is false for a document the RTF reader read, whose frames never link.
std::string inFramePictures(const uno::Reference<css::lang::XComponent>& document,
                            bool emptyMayBeLinked) {
    const uno::Reference<css::text::XTextGraphicObjectsSupplier> supplier(document, uno::UNO_QUERY);
    if (!supplier.is()) {
        return {};
    }
    const uno::Reference<css::container::XNameAccess> pictures = supplier->getGraphicObjects();
    for (const rtl::OUString& name : pictures->getElementNames()) {
        const uno::Reference<css::beans::XPropertySet> picture(pictures->getByName(name),
                                                               uno::UNO_QUERY);
        if (const auto link = pictureLink(picture)) {
            return describe("picture", *link);
        }
        if (emptyMayBeLinked && emptyPicture(picture)) {
            return "a picture that may be linked to another file, which could not be read when "
                   "the document was opened";
        }
    }
    return {};
}

std::string inFrameObjects(const uno::Reference<css::lang::XComponent>& document) {
    const uno::Reference<css::text::XTextEmbeddedObjectsSupplier> supplier(document,
                                                                           uno::UNO_QUERY);
    if (!supplier.is()) {
        return {};
    }
    const uno::Reference<css::container::XNameAccess> objects = supplier->getEmbeddedObjects();
    for (const rtl::OUString& name : objects->getElementNames()) {
        const uno::Reference<css::document::XEmbeddedObjectSupplier2> object(
            objects->getByName(name), uno::UNO_QUERY);
        if (!object.is()) {
            continue;
        }
        if (const auto link = objectLink(object->getExtendedControlOverEmbeddedObject())) {
            return describe("object", *link);
        }
    }
    return {};
}

// The drawing shapes, groups opened: headers' and footers' shapes are on the one page too.
// Writer's frames show there as well and are left to the frame checks.
std::string inShapes(const uno::Reference<css::lang::XComponent>& document,
                     std::string_view storeFilter) {
    const uno::Reference<css::drawing::XDrawPageSupplier> supplier(document, uno::UNO_QUERY);
    if (!supplier.is()) {
        return {};
    }
    // Writer offers its one page only through this interface, which the type library marks as
    // deprecated in favour of one Writer does not have.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    std::vector<uno::Reference<css::container::XIndexAccess>> pending{
        uno::Reference<css::container::XIndexAccess>(supplier->getDrawPage(), uno::UNO_QUERY)};
#pragma GCC diagnostic pop
    while (!pending.empty()) {
        const uno::Reference<css::container::XIndexAccess> shapes = pending.back();
        pending.pop_back();
        if (!shapes.is()) {
            continue;
        }
        for (sal_Int32 i = 0, count = shapes->getCount(); i < count; ++i) {
            const uno::Reference<css::lang::XServiceInfo> shape(shapes->getByIndex(i),
                                                                uno::UNO_QUERY);
            if (!shape.is() || shape->supportsService(ou("com.sun.star.text.TextFrame")) ||
                shape->supportsService(ou("com.sun.star.text.TextGraphicObject")) ||
                shape->supportsService(ou("com.sun.star.text.TextEmbeddedObject"))) {
                continue;
            }
            const uno::Reference<css::beans::XPropertySet> properties(shape, uno::UNO_QUERY);
            if (!keeps(kShapePictureKept, storeFilter) &&
                shape->supportsService(ou("com.sun.star.drawing.GraphicObjectShape"))) {
                if (const auto link = pictureLink(properties)) {
                    return describe("picture", *link);
                }
            }
            if (!keeps(kObjectKept, storeFilter) &&
                shape->supportsService(ou("com.sun.star.drawing.OLE2Shape"))) {
                const auto object = propertyOr(properties, "EmbeddedObject",
                                               uno::Reference<css::embed::XEmbeddedObject>());
                if (const auto link = objectLink(object)) {
                    return describe("object", *link);
                }
            }
            const uno::Reference<css::drawing::XShapes> group(shape, uno::UNO_QUERY);
            if (group.is()) {
                pending.emplace_back(group, uno::UNO_QUERY);
            }
        }
    }
    return {};
}

// Splitting a field instruction the way the office's RTF reader does (writerfilter's
// splitFieldCommand), so that the file named is the one it opened: tokens end at a plain
// space, quotes group, a backslash escapes inside quotes and starts a switch outside.
std::string nextToken(std::string_view text, std::size_t& i, bool& found, bool& isSwitch) {
    std::string token;
    bool quoted = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
        case '\\': {
            if (i + 1 == text.size()) {
                ++i;
                return token;
            }
            const char next = text[i + 1];
            if (quoted || next == '\\') {
                ++i;
                token += next;
                break;
            }
            found = true;
            if (token.empty()) {
                isSwitch = true;
                i += 2;
                return std::string(text.substr(i - 2, 2));
            }
            return token;
        }
        case '"':
            if (quoted || !token.empty()) {
                found = true;
                if (quoted) {
                    ++i;
                }
                return token;
            }
            quoted = true;
            break;
        case ' ':
            if (quoted) {
                token += ' ';
            } else if (!token.empty()) {
                found = true;
                ++i;
                return token;
            }
            break;
        default:
            found = true;
            token += c;
            break;
        }
    }
    return token;
}

// The first argument of a field instruction; arguments stop at the first switch.
std::string firstArgument(std::string_view instruction) {
    std::size_t i = !instruction.empty() && instruction[0] == '\\' ? 1 : 0;
    std::string name;
    while (i < instruction.size()) {
        bool found = false;
        bool isSwitch = false;
        std::string token = nextToken(instruction, i, found, isSwitch);
        if (!found) {
            continue;
        }
        if (name.empty()) {
            name = std::move(token);
            continue;
        }
        return isSwitch ? std::string() : token;
    }
    return {};
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// The file names of the RTF text's INCLUDEPICTURE fields, found as the office's RTF reader
// finds them: the first word after \fldinst that is not part of a control word names the
// field, and the raw text from there to the next closing brace is its instruction.
std::vector<std::string> includedPictures(std::string_view rtf) {
    constexpr std::string_view kInstruction = "\\fldinst";
    std::vector<std::string> names;
    for (std::size_t at = rtf.find(kInstruction); at != std::string_view::npos;
         at = rtf.find(kInstruction, at + 1)) {
        std::size_t i = at + kInstruction.size();
        if (i < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[i]))) {
            continue;
        }
        std::string word;
        bool inControlWord = false;
        char ch = 0;
        while (i < rtf.size() && ch != '}') {
            ch = rtf[i++];
            const bool alnum = std::isalnum(static_cast<unsigned char>(ch)) != 0;
            if (ch == '\\') {
                inControlWord = true;
            }
            if (!inControlWord && alnum) {
                word += ch;
            } else if (inControlWord && std::isspace(static_cast<unsigned char>(ch))) {
                inControlWord = false;
            }
            if (!word.empty() && !alnum) {
                break;
            }
        }
        if (!equalsIgnoringCase(word, "INCLUDEPICTURE")) {
            continue;
        }
        std::size_t end = rtf.find('}', i);
        if (end == std::string_view::npos) {
            end = rtf.size();
        }
        names.push_back(firstArgument(word + ch + std::string(rtf.substr(i, end - i))));
    }
    return names;
}

// The RTF reader reads an INCLUDEPICTURE field's file into the document while loading it,
// whatever the load's update mode says, and the picture it makes has no trace of the link; so
// the fields are looked for in the file, and a name is taken as the reader takes it: resolved
// against the document's URL, read only when that gives a file URL.
std::string inRtfPictureFields(const uno::Reference<css::frame::XModel>& model) {
    const rtl::OUString documentUrl = model->getURL();
    rtl::OUString documentPath;
    std::string rtf;
    if (osl::FileBase::getSystemPathFromFileURL(documentUrl, documentPath) ==
        osl::FileBase::E_None) {
        const int fd = open(utf8(documentPath).c_str(), O_RDONLY | O_CLOEXEC);
        char buffer[1 << 16];
        ssize_t got = fd < 0 ? -1 : 0;
        while (fd >= 0 && (got = read(fd, buffer, sizeof buffer)) > 0) {
            rtf.append(buffer, static_cast<std::size_t>(got));
        }
        if (fd >= 0) {
            close(fd);
        }
        if (got < 0) {
            documentPath = rtl::OUString();
        }
    }
    if (documentPath.isEmpty()) {
        return "a picture field that may have taken in another file (the document could not "
               "be read again to check)";
    }
    for (const std::string& name : includedPictures(rtf)) {
        if (name.empty()) {
            continue;
        }
        rtl::OUString target;
        try {
            target = rtl::Uri::convertRelToAbs(documentUrl, ou(name));
        } catch (const rtl::MalformedUriException&) {
            continue;
        }
        rtl::OUString path;
        if (osl::FileBase::getSystemPathFromFileURL(target, path) == osl::FileBase::E_None) {
            return describe("picture", target);
        }
    }
    return {};
}

} // namespace

std::string linkToOutsideFile(const uno::Reference<css::lang::XComponent>& document,
                              std::string_view storeFilter) {
    const uno::Reference<css::frame::XModel> model(document, uno::UNO_QUERY);
    const bool readAsRtf = model.is() && loadedFilter(document) == "Rich Text Format";
    if (readAsRtf) {
        if (std::string found = inRtfPictureFields(model); !found.empty()) {
            return found;
        }
    }
    if (!keeps(kFramePictureKept, storeFilter)) {
        if (std::string found = inFramePictures(document, !readAsRtf); !found.empty()) {
            return found;
        }
    }
    if (!keeps(kObjectKept, storeFilter)) {
        if (std::string found = inFrameObjects(document); !found.empty()) {
            return found;
        }
    }
    return inShapes(document, storeFilter);
}

} // namespace folioset::office
