#include "OfficeCheck.h"

#include <com/sun/star/text/XTextDocument.hpp>
#include <pugixml.hpp>

#include <optional>

#include "docx/Package.h"
#include "office/OfficeSession.h"
#include "support/TempDir.h"
#include "word/FirstSection.h"

namespace folioset::testing {

namespace {

using namespace office;

// The story's own text: a text box anchored in it is a drawing with text of its own, which the
// .docx export writes inside the paragraph's runs, after or before the story's characters as
// its anchor falls.
void collectText(const pugi::xml_node& node, std::string& text) {
    for (const auto& child : node.children()) {
        const std::string_view name = child.name();
        if (name == "w:txbxContent") {
            continue;
        }
        if (name == "w:t") {
            text += child.text().get();
        } else if (name == "w:tab" && std::string_view(node.name()) == "w:r") {
            text += '\t';
        } else if (name == "w:p" && !text.empty()) {
            text += '\n';
        }
        collectText(child, text);
    }
}

// Page 1's story as Word would show it, read from the .docx the office stored: the first-page
// one when the first section has a distinct first page.
std::optional<std::string> storyPart(const docx::Package& package, word::StoryKind kind) {
    const word::FirstSection section = word::FirstSection::read(package);
    auto part = section.storyPart(package, kind, section.titlePage() ? "first" : "default");
    if (part && !package.hasPart(*part)) {
        part.reset();
    }
    return part;
}

std::string storyText(const docx::Package& package, word::StoryKind kind) {
    std::string text;
    if (const auto part = storyPart(package, kind)) {
        collectText(package.xml(*part), text);
    }
    return text;
}

int pictures(const docx::Package& package, word::StoryKind kind) {
    const auto part = storyPart(package, kind);
    return part ? static_cast<int>(
                      package.xml(*part).select_nodes("//*[local-name()='blip']").size())
                : 0;
}

} // namespace

struct OfficeCheck::State {
    OfficeSession session{OfficeSettings::fromEnvironment()};
};

OfficeCheck::OfficeCheck() : state_(std::make_unique<State>()) {}
OfficeCheck::~OfficeCheck() = default;

DocumentReading OfficeCheck::read(const std::string& path) {
    DocumentReading reading;
    const TempDir folder;
    const std::string docx = folder.file("reading.docx");
    OfficeSession& session = state_->session;
    session.guard(path, [&] {
        const ClosedAtEnd document(session, session.load(path));
        reading.filter = loadedFilter(document.component());
        const uno::Reference<css::text::XTextDocument> text(document.component(),
                                                            uno::UNO_QUERY_THROW);
        reading.body = utf8(text->getText()->getString());
        session.storeToFile(document.component(), docx, "MS Word 2007 XML");
    });
    const docx::Package package(docx);
    reading.header = storyText(package, word::StoryKind::Header);
    reading.footer = storyText(package, word::StoryKind::Footer);
    reading.headerPictures = pictures(package, word::StoryKind::Header);
    return reading;
}

} // namespace folioset::testing
