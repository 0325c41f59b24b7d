/*
 * Runs the header and footer operations through the automation interface and reads the saved story
 * back out of the package. runOperation holds the shared order of steps around an edit callback,
 * and appendText and replaceText supply only the edit. storyText and storyParagraphs both go
 * through readStory, which finds the part with storyPartName and walks its XML with collect.
 */
#include "WordSteps.h"

#include <pugixml.hpp>

#include "docx/Namespaces.h"
#include "docx/Package.h"
#include "word/FirstSection.h"

namespace folioset::word::testing {

namespace {

namespace ns = docx::ns;

template <typename Edit>
void runOperation(ApplicationFactory& factory, const std::string& path, int seekView, Edit edit) {
    const std::unique_ptr<Application> app = factory.createApplication();
    Document& document = app->documents().open(path);
    document.pageSetup().setOddAndEvenPagesHeaderFooter(false);
    // The view type is read before switching to print view so it can be set back once the seek has
    // returned to the main document.
    const int kept = document.activeWindow().view().type();
    document.activeWindow().view().setType(wdPrintView);
    document.activeWindow().activePane().view().setSeekView(seekView);
    edit(document.activeWindow().selection());
    document.activeWindow().activePane().view().setSeekView(wdSeekMainDocument);
    document.activeWindow().view().setType(kept);
    app->application().setDisplayAlerts(false);
    app->activeDocument().saveAs(path);
    app->quit();
}

// Depth-first walk that appends w:t text and run-level w:tab in document order. A w:tab whose
// parent is not a w:r, such as one under w:tabs, adds nothing. Text inside w:t is taken whole and
// not walked further.
void collect(pugi::xml_node node, std::string& out, bool paragraphBreaks, int& paragraphs) {
    for (pugi::xml_node n = node.first_child(); n; n = n.next_sibling()) {
        if (docx::isElement(n, ns::wordMl, "t")) {
            out += n.text().get();
        } else if (docx::isElement(n, ns::wordMl, "tab") &&
                   docx::isElement(n.parent(), ns::wordMl, "r")) {
            out += '\t';
        } else if (n.type() == pugi::node_element) {
            // paragraphs counts w:p elements across the whole recursion, nested ones included, and
            // only the first adds no separator: three paragraphs give two "\n".
            if (paragraphBreaks && docx::isElement(n, ns::wordMl, "p") && paragraphs++ > 0) {
                out += '\n';
            }
            collect(n, out, paragraphBreaks, paragraphs);
        }
    }
}

std::string readStory(const std::string& path, int seekView, bool breaks) {
    const std::string part = storyPartName(path, seekView);
    if (part.empty()) {
        return {};
    }
    const docx::Package package(path);
    std::string text;
    int paragraphs = 0;
    collect(package.xml(part).document_element(), text, breaks, paragraphs);
    return text;
}

} // namespace

void appendText(ApplicationFactory& factory, const std::string& path, int seekView,
                const std::string& text) {
    runOperation(factory, path, seekView, [&](Selection& selection) {
        selection.endKey(wdStory);
        selection.typeText(text);
    });
}

void replaceText(ApplicationFactory& factory, const std::string& path, int seekView,
                 const std::string& text) {
    runOperation(factory, path, seekView, [&](Selection& selection) {
        selection.wholeStory();
        selection.typeBackspace();
        selection.typeText(text);
    });
}

std::string storyPartName(const std::string& path, int seekView) {
    const docx::Package package(path);
    const FirstSection section = FirstSection::read(package);
    // Any seek value other than wdSeekCurrentPageHeader asks for the footer; the first-page story
    // is "first" when the section has a title page and "default" otherwise.
    const auto part = section.storyPart(
        package, seekView == wdSeekCurrentPageHeader ? StoryKind::Header : StoryKind::Footer,
        section.titlePage() ? "first" : "default");
    // A reference to a part the package does not hold gives an empty name, the same as no
    // reference at all.
    return part && package.hasPart(*part) ? *part : std::string();
}

std::string storyText(const std::string& path, int seekView) {
    return readStory(path, seekView, false);
}

std::string storyParagraphs(const std::string& path, int seekView) {
    return readStory(path, seekView, true);
}

} // namespace folioset::word::testing
